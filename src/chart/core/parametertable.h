// The dryMate parameter table printed under the chart: labels, values and their
// places on a 600 dpi page. Kept free of widgets so that its texts can be checked
// without printing.
#pragma once

#include "model/chartdata.h"

#include <QPoint>
#include <QString>
#include <QVector>

struct ParameterTableItem {
    const char *label; // source text, translated in the context "TXChartClass"
    QPoint labelPos; // baseline point of the label in page pixels
    QString value; // the number right-aligned in five characters, then its unit
    QPoint valuePos; // baseline point of the value
};

// The thirteen items in printing order, for a page whose last pixel row is pageBottom.
QVector<ParameterTableItem> parameterTable(const ParameterBlock &p, int pageBottom);

// One value as the table shows it: QString::arg(value, 5, 'f', decimals) put into
// a unit pattern such as "%1 °C".
QString parameterValueText(const QString &pattern, double value, int decimals);
