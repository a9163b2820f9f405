/*
 * Checks each edit of a line edit against Latin-1 and rejects text with other characters, naming
 * them in a tool tip.
 */
#include "latin1validator.h"

#include <QLineEdit>
#include <QToolTip>

Latin1Validator::Latin1Validator(QLineEdit *edit)
    : QValidator(edit)
    , m_edit(edit)
{
}

void Latin1Validator::install(QLineEdit *edit)
{
    // The edit is the validator's parent and deletes it.
    edit->setValidator(new Latin1Validator(edit));
}

QString Latin1Validator::refusal(const QString &text)
{
    QStringList refused;
    // Whole code points are walked, not UTF-16 units, so a character stored as a surrogate pair is
    // named once and intact.
    for (const uint c : text.toUcs4()) {
        const QString s = QString::fromUcs4(&c, 1);
        if (c > 0xFF && !refused.contains(s))
            refused << s;
    }
    if (refused.isEmpty())
        return QString();
    return tr("Only Western European (Latin-1) characters can be stored here, not %1")
        .arg(refused.join(QLatin1Char(' ')));
}

QValidator::State Latin1Validator::validate(QString &input, int &) const
{
    const QString message = refusal(input);
    if (message.isEmpty())
        return Acceptable;
    // Refused input leaves the box as it was; the tip says why.
    QToolTip::showText(m_edit->mapToGlobal(QPoint(0, m_edit->height())), message, m_edit);
    return Invalid;
}
