/*
 * Routes each dialog call either to the installed script or to the real Qt dialog. With a script,
 * the call is logged in its shown list and the reply is taken from the front of its answers or
 * file names, so replies must be queued in the order the program asks. Notices are only logged, as
 * they need no reply.
 */
#include "dialogseam.h"

#include <QFileDialog>
#include <QFileInfo>

namespace DialogSeam {

// Held but not owned: the script must outlive its installation, and setScript(nullptr) has to come
// before it is destroyed.
static Script *g_script = nullptr;

void setScript(Script *s) { g_script = s; }
Script *script() { return g_script; }

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton)
{
    // The scripted answer is returned as it is, without checking it against the offered buttons or
    // using the default button.
    if (g_script) {
        g_script->shown.append({Shown::Question, title, text});
        return g_script->answers.isEmpty() ? QMessageBox::No : g_script->answers.takeFirst();
    }
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

// Uses g_script unchecked, so callers test it first.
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

// Also needs an installed script. An empty name reads as a cancelled dialog.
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

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        const QString &defaultSuffix)
{
    if (g_script) {
        QString name = scriptedName(Shown::SaveFile, caption, filter);
        // With the suffix "csv", "report" becomes "report.csv" while "report.txt" stays. An empty
        // name is left alone so that it still means cancelled.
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
    // value(0) gives an empty string if the list is empty, where indexing would be out of range.
    return dialog.selectedFiles().value(0);
}

} // namespace DialogSeam
