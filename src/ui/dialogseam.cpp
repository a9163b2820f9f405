/*
 * Puts modal dialogs behind functions that show the real one or, while a script is set, reply from
 * that script without opening anything. A scripted call first records in shown what the user would
 * have seen, then, where a reply is needed, takes the front entry of the matching list. An empty
 * list counts as a refusal or a cancel. The functions share these lists, so replies must be queued
 * in the order the calls will come.
 */
#include "dialogseam.h"

#include "imagesizedialogclass.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace DialogSeam {

// Null means real dialogs. The script is neither copied nor deleted here, so it must outlive its
// use; setScript(nullptr) detaches it.
static Script *g_script = nullptr;

void setScript(Script *s) { g_script = s; }
Script *script() { return g_script; }

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton)
{
    if (g_script) {
        g_script->shown.append({Shown::Question, title, text});
        // With no answer queued the reply is No, whichever buttons and default the caller passed.
        return g_script->answers.isEmpty() ? QMessageBox::No : g_script->answers.takeFirst();
    }
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

// Dereferences g_script unchecked, so callers test it first.
static void note(Shown::Kind kind, const QString &title, const QString &text)
{
    g_script->shown.append({kind, title, text});
}

void information(QWidget *parent, const QString &title, const QString &text)
{
    if (g_script)
        return note(Shown::Information, title, text);
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

void warning(QWidget *parent, const QString &title, const QString &text)
{
    if (g_script)
        return note(Shown::Warning, title, text);
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

void critical(QWidget *parent, const QString &title, const QString &text)
{
    if (g_script)
        return note(Shown::Critical, title, text);
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

// Also needs a script set. The empty string for an exhausted list is what a cancelled file dialog
// returns too.
static QString scriptedName(Shown::Kind kind, const QString &caption, const QString &filter)
{
    g_script->shown.append({kind, caption, filter});
    return g_script->fileNames.isEmpty() ? QString() : g_script->fileNames.takeFirst();
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (g_script)
        return scriptedName(Shown::OpenFile, caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (g_script) {
        const QString names = scriptedName(Shown::OpenFile, caption, filter);
        // One queued entry stands for the whole selection: "a.csv", a newline and "b.csv" give two
        // names. An empty entry must be caught first, since split() would turn it into a list
        // holding one empty name.
        return names.isEmpty() ? QStringList() : names.split(QLatin1Char('\n'));
    }
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        const QString &defaultSuffix)
{
    if (g_script) {
        QString name = scriptedName(Shown::SaveFile, caption, filter);
        // Follows the same suffix rule as the real dialog below: with "csv" as default, "run"
        // becomes "run.csv", while "run.txt" and "run.v2" stay, as both already have a suffix. A
        // cancelled, empty name stays empty.
        if (!name.isEmpty() && !defaultSuffix.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += QLatin1Char('.') + defaultSuffix;
        return name;
    }
    if (defaultSuffix.isEmpty())
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    // The static call has no default suffix; this is the same dialog with one.
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // The desktop's own dialog may leave the suffix out: added here as well.
    QString name = dialog.selectedFiles().value(0);
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + defaultSuffix;
    return name;
}

QSize getImageSize(QWidget *parent, const QString &title, QSize initial)
{
    if (g_script) {
        g_script->shown.append(
            {Shown::ImageSize, title, QStringLiteral("%1x%2").arg(initial.width()).arg(initial.height())});
        // A cancel gives a default QSize, which is invalid, in both modes.
        return g_script->sizes.isEmpty() ? QSize() : g_script->sizes.takeFirst();
    }
    ImageSizeDialogClass dialog(parent, title, initial);
    return dialog.exec() == QDialog::Accepted ? dialog.imageSize() : QSize();
}

bool execPrintDialog(QPrintDialog *dialog)
{
    if (!g_script)
        return dialog->exec() == QDialog::Accepted;
    const bool selection = dialog->testOption(QAbstractPrintDialog::PrintSelection);
    g_script->shown.append({Shown::Print, dialog->windowTitle(), selection ? QStringLiteral("selection") : QString()});
    // Takes its answer from the list question() uses; only Yes accepts, and any other answer is
    // used up as well.
    const bool accepted = !g_script->answers.isEmpty() && g_script->answers.takeFirst() == QMessageBox::Yes;
    // A file name is taken only after a Yes, so a refused print leaves the queue to the next file
    // dialog. Accepted without a name, the printer keeps its settings.
    if (accepted && !g_script->fileNames.isEmpty()) {
        QPrinter *printer = dialog->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(g_script->fileNames.takeFirst());
        printer->setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);
    }
    return accepted;
}

QColor getColor(const QColor &initial, QWidget *parent, const QString &title)
{
    if (g_script) {
        g_script->shown.append({Shown::Color, title, initial.name()});
        // An invalid colour stands for a cancel, as with QColorDialog.
        return g_script->colors.isEmpty() ? QColor() : g_script->colors.takeFirst();
    }
    return QColorDialog::getColor(initial, parent, title);
}

} // namespace DialogSeam
