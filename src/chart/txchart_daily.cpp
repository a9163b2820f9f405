// The daily table of the visible window: its figures, its words and its
// printed pages after the chart.
#include "core/pagelayout.h"
#include "txchartclass.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <cmath>

// Turns the window from setup.viewBegin to setup.viewEnd into a table by day and prints it on
// pages of its own. printDailyPages gets the figures from dailyTable and has dailyCells turn them
// into text, then measures the columns, splits the lines into groups across the page and the days
// into rows down it. Column 0 is the date, and column 1 + j * perLine + c holds figure c of the
// table's line j; measuring and drawing both depend on that index.
DailyTable TXChartClass::dailyTable() const
{
    return ::dailyTable(*this, setup.viewBegin, setup.viewEnd);
}

DailyWords TXChartClass::dailyWords()
{
    DailyWords w;
    w.date = tr("Date");
    w.count = tr("Samples");
    w.min = tr("min");
    w.mean = QStringLiteral("\u2300");
    w.max = tr("max");
    w.above = tr("above");
    w.below = tr("below");
    return w;
}

// Without a translation for this entry, tr gives back en_GB itself, so numbers then take the
// British format.
QLocale TXChartClass::interfaceLocale()
{
    // The language of the loaded translation decides, not the system's.
    return QLocale(tr("en_GB", "locale of the number format of the interface"));
}

