#include "trendolyxclass.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TrendolyxClass window(QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}
