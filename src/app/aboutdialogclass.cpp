#include "aboutdialogclass.h"

#include "trendolyxclass.h"
#include "ui_aboutDialog.h"
#include "ui_licenceWindow.h"

#include <QFile>
#include <QMainWindow>

AboutDialogClass::AboutDialogClass(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::aboutDialog)
{
    ui->setupUi(this);
    ui->label->setText(aboutText());
    connect(ui->buttonLicence, &QPushButton::clicked, this, &AboutDialogClass::s_licence);
    connect(ui->buttonOK, &QPushButton::pressed, this, &QDialog::close);
    exec();
}

AboutDialogClass::~AboutDialogClass()
{
    delete ui;
}

QString AboutDialogClass::aboutText()
{
    return QStringLiteral("<p><b style=\"font-size:16pt\">Trendolyx</b></p>"
                          "<p>Version %1</p>"
                          "<p>Copyright &copy; 2026 Vestrik GmbH</p>"
                          "<p>Chart viewer for the sampling logs of Zelmatic and dryMate climate and "
                          "ventilation controllers.</p>"
                          "<p>Free software under the GNU General Public License, version 3 or later. "
                          "It comes with no warranty; see Licence.</p>"
                          "<p>Built with Qt %2 (running with Qt %3).</p>")
        .arg(QLatin1String(kProgramVersion), QLatin1String(QT_VERSION_STR), QLatin1String(qVersion()));
}

void AboutDialogClass::s_licence()
{
    if (!licence) {
        licence = new QMainWindow(this);
        Ui::licenceWindow form;
        form.setupUi(licence);
        QFile file(QStringLiteral(":/new/prefix1/resources/license.html"));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QByteArray bytes = file.readAll();
            const int nul = bytes.indexOf('\0');
            if (nul >= 0)
                bytes.truncate(nul);
            form.textBrowser->setHtml(QString::fromUtf8(bytes));
            file.close();
        }
        licence->show();
        return;
    }
    if (licence->isHidden())
        licence->show();
    if (licence->isMinimized())
        licence->showNormal();
    licence->raise();
}
