// The converter's JSON summary of a loaded chart document.
#pragma once

#include <QJsonObject>

class TXChartClass;

// The record's fields, each line below lineCount with the legend text the chart
// on display shows for it (null when the line is not drawn), the number of state
// codes and every field of the parameter block. Times in ms, saveTime in seconds.
QJsonObject chartSummary(const TXChartClass &doc);
