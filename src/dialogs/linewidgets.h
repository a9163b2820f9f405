// The line widgets that both settings dialogs have under the same names:
// loading a line of the record into them and reading them back.
#pragma once

#include "colorbuttonclass.h"
#include "dialogs/core/setuprules.h"
#include "latin1validator.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace LineWidgets
{

// Creates the colour button and puts it into lineLayout at position 1 with stretch 2.
template <typename Form> ColorButtonClass *insertColorButton(Form *ui)
{
    auto *button = new ColorButtonClass();
    ui->lineLayout->insertWidget(1, button, 2);
    return button;
}

// Name and unit take only what the record can store.
template <typename Form> void latin1Only(Form *ui)
{
    Latin1Validator::install(ui->editName);
    Latin1Validator::install(ui->editUnit);
}

inline void loadAxisValue(QDoubleSpinBox *spin, double value, int decimals)
{
    spin->setRange(-1000000, 1000000);
    // Decimals before the value, so that what the box shows is what OK stores.
    spin->setDecimals(decimals);
    spin->setValue(value);
}

// The axis boxes follow the decimals the user sets, so that they always show
// (and OK stores) values with the line's own decimals.
template <typename Form> void followDecimals(Form *ui)
{
    QObject::connect(ui->spinDecimals, QOverload<int>::of(&QSpinBox::valueChanged), ui->spinMin, [ui](int d) {
        ui->spinMin->setDecimals(d);
        ui->spinMax->setDecimals(d);
    });
}

template <typename Form> void load(Form *ui, ColorButtonClass *color, const ChartSetup &setup, int line)
{
    const LineWidgetValues v = lineWidgetValues(setup, line);
    ui->checkEnabled->setChecked(v.shown);
    ui->checkAxis->setChecked(v.axisVisible);
    ui->checkRight->setChecked(v.axisRight);
    ui->spinSize->setValue(v.width);
    color->setColor(v.color);
    ui->editName->setText(v.name);
    ui->editUnit->setText(v.unit);
    loadAxisValue(ui->spinMin, v.min, v.decimals);
    loadAxisValue(ui->spinMax, v.max, v.decimals);
    ui->spinDecimals->setValue(v.decimals);
}

template <typename Form> LineWidgetValues read(const Form *ui, const ColorButtonClass *color)
{
    LineWidgetValues v;
    v.shown = ui->checkEnabled->isChecked();
    v.axisVisible = ui->checkAxis->isChecked();
    v.axisRight = ui->checkRight->isChecked();
    v.width = ui->spinSize->value();
    v.color = color->color();
    v.name = ui->editName->text();
    v.unit = ui->editUnit->text();
    v.min = ui->spinMin->value();
    v.max = ui->spinMax->value();
    v.decimals = ui->spinDecimals->value();
    return v;
}

} // namespace LineWidgets
