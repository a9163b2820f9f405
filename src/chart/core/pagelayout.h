// Where the parts of the printed page go: the header line, the legend, the
// chart, the cursor table, the key of the state band and the parameter table, stacked so that
// none overlaps another at any number of lines, on a page of either
// orientation. Sizes are in page pixels; the caller measures the texts.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QVector>

struct PageParts {
    QSizeF page; // the printable area; (0, 0) is its top left corner
    qreal lineHeight = 0; // of the header font
    // Header: the title, the window shown and the project's file name.
    qreal titleWidth = 0;
    qreal periodWidth = 0;
    qreal fileWidth = 0;
    // Legend entries (colour swatch and text), none when the chart has no legend.
    QVector<QSizeF> legend;
    bool legendAbove = false; // above the chart, else below it
    QVector<QSizeF> key; // entries of the state band's key, none without the band
    // Parameter table: the widest label and value, the height of a row; no
    // table when items is 0.
    int items = 0;
    qreal labelWidth = 0;
    qreal valueWidth = 0;
    qreal rowHeight = 0;
    // Limits section: rows of the table of limits (its head row included),
    // each limitRowHeight high; none when limitRows is 0.
    int limitRows = 0;
    qreal limitRowHeight = 0;
    // The measurement cursors' table, right under the chart so that it covers
    // none of its lines; empty without cursors.
    QSizeF cursorTable;
};

struct PagePlan {
    QRectF title, period, file; // header texts, each one line high
    QRectF legend; // the whole legend block
    QVector<QRectF> legendEntries;
    QRectF chart;
    QVector<QRectF> keyEntries;
    QRectF cursorTable;
    // Parameter table item i: its label and value boxes.
    QVector<QRectF> labels;
    QVector<QRectF> values;
    QRectF limits; // the limits section, the page's width; empty when there is none
};

// The margins around everything: left and right, top, bottom.
constexpr int kPageSide = 192;
constexpr int kPageTop = 96;
constexpr int kPageBottom = 96;

// Columns of the parameter table when all five fit: item i of the table's
// printing order (see parameterTable) goes to column kTableColumn[i], row kTableRow[i].
extern const int kTableColumn[13];
extern const int kTableRow[13];

PagePlan planPage(const PageParts &parts);
