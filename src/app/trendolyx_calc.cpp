// "Add Calculated Line…" in the Data menu, and the calculations remembered in
// the preferences so that the dialog offers them again by their line's name.
#include "chart/txchartclass.h"
#include "dialogs/calclinedialogclass.h"
#include "trendolyxclass.h"
#include "ui/dialogseam.h"
#include "ui_Trendolyx.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QSettings>

namespace
{
// The limit holds both when the list is read and when it is written.
constexpr int kRememberedCalcs = 32;
const char kCalcGroup[] = "CalcLines";

// Sets the entry's text at construction and again on each LanguageChange event of the object it is
// installed on. The entry is made in code, so the form's retranslateUi does not reach it.
class CalcRetranslate : public QObject
{
public:
    CalcRetranslate(QObject *parent, QAction *action)
        : QObject(parent)
        , m_action(action)
    {
        retranslate();
    }
    void retranslate() { m_action->setText(TrendolyxClass::tr("Add Calculated Line\u2026")); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        // False lets the window go on to handle the event itself.
        return false;
    }

private:
    QAction *m_action;
};

// The caller owns the result. Both callers hold it in a scoped pointer, and destroying a QSettings
// also writes its pending changes.
QSettings *calcSettings()
{
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vestrik GmbH"),
        QStringLiteral("Trendolyx"));
}
} // namespace

QList<CalcLineSpec> TrendolyxClass::rememberedCalcLines()
{
    QScopedPointer<QSettings> settings(calcSettings());
    QList<CalcLineSpec> list;
    const int n = settings->beginReadArray(QLatin1String(kCalcGroup));
    // Skipped entries do not count towards the limit, so the index may pass 32 before the list is
    // full.
    for (int i = 0; i < n && list.size() < kRememberedCalcs; ++i) {
        settings->setArrayIndex(i);
        CalcLineSpec s;
        s.name = settings->value(QStringLiteral("Name")).toString();
        s.formula = settings->value(QStringLiteral("Formula")).toString();
        s.unit = settings->value(QStringLiteral("Unit")).toString();
        // A missing value gives 1; a stored 9 becomes 6 and a stored -2 becomes 0.
        s.decimals = qBound(0, settings->value(QStringLiteral("Decimals"), 1).toInt(), 6);
        if (!s.name.isEmpty() && !s.formula.isEmpty())
            list << s;
    }
    settings->endArray();
    return list;
}

// Puts the calculation at the front and drops an older one of exactly the same name, so the list
// runs from newest to oldest and the oldest falls off at the limit.
void TrendolyxClass::rememberCalcLine(const CalcLineSpec &spec)
{
    QList<CalcLineSpec> list = rememberedCalcLines();
    // Runs backwards so that a removal does not shift the entries still to be looked at.
    for (int i = list.size() - 1; i >= 0; --i)
        if (list.at(i).name == spec.name)
            list.removeAt(i);
    list.prepend(spec);
    while (list.size() > kRememberedCalcs)
        list.removeLast();
    QScopedPointer<QSettings> settings(calcSettings());
    // Clears the old array first; otherwise entries beyond the new size would stay in the file.
    settings->remove(QLatin1String(kCalcGroup));
    settings->beginWriteArray(QLatin1String(kCalcGroup), list.size());
    for (int i = 0; i < list.size(); ++i) {
        settings->setArrayIndex(i);
        settings->setValue(QStringLiteral("Name"), list.at(i).name);
        settings->setValue(QStringLiteral("Formula"), list.at(i).formula);
        settings->setValue(QStringLiteral("Unit"), list.at(i).unit);
        settings->setValue(QStringLiteral("Decimals"), list.at(i).decimals);
    }
    settings->endArray();
}

void TrendolyxClass::setupCalcLines()
{
    calcLineAction = new QAction(this);
    calcLineAction->setObjectName(QStringLiteral("actionAddCalcLine"));
    installEventFilter(new CalcRetranslate(this, calcLineAction));
    ui->menuExport->addSeparator();
    ui->menuExport->addAction(calcLineAction);
    // Offered while a project is open.
    connect(
        ui->menuExport, &QMenu::aboutToShow, this, [this] { calcLineAction->setEnabled(chart != nullptr); });
    connect(calcLineAction, &QAction::triggered, this, &TrendolyxClass::s_addCalcLine);
}

void TrendolyxClass::s_addCalcLine()
{
    if (!chart)
        return;
    // Asked before the dialog opens, so that no formula is typed in for a line that has no room.
    if (chart->setup.lineCount >= kLineCount) {
        DialogSeam::critical(this, tr("Error"),
            tr("The project holds %1 lines, the most it can. Remove a line first (its line settings: "
               "\"Remove Line\").")
                .arg(kLineCount));
        return;
    }
    auto *dialog = new CalcLineDialogClass(
        this, chart, language == 1 ? NumberStyle::Comma : NumberStyle::Point, rememberedCalcLines());
    connect(dialog, &CalcLineDialogClass::m_showHelp, this, &TrendolyxClass::s_help);
    if (dialog->exec() == QDialog::Accepted) {
        const CalcLineSpec spec = dialog->spec();
        CalcError error;
        // A negative result means the line was not added, and the message comes from error. Such a
        // calculation is not remembered.
        if (chart->addCalcLine(spec, &error) < 0)
            DialogSeam::critical(this, tr("Error"), error.message);
        else
            rememberCalcLine(spec);
    }
    dialog->deleteLater();
}
