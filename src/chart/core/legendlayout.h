// Where the legend's entries go: as many rows (legend above or below the plot)
// or columns (left or right of it) as the entries need, so that no entry is
// ever cut short. The plot gets what the legend leaves.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QVector>

struct LegendLayout {
    QVector<QRectF> entries; // in legend coordinates, in the order given
    QSizeF size; // the whole legend
};

// horizontal: entries flow left to right into rows of at most extent width,
// each row centred in the legend; vertical: top to bottom into columns of at
// most extent height. spacing lies between neighbouring entries (rows take
// half of it). An entry larger than extent gets a row (column) of its own.
LegendLayout layoutLegend(const QVector<QSizeF> &entries, bool horizontal, qreal extent, qreal spacing);
