#include "trendolyxclass.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString appDir = QCoreApplication::applicationDirPath();
    TrendolyxClass window(&appDir);
    window.show();
    return app.exec();
}
