#pragma once

#include "core/cursorfigures.h"

#include <QFont>
#include <QGraphicsObject>
#include <QGraphicsRectItem>
#include <QPair>
#include <QStringList>
#include <QVector>
#include <QtCharts/QChart>

QT_CHARTS_USE_NAMESPACE

// The measurement cursors A and B of a chart: a vertical line at each of
// their times, kept at those times when the window moves, and the box with
// their table at the top of the plot, on the side away from the cursors, or
// where the user has dragged it. It is a child of the chart; a printed chart
// draws the lines alone, as the page has the table beside the chart.
class ChartCursors : public QGraphicsObject
{
    Q_OBJECT

public:
    enum { Type = UserType + 0x7A8 };

    // copyLabel: the text of the box's copy button; empty draws none. Without
    // withBox the lines alone are drawn (print).
    ChartCursors(QChart *chart, const QFont &font, const QString &copyLabel, bool withBox = true);

    void setCursors(const MeasureCursors &cursors, const QVector<QStringList> &table);
    MeasureCursors cursors() const { return m_cursors; }
    // 0 for A, 1 for B when its line passes within reach of pos (chart
    // coordinates) inside the plot; -1 otherwise.
    int cursorAt(const QPointF &pos) const;
    // The x of time t in chart coordinates.
    qreal xOf(int64_t t) const;
    QRectF boxRect() const { return m_box; }
    QRectF copyRect() const { return m_copy; }
    // Puts the box with its top left corner at topLeft (chart coordinates),
    // kept inside the chart. Its place is remembered as a share of the room the
    // chart leaves it, so it keeps it when the chart is built again at another size.
    void moveBox(const QPointF &topLeft);
    // The remembered place: x and y from 0 (left, top) to 1; negative for the
    // automatic one.
    QPointF boxPlace() const { return m_place; }
    void setBoxPlace(const QPointF &place);

    static ChartCursors *of(const QChart *chart);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void relayout();

    QChart *m_chart;
    QFont m_font;
    QString m_copyLabel;
    bool m_withBox = true;
    QPointF m_place { -1, -1 };
    MeasureCursors m_cursors;
    QVector<QStringList> m_table;
    QVector<qreal> m_columns; // width of each column
    QVector<QPair<int, QString>> m_times; // 0 A, 1 B, 2 B - A: its text above the table
    qreal m_rowHeight = 0;
    QRectF m_plot;
    QRectF m_box; // the table's box, chart coordinates
    QRectF m_copy; // its copy button
};

// The cursor table as a block of its own (the printed page's): the line of
// times, then the head and the lines' rows, in font as measured on device.
class CursorTableBlock
{
public:
    CursorTableBlock(const QVector<QStringList> &table, const QFont &font, QPaintDevice *device);
    QSizeF size() const;
    void paint(QPainter *painter, const QPointF &topLeft) const;

private:
    QVector<QStringList> m_table;
    QFont m_font;
    QPaintDevice *m_device;
    QVector<qreal> m_columns;
    QVector<QPair<int, QString>> m_times;
    qreal m_rowHeight = 0;
    qreal m_pad = 0;
};

// The span a box zoom selects, drawn while the mouse is dragged.
class SpanBand : public QGraphicsRectItem
{
public:
    enum { Type = UserType + 0x7A9 };
    explicit SpanBand(QChart *chart);
    int type() const override { return Type; }
    static SpanBand *of(const QChart *chart);
};
