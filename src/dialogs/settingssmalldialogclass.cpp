/*
 * Edits one line of a private copy of the record, using the same line widgets and storing rules as
 * the full settings dialog. The line is fixed at construction, so it is loaded once and stored on
 * OK. The caller's record is not written to; chartSetup() gives access to the edited copy.
 */
#include "settingssmalldialogclass.h"

#include "ui/dialogseam.h"
#include "colorbuttonclass.h"
#include "linewidgets.h"
#include "settingsdialogclass.h"
#include "ui_settingsSmallDialog.h"

#include <QPushButton>
#include <cstring>

SettingsSmallDialogClass::SettingsSmallDialogClass(QWidget *parent, const ChartSetup *record, int line)
    : QDialog(parent)
    , ui(new Ui::settingsSmallDialog)
    , m_line(qBound(0, line, kLineCount - 1))
{
    ui->setupUi(this);
    // The copy holds the whole record, not just the edited line, because the check on OK counts
    // over all lines in use.
    std::memcpy(&m_setup, record, sizeof m_setup);
    m_colorButton = LineWidgets::insertColorButton(ui);
    LineWidgets::followDecimals(ui);
    LineWidgets::latin1Only(ui);
    LineWidgets::load(ui, m_colorButton, m_setup, m_line);

    connect(m_colorButton, &QPushButton::clicked, this, &SettingsSmallDialogClass::s_colorChanged);
    connect(ui->buttonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
        &SettingsSmallDialogClass::s_okPressed);
    connect(ui->buttonBox->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
        &SettingsSmallDialogClass::s_cancelPressed);
    connect(ui->buttonBox->button(QDialogButtonBox::Help), &QPushButton::clicked, this,
        &SettingsSmallDialogClass::s_helpPressed);
}

SettingsSmallDialogClass::~SettingsSmallDialogClass()
{
    delete ui;
}

void SettingsSmallDialogClass::s_colorChanged()
{
    const QColor c = DialogSeam::getColor(QColor(QRgb(m_colorButton->color())), this, tr("Select Color"));
    if (c.isValid())
        m_colorButton->setColor(c.rgba());
}

void SettingsSmallDialogClass::s_okPressed()
{
    // Must come before the check: hiding this line or its axis can leave the chart with none.
    // After a failed check the dialog stays open, and saveTime keeps its old value.
    storeLineValues(m_setup, m_line, LineWidgets::read(ui, m_colorButton));
    if (!SettingsDialogClass::confirmCheck(this, checkSetup(m_setup)))
        return;
    m_setup.saveTime = currentSaveTime();
    accept();
}

void SettingsSmallDialogClass::s_cancelPressed()
{
    reject();
}

void SettingsSmallDialogClass::s_helpPressed()
{
    // The pointer refers to a member and is valid only while the dialog exists.
    emit m_showHelp(this, &m_helpPage);
}

void SettingsSmallDialogClass::s_showHelp(QWidget *parent, QString *hName)
{
    emit m_showHelp(parent, hName);
}
