// The printed page's limits section and the page listing the excursions.
#include "core/pagelayout.h"
#include "txchartclass.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace
{

constexpr int kListedExcursions = 40; // rows of the excursion page; the rest are counted

// Draws rows as a table into box, one row per rowHeight from its top: columns
// as wide as their widest cell, spread over the box's width; a table wider than
// the box shortens its cells, never spilling out. The head row is bold.
void drawTable(QPainter *page, const QRectF &box, const QVector<QStringList> &rows, const QFont &font,
    qreal rowHeight, QPaintDevice *device)
{
    if (rows.isEmpty())
        return;
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF plain(font, device), heavy(bold, device);
    const int columns = rows.first().size();
    QVector<qreal> widths(columns, 0);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns && c < rows[r].size(); ++c)
            widths[c]
                = qMax(widths[c], std::ceil((r == 0 ? heavy : plain).horizontalAdvance(rows[r][c])) + 1);
    qreal total = 0;
    for (qreal w : widths)
        total += w;
    const qreal minGap = plain.height();
    qreal gap = columns > 1 ? (box.width() - total) / (columns - 1) : 0;
    if (gap > 3 * minGap)
        gap = 3 * minGap;
    qreal scale = 1;
    if (gap < minGap) {
        gap = minGap;
        scale = qMax<qreal>(0.1, (box.width() - gap * (columns - 1)) / qMax<qreal>(total, 1));
    }
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    for (int r = 0; r < rows.size(); ++r) {
        page->setFont(r == 0 ? bold : font);
        const QFontMetricsF &m = r == 0 ? heavy : plain;
        qreal x = box.left();
        const qreal y = box.top() + r * rowHeight;
        if (y + rowHeight > box.bottom() + 0.5)
            break;
        for (int c = 0; c < columns && c < rows[r].size(); ++c) {
            const qreal w = std::floor(widths[c] * scale);
            const QRectF cell(x, y, w, rowHeight);
            // Names left, figures right, as in the excursion window.
            page->drawText(cell, flags | (c == 0 ? Qt::AlignLeft : Qt::AlignRight),
                m.elidedText(rows[r][c], Qt::ElideRight, w));
            x += w + gap;
        }
    }
}

} // namespace

QVector<QStringList> TXChartClass::limitsSection(const ExcursionReport &report) const
{
    QVector<QStringList> rows;
    if (report.isEmpty())
        return rows;
    const QLocale locale(tr("en_GB", "the locale of numbers on the printed page"));
    rows = summaryRows(report, excursionWords(), locale);
    rows[0] << tr("Extreme");
    for (int i = 1; i < rows.size(); ++i) {
        const LineExcursions &l = report.lines[i - 1];
        // The value furthest beyond its limit.
        double far = -1;
        QString text;
        for (const Excursion &x : l.figures.excursions) {
            const double d
                = x.kind == ExcursionKind::Above ? x.extreme - l.limits.upper : l.limits.lower - x.extreme;
            if (d > far) {
                far = d;
                text = limitValueText(x.extreme, l.decimals, l.unit, locale) + QStringLiteral(", ")
                    + excursionTimeText(x.extremeTime);
            }
        }
        rows[i] << text;
    }
    return rows;
}

ExcursionWords TXChartClass::excursionWords()
{
    ExcursionWords w;
    w.line = tr("Line");
    w.kind = tr("Kind");
    w.begin = tr("Begin");
    w.end = tr("End");
    w.duration = tr("Duration");
    w.extreme = tr("Extreme");
    w.extremeTime = tr("Time of Extreme");
    w.above = tr("above");
    w.below = tr("below");
    w.lower = tr("Lower Limit");
    w.upper = tr("Upper Limit");
    w.delay = tr("Delay (min)");
    w.excursions = tr("Excursions");
    w.timeAbove = tr("Time Above");
    w.timeBelow = tr("Time Below");
    w.longest = tr("Longest");
    w.share = tr("Share");
    w.none = tr("none");
    return w;
}

void TXChartClass::printLimits(QPainter &page, QPrinter *printer, const QRectF &box,
    const QVector<QStringList> &section, const ExcursionReport &report, const QFont &font,
    const QFont &titleFont, qreal rowHeight)
{
    if (section.isEmpty() || box.isEmpty())
        return;
    page.setPen(Qt::black);
    drawTable(&page, box, section, font, rowHeight, printer);
    const int count = report.count();
    if (count == 0)
        return;

    // The list of excursions on a page of its own: the first ones in line and
    // time order, and how many more there are.
    printer->newPage();
    const QRect pageRect = printer->pageLayout().paintRectPixels(printer->resolution());
    const QFontMetricsF title(titleFont, printer);
    const qreal left = kPageSide, top = kPageTop;
    const qreal width = qMax<qreal>(pageRect.width() - 2 * kPageSide, 1);
    page.setFont(titleFont);
    const QString heading = tr("Excursions") + QStringLiteral(", ") + pageTitle();
    page.drawText(QRectF(left, top, width, std::ceil(title.height())), Qt::AlignLeft | Qt::AlignVCenter,
        title.elidedText(heading, Qt::ElideRight, width));
    const QLocale locale(tr("en_GB", "the locale of numbers on the printed page"));
    QVector<QStringList> rows = excursionRows(report, excursionWords(), locale);
    const int listed = qMin(count, kListedExcursions);
    rows.resize(listed + 1);
    const qreal tableTop = top + 2 * std::ceil(title.height());
    // Rows that do not fit a short page (portrait, large fonts) are counted with the rest.
    const int fit = qMax(0, int((pageRect.height() - kPageBottom - tableTop) / rowHeight) - 2);
    const int shown = qMin(listed, fit);
    rows.resize(shown + 1);
    const QRectF table(left, tableTop, width, (shown + 1) * rowHeight);
    drawTable(&page, table, rows, font, rowHeight, printer);
    if (shown < count) {
        page.setFont(font);
        page.drawText(QRectF(left, table.bottom() + rowHeight / 2, width, rowHeight),
            Qt::AlignLeft | Qt::AlignVCenter, tr("and %n more", nullptr, count - shown));
    }
}
