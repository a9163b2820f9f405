#include "pagelayout.h"

#include "legendlayout.h"

#include <QtGlobal>
#include <cmath>

const int kTableColumn[13] = { 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 0, 1, 2 };
const int kTableRow[13] = { 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2 };

namespace
{

// Entries laid out in rows of at most width, centred, their block's top at y.
QRectF placeRows(
    const QVector<QSizeF> &entries, qreal left, qreal width, qreal y, qreal spacing, QVector<QRectF> &out)
{
    const LegendLayout l = layoutLegend(entries, true, width, spacing);
    const QPointF at(left + (width - l.size.width()) / 2, y);
    for (const QRectF &r : l.entries)
        out << r.translated(at);
    return QRectF(at, l.size);
}

} // namespace

PagePlan planPage(const PageParts &parts)
{
    PagePlan plan;
    const qreal left = kPageSide;
    const qreal width = qMax<qreal>(parts.page.width() - 2 * kPageSide, 1);
    const qreal right = left + width;
    const qreal line = parts.lineHeight;
    const qreal gap = std::ceil(line / 2);
    qreal y = kPageTop;

    // Header: the title at the left, the file name at the right and the window
    // between them; what does not fit beside the title goes to a second row.
    const qreal sep = 2 * line;
    plan.title = QRectF(left, y, qMin(parts.titleWidth, width), line);
    if (parts.titleWidth + parts.periodWidth + parts.fileWidth + 2 * sep <= width) {
        plan.file = QRectF(right - parts.fileWidth, y, parts.fileWidth, line);
        const qreal middle = (plan.title.right() + plan.file.left()) / 2;
        plan.period = QRectF(middle - parts.periodWidth / 2, y, parts.periodWidth, line);
        y += line;
    } else {
        y += parts.titleWidth > 0 ? line : 0;
        plan.period = QRectF(left, y, parts.periodWidth, line);
        if (parts.periodWidth + parts.fileWidth + sep > width)
            y += line;
        plan.file = QRectF(right - parts.fileWidth, y, parts.fileWidth, line);
        y += line;
    }
    y += gap;

    // From the bottom up: the table, the key, a legend below the chart.
    qreal bottom = parts.page.height() - kPageBottom;
    if (parts.items > 0) {
        const qreal column = parts.labelWidth + line + parts.valueWidth;
        const qreal columnGap = 2 * line;
        const int fit = qMax(1, int((width + columnGap) / (column + columnGap)));
        const int columns = qMin(5, fit);
        const int rows = columns == 5 ? 3 : (parts.items + columns - 1) / columns;
        const qreal top = bottom - rows * parts.rowHeight;
        // Spread over the width when all five fit, as far apart as the page allows.
        const qreal step = columns > 1 ? qMin((width - column) / (columns - 1), column + 4 * columnGap) : 0;
        for (int i = 0; i < parts.items; ++i) {
            // Five columns: the table's own places; fewer: down the columns in its order.
            const int c = columns == 5 && i < 13 ? kTableColumn[i] : i / rows;
            const int r = columns == 5 && i < 13 ? kTableRow[i] : i % rows;
            const qreal x = left + c * step;
            const qreal ty = top + r * parts.rowHeight;
            plan.labels << QRectF(x, ty, parts.labelWidth, parts.rowHeight);
            plan.values << QRectF(x + parts.labelWidth + line, ty, parts.valueWidth, parts.rowHeight);
        }
        bottom = top - gap;
    }
    if (parts.limitRows > 0) {
        const qreal h = parts.limitRows * parts.limitRowHeight;
        plan.limits = QRectF(left, bottom - h, width, h);
        bottom = plan.limits.top() - gap;
    }
    if (!parts.key.isEmpty()) {
        QVector<QRectF> entries;
        const LegendLayout l = layoutLegend(parts.key, true, width, 2 * line);
        const QRectF block = placeRows(parts.key, left, width, bottom - l.size.height(), 2 * line, entries);
        plan.keyEntries = entries;
        bottom = block.top() - gap;
    }
    if (!parts.legend.isEmpty()) {
        const LegendLayout l = layoutLegend(parts.legend, true, width, line);
        const qreal top = parts.legendAbove ? y : bottom - l.size.height();
        plan.legend = placeRows(parts.legend, left, width, top, line, plan.legendEntries);
        if (parts.legendAbove)
            y = plan.legend.bottom() + gap;
        else
            bottom = plan.legend.top() - gap;
    }
    if (!parts.cursorTable.isEmpty()) {
        const QSizeF size(qMin(parts.cursorTable.width(), width), parts.cursorTable.height());
        plan.cursorTable = QRectF(QPointF(left, bottom - size.height()), size);
        bottom = plan.cursorTable.top() - gap;
    }
    // The chart takes what is left; a page too full for it gets an empty one.
    plan.chart = QRectF(left, y, width, qMax<qreal>(bottom - y, 0));
    return plan;
}
