#include "settingssmalldialogclass.h"

#include "colorbuttonclass.h"
#include "linewidgets.h"
#include "settingsdialogclass.h"
#include "ui/dialogseam.h"
#include "ui_settingsSmallDialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <cstring>

SettingsSmallDialogClass::SettingsSmallDialogClass(QWidget *parent, const ChartSetup *record, int line)
    : QDialog(parent)
    , ui(new Ui::settingsSmallDialog)
    , m_line(qBound(0, line, kLineCount - 1))
{
    ui->setupUi(this);
    std::memcpy(&m_setup, record, sizeof m_setup);
    m_colorButton = LineWidgets::insertColorButton(ui);
    LineWidgets::followDecimals(ui);
    LineWidgets::latin1Only(ui);
    LineWidgets::load(ui, m_colorButton, m_setup, m_line);
    loadLimits();

    connect(m_colorButton, &QPushButton::clicked, this, &SettingsSmallDialogClass::s_colorChanged);
    connect(ui->buttonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
        &SettingsSmallDialogClass::s_okPressed);
    connect(ui->buttonBox->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
        &SettingsSmallDialogClass::s_cancelPressed);
    connect(ui->buttonBox->button(QDialogButtonBox::Help), &QPushButton::clicked, this,
        &SettingsSmallDialogClass::s_helpPressed);

    QPushButton *remove = ui->buttonBox->addButton(tr("Remove Line"), QDialogButtonBox::ResetRole);
    remove->setObjectName(QStringLiteral("buttonRemove"));
    // A project keeps at least one line.
    remove->setEnabled(m_setup.lineCount > 1);
    connect(remove, &QPushButton::clicked, this, &SettingsSmallDialogClass::s_removePressed);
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

void SettingsSmallDialogClass::loadLimits()
{
    const LineLimits l = lineLimits(m_setup, m_line);
    const int decimals = ui->spinDecimals->value();
    // A limit that is off offers the axis's end on its side as a start.
    LineWidgets::loadAxisValue(ui->spinLower, l.hasLower ? l.lower : m_setup.axisMin[m_line], decimals);
    LineWidgets::loadAxisValue(ui->spinUpper, l.hasUpper ? l.upper : m_setup.axisMax[m_line], decimals);
    ui->checkLower->setChecked(l.hasLower);
    ui->checkUpper->setChecked(l.hasUpper);
    ui->spinLower->setEnabled(l.hasLower);
    ui->spinUpper->setEnabled(l.hasUpper);
    ui->spinDelay->setValue(int(qMin<uint32_t>(l.delayMinutes, uint32_t(ui->spinDelay->maximum()))));
    connect(ui->checkLower, &QCheckBox::toggled, ui->spinLower, &QWidget::setEnabled);
    connect(ui->checkUpper, &QCheckBox::toggled, ui->spinUpper, &QWidget::setEnabled);
    // The limits are in the line's unit and with its decimals, as the user sets them here.
    connect(ui->spinDecimals, QOverload<int>::of(&QSpinBox::valueChanged), ui->spinLower, [this](int d) {
        ui->spinLower->setDecimals(d);
        ui->spinUpper->setDecimals(d);
    });
    const auto showUnit = [this](const QString &unit) {
        const QString suffix = unit.isEmpty() ? QString() : QStringLiteral(" ") + unit;
        ui->spinLower->setSuffix(suffix);
        ui->spinUpper->setSuffix(suffix);
    };
    showUnit(ui->editUnit->text());
    connect(ui->editUnit, &QLineEdit::textChanged, this, showUnit);
}

LineLimits SettingsSmallDialogClass::readLimits() const
{
    LineLimits l;
    l.hasLower = ui->checkLower->isChecked();
    l.hasUpper = ui->checkUpper->isChecked();
    l.lower = ui->spinLower->value();
    l.upper = ui->spinUpper->value();
    l.delayMinutes = uint32_t(ui->spinDelay->value());
    return l;
}

void SettingsSmallDialogClass::s_okPressed()
{
    storeLineValues(m_setup, m_line, LineWidgets::read(ui, m_colorButton));
    if (!SettingsDialogClass::confirmCheck(this, checkSetup(m_setup)))
        return;
    const LineLimits limits = readLimits();
    if (!limitsInOrder(limits)) {
        DialogSeam::critical(this, tr("Error"), tr("The upper limit must not lie below the lower limit !"));
        return;
    }
    setLineLimits(m_setup, m_line, limits);
    m_setup.saveTime = currentSaveTime();
    accept();
}

void SettingsSmallDialogClass::s_cancelPressed()
{
    reject();
}

void SettingsSmallDialogClass::s_helpPressed()
{
    emit m_showHelp(this, &m_helpPage);
}

void SettingsSmallDialogClass::s_showHelp(QWidget *parent, QString *hName)
{
    emit m_showHelp(parent, hName);
}

void SettingsSmallDialogClass::s_removePressed()
{
    const QString name = fieldText(m_setup.lineName[m_line], 32);
    if (DialogSeam::question(this, tr("Trendolyx"),
            tr("Remove the line \"%1\" and its values from the project? The lines after it move up.")
                .arg(name))
        == QMessageBox::Yes)
        done(kRemoveLine);
}
