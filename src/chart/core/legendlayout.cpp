#include "legendlayout.h"

#include <QtGlobal>

namespace
{

// One row (or column) of entries: [first, last) and its extent along and across.
struct Run {
    int first = 0;
    int last = 0;
    qreal along = 0;
    qreal across = 0;
};

} // namespace

LegendLayout layoutLegend(const QVector<QSizeF> &entries, bool horizontal, qreal extent, qreal spacing)
{
    LegendLayout out;
    out.entries.resize(entries.size());
    if (entries.isEmpty())
        return out;
    auto along = [horizontal](const QSizeF &s) { return horizontal ? s.width() : s.height(); };
    auto across = [horizontal](const QSizeF &s) { return horizontal ? s.height() : s.width(); };
    // Rows lie closer together than entries within a row; columns as far apart as entries.
    const qreal runSpacing = horizontal ? spacing / 2 : spacing;

    QVector<Run> runs;
    Run run;
    for (int i = 0; i < entries.size(); ++i) {
        const qreal length = along(entries[i]);
        const qreal grown = run.last > run.first ? run.along + spacing + length : length;
        if (run.last > run.first && grown > extent) {
            runs << run;
            run = Run();
            run.first = run.last = i;
        }
        run.along = run.last > run.first ? run.along + spacing + length : length;
        run.across = qMax(run.across, across(entries[i]));
        run.last = i + 1;
    }
    runs << run;

    qreal longest = 0;
    qreal total = 0;
    for (const Run &r : runs) {
        longest = qMax(longest, r.along);
        total += r.across;
    }
    total += runSpacing * (runs.size() - 1);

    qreal offset = 0; // across the runs
    for (const Run &r : runs) {
        // Rows are centred like the chart's own legend; columns start at the top.
        qreal position = horizontal ? (longest - r.along) / 2 : 0;
        for (int i = r.first; i < r.last; ++i) {
            const QSizeF &s = entries[i];
            out.entries[i] = horizontal ? QRectF(QPointF(position, offset + (r.across - s.height()) / 2), s)
                                        : QRectF(QPointF(offset, position), s);
            position += along(s) + spacing;
        }
        offset += r.across + runSpacing;
    }
    out.size = horizontal ? QSizeF(longest, total) : QSizeF(total, longest);
    return out;
}
