// The record stores its texts (title, line names, units) as Latin-1. Text boxes
// that edit them refuse any other character and say why, instead of the
// character turning into "?" on OK.
#pragma once

#include <QValidator>

class QLineEdit;

class Latin1Validator : public QValidator
{
    Q_OBJECT

public:
    explicit Latin1Validator(QLineEdit *edit);

    // Gives `edit` a validator of its own.
    static void install(QLineEdit *edit);

    State validate(QString &input, int &pos) const override;

    // The message for text that holds characters outside Latin-1, naming them;
    // empty when the text can be stored.
    static QString refusal(const QString &text);

private:
    QLineEdit *m_edit;
};
