// The dryMate parameter table printed under the chart: its labels and values in
// printing order (their places: planPage). Kept free of widgets so that its
// texts can be checked without printing.
#pragma once

#include "model/chartdata.h"

#include <QString>
#include <QVector>

struct ParameterTableItem {
    const char *label; // source text, translated in the context "TXChartClass"
    QString value; // the number right-aligned in five characters, then its unit
};

// The thirteen items in printing order.
QVector<ParameterTableItem> parameterTable(const ParameterBlock &p);

// One value as the table shows it: QString::arg(value, 5, 'f', decimals) put into
// a unit pattern such as "%1 °C".
QString parameterValueText(const QString &pattern, double value, int decimals);
