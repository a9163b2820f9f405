// Every message box and file dialog of the program goes through here, so that
// tests can script the answers and read what the user was shown.
#pragma once

#include <QColor>
#include <QList>
#include <QMessageBox>
#include <QSize>
#include <QString>
#include <QStringList>

class QPrintDialog;

namespace DialogSeam {

struct Shown
{
    enum Kind { Question, Information, Warning, Critical, OpenFile, SaveFile, Print, Color, ImageSize };
    Kind kind;
    QString title; // caption for file and colour dialogs
    QString text;  // filter for file dialogs, initial colour (#rrggbb) for colour dialogs, "WxH" offered for image sizes
};

// While a script is installed nothing is shown: questions take the next answer
// (No when none is left), file dialogs the next file name (empty when none is left),
// colour dialogs the next colour (an invalid colour, as on Cancel, when none is left),
// image size questions the next size (cancelled when none is left).
struct Script
{
    QList<QMessageBox::StandardButton> answers;
    QStringList fileNames;
    QList<QColor> colors;
    QList<QSize> sizes;
    QList<Shown> shown;
};

void setScript(Script *script); // nullptr: real dialogs again
Script *script();

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
void information(QWidget *parent, const QString &title, const QString &text);
void warning(QWidget *parent, const QString &title, const QString &text);
void critical(QWidget *parent, const QString &title, const QString &text);

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
// Several files at once; a script's next file name holds them separated by "\n".
QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
// defaultSuffix (without the dot) is added to a name typed without a suffix,
// as the dialog does it; a script's names get it the same way.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        const QString &defaultSuffix = QString());

// Asks for the pixel size of an image, offering `initial`; an empty size when cancelled.
QSize getImageSize(QWidget *parent, const QString &title, QSize initial);

// Runs a print dialog; true when the user accepted it. A script accepts on the next
// answer Yes and records the title, with the text "selection" when the dialog offered
// to print the selection only; an accepted scripted dialog prints to the next file
// name as PDF, choosing the selection whenever it was offered.
bool execPrintDialog(QPrintDialog *dialog);

// The standard colour dialog; an invalid colour when the user cancelled.
QColor getColor(const QColor &initial, QWidget *parent, const QString &title);

} // namespace DialogSeam
