// Every message box and file dialog of the program goes through here, so that
// tests can script the answers and read what the user was shown.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace DialogSeam {

struct Shown
{
    enum Kind { Question, Information, Warning, Critical, OpenFile, SaveFile };
    Kind kind;
    QString title; // caption for file dialogs
    QString text;  // filter for file dialogs
};

// While a script is installed nothing is shown: questions take the next answer
// (No when none is left), file dialogs the next file name (empty when none is left).
struct Script
{
    QList<QMessageBox::StandardButton> answers;
    QStringList fileNames;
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
// defaultSuffix (without the dot) is added to a name typed without a suffix,
// as the dialog does it; a script's names get it the same way.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        const QString &defaultSuffix = QString());

} // namespace DialogSeam