void TXChartClass::printDailyPages(QPainter &page, QPrinter *printer, const PageParts &parts)
{
    const DailyTable table = dailyTable();
    if (table.days.isEmpty() || table.lines.isEmpty())
        return;
    const DailyWords words = dailyWords();
    const QVector<QStringList> cells = dailyCells(*this, table, interfaceLocale(), words);
    const bool limits = table.anyLimits();
    // Must match the columns dailyCells makes for each line. Without limits c stays below 4, so
    // the last two words of sub, above and below, are not used.
    const int perLine = limits ? 6 : 4;

    // The chart page's header on every page; the table fills the rest.
    PageParts head;
    head.page = parts.page;
    head.lineHeight = parts.lineHeight;
    head.titleWidth = parts.titleWidth;
    head.periodWidth = parts.periodWidth;
    head.fileWidth = parts.fileWidth;
    const PagePlan plan = planPage(head);
    const QRectF area = plan.chart;

    QFont headerFont = page.font();
    headerFont.setPointSize(9);
    QFont titleFont = headerFont;
    titleFont.setBold(true);
    QFont textFont = page.font();
    textFont.setPointSize(8);
    QFont boldFont = textFont;
    boldFont.setBold(true);
    // Measured for the printer, since the pages are drawn at its resolution; screen metrics would
    // give widths that do not fit.
    const QFontMetricsF text(textFont, printer), bold(boldFont, printer), titleMetrics(titleFont, printer);
    const qreal row = std::ceil(text.height() * 1.35);
    const qreal pad = std::ceil(text.height());

    // Column widths: the widest cell or word of each column.
    const QStringList sub = { words.count, words.min, words.mean, words.max, words.above, words.below };
    // The header row cells[0] sets the number of columns. The days start at row 1, which is why
    // day d is read from cells[d + 1] below.
    QVector<qreal> widths(cells[0].size(), 0);
    for (int r = 1; r < cells.size(); ++r)
        for (int c = 1; c < cells[r].size() && c < widths.size(); ++c)
            widths[c] = qMax(widths[c], std::ceil(text.horizontalAdvance(cells[r][c])));
    // The date column takes its width from a sample date, not from its cells; the measuring loop
    // above starts at column 1.
    widths[0] = std::ceil(text.horizontalAdvance(QStringLiteral("00.00.0000 "))) + pad;
    // The remainder finds the word for a column: with perLine 6, column 8 gives (8 - 1) % 6 = 1,
    // the min of the second line. The padding is added here, once, after the widest text is known.
    for (int c = 1; c < widths.size(); ++c)
        widths[c] = qMax(widths[c], std::ceil(bold.horizontalAdvance(sub[(c - 1) % perLine]))) + pad;

    // Lines in groups as wide as the page allows, each group over as many pages as its rows need.
    QVector<QPair<int, int>> groups; // first line, line count
    qreal used = widths[0];
    for (int j = 0; j < table.lines.size(); ++j) {
        qreal block = 0;
        for (int c = 0; c < perLine; ++c)
            block += widths[1 + j * perLine + c];
        if (groups.isEmpty() || used + block > area.width()) {
            groups.append({ j, 0 });
            used = widths[0];
        }
        groups.last().second++;
        used += block;
    }
    // Two rows go to the header: a height of 1000 with rows of 135 leaves 730, so 5 days. The
    // minimum of 1 keeps the page loop below advancing when the area is too low for a single row.
    const int rowsPerPage = qMax(1, int((area.height() - 2 * row) / row));
    const QString title = fieldText(setup.title, sizeof setup.title);
    const QString period = pagePeriod();
    const QString file = QFileInfo(m_projectFile.isEmpty() ? m_samplingFile : m_projectFile).fileName();
    const int line = Qt::AlignVCenter | Qt::TextSingleLine;

    for (const auto &group : qAsConst(groups)) {
        for (int first = 0; first < table.days.size(); first += rowsPerPage) {
            // Comes before any drawing, since the current page already holds the chart or the
            // previous part of the table.
            printer->newPage();
            page.setPen(Qt::black);
            page.setFont(titleFont);
            page.drawText(plan.title, Qt::AlignLeft | line,
                titleMetrics.elidedText(title, Qt::ElideRight, plan.title.width()));
            page.setFont(headerFont);
            page.drawText(plan.period, Qt::AlignLeft | line | Qt::TextDontClip, period);
            page.drawText(plan.file, Qt::AlignLeft | line | Qt::TextDontClip, file);

            // Two header rows: the line's name and unit over its columns, then the words.
            qreal x = area.left() + widths[0];
            const qreal y = area.top();
            page.setFont(boldFont);
            page.drawText(QRectF(area.left(), y + row, widths[0], row), Qt::AlignLeft | line, words.date);
            for (int j = group.first; j < group.first + group.second; ++j) {
                // j counts the table's lines, i is the line's slot in setup, where its name, unit
                // and colour are kept.
                const int i = table.lines[j];
                qreal block = 0;
                for (int c = 0; c < perLine; ++c)
                    block += widths[1 + j * perLine + c];
                const QString unit = fieldText(setup.lineUnit[i], sizeof setup.lineUnit[i]);
                QString name = fieldText(setup.lineName[i], sizeof setup.lineName[i]);
                if (!unit.isEmpty())
                    name += QStringLiteral(" (%1)").arg(unit);
                page.setPen(QColor(QRgb(setup.lineColor[i])));
                page.drawText(QRectF(x, y, block - pad, row), Qt::AlignRight | line,
                    bold.elidedText(name, Qt::ElideRight, block - pad));
                page.setPen(Qt::black);
                for (int c = 0; c < perLine; ++c) {
                    const qreal w = widths[1 + j * perLine + c];
                    page.drawText(QRectF(x, y + row, w, row), Qt::AlignRight | line, sub[c]);
                    x += w;
                }
            }
            page.setPen(QPen(Qt::black, 2));
            // After the header loop x stands at the right edge of the group's last column; the
            // rule and the grey stripes both end there.
            page.drawLine(QPointF(area.left(), y + 2 * row), QPointF(x, y + 2 * row));

            page.setFont(textFont);
            page.setPen(Qt::black);
            const int last = qMin(first + rowsPerPage, table.days.size());
            for (int d = first; d < last; ++d) {
                const QStringList &r = cells[d + 1];
                // Rows are placed relative to the page's first day, so the stripes also start
                // afresh on each page with a white row.
                const qreal ry = y + 2 * row + (d - first) * row;
                if ((d - first) % 2 == 1)
                    page.fillRect(QRectF(area.left(), ry, x - area.left(), row), QColor(0xf0, 0xf0, 0xf0));
                page.drawText(QRectF(area.left(), ry, widths[0], row), Qt::AlignLeft | line, r[0]);
                qreal cx = area.left() + widths[0];
                for (int j = group.first; j < group.first + group.second; ++j)
                    for (int c = 0; c < perLine; ++c) {
                        const int col = 1 + j * perLine + c;
                        // value gives an empty string if a row has fewer cells than the header,
                        // where indexing would run past its end.
                        page.drawText(QRectF(cx, ry, widths[col], row), Qt::AlignRight | line, r.value(col));
                        cx += widths[col];
                    }
            }
        }
    }
}
