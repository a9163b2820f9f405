/*
 * Edits a private copy of a chart record, which the caller can fetch through chartSetup() after
 * OK. One set of line widgets serves all lines: m_line says which one they show, and
 * s_indexChanged stores that line before it loads the next. OK stores the line still on screen,
 * checks the record, and then takes over title, range, type and legend. Cancel leaves the caller's
 * record as it was, since nothing writes to it.
 */
#include "settingsdialogclass.h"

#include "colorbuttonclass.h"
#include "linewidgets.h"
#include "ui/dialogseam.h"
#include "ui_settingsDialog.h"

#include <QDateTime>
#include <QLocale>
#include <QPushButton>
#include <cstring>

SettingsDialogClass::SettingsDialogClass(QWidget *parent, const ChartSetup *record)
    : QDialog(parent)
    , ui(new Ui::settingsDialog)
{
    ui->setupUi(this);
    // A byte copy, so the dialog does not need the caller's record after construction.
    std::memcpy(&m_setup, record, sizeof m_setup);

    ui->lineEditDescription->setText(fieldText(m_setup.title, 128));
    Latin1Validator::install(ui->lineEditDescription);
    // Dates in the interface's language, whatever the system's locale.
    const QLocale locale(tr("en_GB", "the locale of dates shown in this language"));
    ui->labelChanged->setText(
        locale.toString(QDateTime::fromSecsSinceEpoch(m_setup.saveTime), QLocale::ShortFormat));
    ui->checkTitle->setChecked(m_setup.flags & kFlagTitle);
    // Type 2 selects the spline and any other value the line, so OK turns an unknown type into 1.
    if (m_setup.chartType == 2)
        ui->radioSpline->setChecked(true);
    else
        ui->radioLine->setChecked(true);
    // These numbers must match the ones s_okPressed writes. An unknown position such as 7 shows as
    // none and is saved as 0.
    switch (m_setup.legendPos) {
    case 1:
        ui->radioTop->setChecked(true);
        break;
    case 2:
        ui->radioRight->setChecked(true);
        break;
    case 3:
        ui->radioBottom->setChecked(true);
        break;
    case 4:
        ui->radioLeft->setChecked(true);
        break;
    default:
        ui->radioNone->setChecked(true);
        break;
    }
    // The full time goes in, not just the date, because OK reads it back in milliseconds and
    // applyRangeEdits compares it with the stored range to detect a change.
    ui->dateBegin->setDateTime(QDateTime::fromMSecsSinceEpoch(m_setup.rangeBegin));
    ui->dateEnd->setDateTime(QDateTime::fromMSecsSinceEpoch(m_setup.rangeEnd));
    // Shown, not edited (the range's times come from Choose Data): the range's own.
    ui->timeBegin->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    ui->timeEnd->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    ui->timeBegin->setTime(QDateTime::fromMSecsSinceEpoch(m_setup.rangeBegin).time());
    ui->timeEnd->setTime(QDateTime::fromMSecsSinceEpoch(m_setup.rangeEnd).time());

    m_colorButton = LineWidgets::insertColorButton(ui);
    LineWidgets::followDecimals(ui);
    LineWidgets::latin1Only(ui);
    ui->spinIndex->setMaximum(qBound(0, m_setup.lineCount, kLineCount));
    // The widgets hold no line yet. With -1 the call below skips storing, which would otherwise
    // write the form's initial values into a line.
    m_line = -1;
    // Called directly, before the connection is made, so that earlier changes to spinIndex do not
    // reach the slot.
    s_indexChanged(1);

    connect(ui->spinIndex, QOverload<int>::of(&QSpinBox::valueChanged), this,
        &SettingsDialogClass::s_indexChanged);
    connect(m_colorButton, &QPushButton::clicked, this, &SettingsDialogClass::s_colorChanged);
    connect(ui->buttonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
        &SettingsDialogClass::s_okPressed);
    connect(ui->buttonBox->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
        &SettingsDialogClass::s_cancelPressed);
    connect(ui->buttonBox->button(QDialogButtonBox::Help), &QPushButton::clicked, this,
        &SettingsDialogClass::s_helpPressed);
}

SettingsDialogClass::~SettingsDialogClass()
{
    // Frees the form object only; the widgets are children of the dialog and Qt deletes them.
    delete ui;
}

// Static, so that the dialog for a single line can show the same messages.
bool SettingsDialogClass::confirmCheck(QWidget *parent, SetupCheck check)
{
    QString text;
    switch (check) {
    case SetupCheck::Ok:
        return true;
    case SetupCheck::NoLineShown:
        text = tr("At least 1 set of data must be displayed !");
        break;
    case SetupCheck::NoAxis:
        text = tr("At least 1 axis must be displayed !");
        break;
    case SetupCheck::TooManyAxes:
        text = tr("It's not possible displaying more than 6 axis !");
        break;
    }
    DialogSeam::critical(parent, tr("Error"), text);
    return false;
}

void SettingsDialogClass::s_indexChanged(int n)
{
    // Store first, load second: loading overwrites the widgets, and edits to the previous line
    // would be lost. m_line changes last because the store still needs the old index.
    if (m_line >= 0)
        storeLineValues(m_setup, m_line, LineWidgets::read(ui, m_colorButton));
    // A record without lines still shows (and keeps) line 1.
    const int k = qBound(1, n, kLineCount) - 1;
    LineWidgets::load(ui, m_colorButton, m_setup, k);
    m_line = k;
}

void SettingsDialogClass::s_colorChanged()
{
    const QColor c = DialogSeam::getColor(QColor(QRgb(m_colorButton->color())), this, tr("Select Color"));
    // The colour is invalid when the choice was cancelled, and the button then keeps its own.
    if (c.isValid())
        m_colorButton->setColor(c.rgba());
}

void SettingsDialogClass::s_okPressed()
{
    // Edits to the visible line are not in m_setup until now, so the check would judge old values.
    // If it fails, the dialog stays open and the next OK stores the line again.
    storeLineValues(m_setup, m_line, LineWidgets::read(ui, m_colorButton));
    if (!confirmCheck(this, checkSetup(m_setup)))
        return;

    setFieldText(m_setup.title, 128, ui->lineEditDescription->text());
    m_setup.saveTime = currentSaveTime();
    // Passes the dates as entered; applyRangeEdits clamps them to the log and moves the visible
    // window if a date changed.
    applyRangeEdits(
        m_setup, ui->dateBegin->dateTime().toMSecsSinceEpoch(), ui->dateEnd->dateTime().toMSecsSinceEpoch());
    if (ui->checkTitle->isChecked())
        m_setup.flags |= kFlagTitle;
    else
        m_setup.flags &= ~kFlagTitle;
    m_setup.chartType = ui->radioLine->isChecked() ? 1 : 2;
    if (ui->radioBottom->isChecked())
        m_setup.legendPos = 3;
    else if (ui->radioTop->isChecked())
        m_setup.legendPos = 1;
    else if (ui->radioRight->isChecked())
        m_setup.legendPos = 2;
    else if (ui->radioLeft->isChecked())
        m_setup.legendPos = 4;
    else
        m_setup.legendPos = 0;
    accept();
}

void SettingsDialogClass::s_cancelPressed()
{
    reject();
}

void SettingsDialogClass::s_helpPressed()
{
    // The receiver gets a pointer to a member, valid only while this dialog exists.
    emit m_showHelp(this, &m_helpPage);
}

void SettingsDialogClass::s_showHelp(QWidget *parent, QString *hName)
{
    emit m_showHelp(parent, hName);
}
