/*
 * Builds the about box and runs it from its own constructor, so the caller gets control back only
 * after the user has closed it. The licence window is created on the first click, as a child of
 * the dialog, and is reused by later clicks until the dialog is destroyed.
 */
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
    // Must come last: the text and the connections have to be in place before the modal loop
    // starts.
    exec();
}

AboutDialogClass::~AboutDialogClass()
{
    delete ui;
}

QString AboutDialogClass::aboutText()
{
    return QStringLiteral("<p><b style=\"font-size:16pt\">Trendolyx</b></p><p>%1</p>"
                          "<p>Copyright &copy; 2026 Vestrik GmbH</p><p>%2</p><p>%3</p><p>%4</p>")
        .arg(tr("Version %1").arg(QLatin1String(kProgramVersion)),
            tr("Chart viewer for the sampling logs of Zelmatic and dryMate climate and ventilation "
               "controllers."),
            tr("Free software under the GNU General Public License, version 3 or later. "
               "It comes with no warranty; see Licence."),
            tr("Built with Qt %1 (running with Qt %2).")
                .arg(QLatin1String(QT_VERSION_STR), QLatin1String(qVersion())));
}

void AboutDialogClass::s_licence()
{
    // The window is built and filled once; later clicks only bring it back to view.
    if (!licence) {
        licence = new QMainWindow(this);
        Ui::licenceWindow form;
        form.setupUi(licence);
        // The licence notice itself is English; the page's own texts come in the interface's language.
        QFile file(QStringLiteral(":/new/prefix1/resources/")
            + tr("license.html", "the licence page of this language"));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QByteArray bytes = file.readAll();
            const int nul = bytes.indexOf('\0');
            // Cuts the page at its first zero byte, so nothing after it reaches the HTML view.
            if (nul >= 0)
                bytes.truncate(nul);
            form.textBrowser->setHtml(QString::fromUtf8(bytes));
            file.close();
        }
        // Shown even when the page could not be opened; the browser is then left without the
        // licence text.
        licence->show();
        return;
    }
    if (licence->isHidden())
        licence->show();
    if (licence->isMinimized())
        licence->showNormal();
    licence->raise();
}
