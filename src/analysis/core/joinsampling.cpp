#include "joinsampling.h"

#include "model/drymatestate.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <vector>

namespace JoinSampling
{

namespace
{

    // A row of the joined sampling: a project row (0 .. kMaxSamples-1), a row of
    // the appended sampling (kAppended + index) or a gap row.
    constexpr int32_t kGap = -1;
    constexpr int32_t kAppended = kMaxSamples;

    int rowCount(const ChartData &d)
    {
        if (d.setup.lineCount <= 0)
            return 0;
        return std::clamp(d.lineData[0]->count, 0, kMaxSamples);
    }

    int lineCountOf(const ChartData &d)
    {
        return std::clamp(d.setup.lineCount, 0, kLineCount);
    }

    QString lineLabel(const ChartSetup &s, int i)
    {
        const QString unit = fieldText(s.lineUnit[i], 8);
        const QString name = fieldText(s.lineName[i], 32);
        return unit.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, unit);
    }

    bool sameLine(const ChartSetup &a, int i, const ChartSetup &b, int j)
    {
        return std::strncmp(a.lineName[i], b.lineName[j], 32) == 0
            && std::strncmp(a.lineUnit[i], b.lineUnit[j], 8) == 0;
    }

    int8_t stateOf(const ChartData &d, int row)
    {
        if (d.setup.dryMateData == 0 || row >= std::clamp(d.stateLog->count, 0, kMaxSamples))
            return DryMateState::NoData;
        return d.stateLog->code[row];
    }

    QString tr(const char *text)
    {
        return QCoreApplication::translate("JoinSampling", text);
    }

} // namespace

TaskResult join(ChartData &project, const ChartData &appended, TaskHost &host, Summary *summaryOut)
{
    Summary summary;
    const ChartSetup &ps = project.setup;
    const ChartSetup &as = appended.setup;
    const int np = rowCount(project);
    const int na = rowCount(appended);
    const int projectLines = lineCountOf(project);
    const int appendedLines = lineCountOf(appended);

    // Lines: the project's line of each appended line (-1: none).
    int sourceOf[kLineCount]; // appended line feeding the joined line k, -1: none
    std::fill(std::begin(sourceOf), std::end(sourceOf), -1);
    bool taken[kLineCount] = {};
    QVector<int> newLines; // appended lines the project lacks
    int matched = 0;
    for (int j = 0; j < appendedLines; ++j) {
        int k = 0;
        while (k < projectLines && (taken[k] || !sameLine(ps, k, as, j)))
            ++k;
        if (k < projectLines) {
            taken[k] = true;
            sourceOf[k] = j;
            ++matched;
        } else {
            newLines << j;
        }
    }
    const int room = kLineCount - projectLines;
    QStringList fitting;
    for (int n = 0; n < newLines.size(); ++n) {
        if (n < room)
            fitting << lineLabel(as, newLines[n]);
        else
            summary.linesNoRoom << lineLabel(as, newLines[n]);
    }
    if (matched == 0 && fitting.isEmpty())
        return TaskResult::warning(
            tr("The sampling has no line of the project (lines are matched by name and "
               "unit): nothing was appended."),
            tr("Trendolyx Error"));

    // Rows, merged in time order: the plan of the joined sampling.
    const int64_t gapLimit = 3000LL * std::max(ps.sampleInterval, as.sampleInterval);
    std::vector<int32_t> plan;
    plan.reserve(size_t(np) + size_t(na) * 2 + 1);
    const int64_t *pt = project.lineData[0]->time;
    const int64_t *at = appended.lineData[0]->time;
    int i = 0;
    int j = 0;
    int last = -1; // source of the last row: 0 project, 1 appended
    int64_t lastTime = 0;
    int32_t lastRow = kGap;
    // A row of nothing already breaks the chart (a gap row of an earlier join).
    auto empty = [&](int32_t row) {
        const ChartData &d = row >= kAppended ? appended : project;
        const int r = row >= kAppended ? row - kAppended : row;
        const int lines = row >= kAppended ? appendedLines : projectLines;
        for (int k = 0; k < lines; ++k)
            if (!isMissingValue(d.lineData[k]->value[r]))
                return false;
        return true;
    };
    auto take = [&](int source, int64_t t, int32_t row) {
        if (last >= 0 && last != source && gapLimit > 0 && t - lastTime > gapLimit && !empty(lastRow)
            && !empty(row)) {
            plan.push_back(kGap);
            ++summary.gapRows;
        }
        plan.push_back(row);
        lastRow = row;
        last = source;
        lastTime = t;
    };
    while (i < np || j < na) {
        if (j >= na || (i < np && pt[i] <= at[j])) {
            if (j < na && pt[i] == at[j]) {
                ++summary.overlapped; // the same reading twice: the project's stays
                ++j;
                continue;
            }
            take(0, pt[i], i);
            ++i;
        } else {
            take(1, at[j], kAppended + j);
            ++j;
        }
    }
    summary.added = na - summary.overlapped;
    // Which sampling is the newer one, read before the joined rows replace the project's.
    const bool appendedNewer = na > 0 && (np == 0 || at[na - 1] >= pt[np - 1]);
    if (summary.added == 0) {
        // Nothing new: the project stays as it is, lines and parameters included.
        summary.gapRows = 0;
        summary.linesNoRoom.clear();
        if (summaryOut)
            *summaryOut = summary;
        return TaskResult::success();
    }

    // Capacity: the newest rows are kept only when the user says so.
    size_t cut = 0;
    if (plan.size() > size_t(kMaxSamples)) {
        const int oldest = int(plan.size()) - kMaxSamples;
        const QString question
            = tr("The joined sampling has %1 rows, more than the %2 a line can hold. Keep the newest %2 rows "
                 "(the oldest %3 are dropped)?")
                  .arg(plan.size())
                  .arg(kMaxSamples)
                  .arg(oldest);
        if (!host.askYesNo(question))
            return TaskResult::silent();
        cut = size_t(oldest);
        // A gap row at the start separates nothing.
        while (cut < plan.size() && plan[cut] == kGap)
            ++cut;
    }

    // New lines, after a question that names them.
    if (!fitting.isEmpty()) {
        const QString question = tr("The appended sampling has lines that the project lacks: %1. Add them to "
                                    "the project?")
                                     .arg(fitting.join(QStringLiteral(", ")));
        if (host.askYesNo(question)) {
            summary.linesAdded = fitting;
        } else {
            summary.linesLeftOut = fitting;
            if (matched == 0)
                return TaskResult::warning(tr("The sampling has no line of the project (lines are matched by "
                                              "name and unit): nothing was appended."),
                    tr("Trendolyx Error"));
        }
    }
    const int joinedLines = projectLines + summary.linesAdded.size();
    for (int n = 0; n < summary.linesAdded.size(); ++n)
        sourceOf[projectLines + n] = newLines[n];

    // From here on the project changes; nothing below can fail.
    summary.changed = true;
    for (size_t r = 0; r < cut; ++r) {
        if (plan[r] == kGap)
            --summary.gapRows;
        else if (plan[r] >= kAppended)
            --summary.added;
        ++summary.droppedOldest;
        if (plan[r] == kGap)
            --summary.droppedOldest;
    }
    const int total = int(plan.size() - cut);
    const int32_t *keep = plan.data() + cut;

    // Times of the joined rows, into the work line (scratch). A gap row lies one
    // interval after the row before it, where the next reading would have been.
    int64_t *times = project.workLine->time;
    {
        int64_t prev = 0;
        int prevSource = 0;
        for (size_t r = 0; r < plan.size(); ++r) {
            const int32_t row = plan[r];
            int64_t t;
            if (row == kGap) {
                const int32_t step = prevSource == 0 ? ps.sampleInterval : as.sampleInterval;
                t = prev + 1000LL * (step > 0 ? step : std::max(ps.sampleInterval, as.sampleInterval));
            } else if (row >= kAppended) {
                t = at[row - kAppended];
                prevSource = 1;
            } else {
                t = pt[row];
                prevSource = 0;
            }
            prev = t;
            if (r >= cut)
                times[r - cut] = t;
        }
    }

    // Values, line by line; the project's own values are read from a copy, as
    // the joined rows are written over them.
    double *scratch = project.workLine->value;
    for (int k = 0; k < joinedLines; ++k) {
        LineData &out = *project.lineData[k];
        const bool own = k < projectLines;
        if (own)
            std::memcpy(scratch, out.value, sizeof(double) * size_t(np));
        const int source = sourceOf[k];
        const double *theirs = source >= 0 ? appended.lineData[source]->value : nullptr;
        for (int r = 0; r < total; ++r) {
            const int32_t row = keep[r];
            double v = kMissingValue;
            if (row >= kAppended) {
                if (theirs)
                    v = theirs[row - kAppended];
            } else if (row >= 0 && own) {
                v = scratch[row];
            }
            out.value[r] = v;
        }
        std::memcpy(out.time, times, sizeof(int64_t) * size_t(total));
        out.count = total;
    }

    // dryMate state codes follow their rows; the parameters are the newer sampling's.
    const bool projectDry = ps.dryMateData != 0;
    const bool appendedDry = as.dryMateData != 0;
    if (projectDry || appendedDry) {
        int8_t *codes = project.workState->code;
        for (int r = 0; r < np; ++r)
            codes[r] = stateOf(project, r);
        for (int r = 0; r < total; ++r) {
            const int32_t row = keep[r];
            project.stateLog->code[r] = row == kGap ? int8_t(DryMateState::NoData)
                : row >= kAppended                  ? stateOf(appended, row - kAppended)
                                                    : codes[row];
        }
        project.stateLog->count = total;
        if (appendedDry && (appendedNewer || !projectDry)) {
            summary.parametersTaken
                = std::memcmp(project.parameters, appended.parameters, sizeof(ParameterBlock)) != 0;
            std::memcpy(project.parameters, appended.parameters, sizeof(ParameterBlock));
        }
        if (!projectDry) {
            project.setup.dryMateData = 1;
            project.setup.flags |= kFlagDryMate;
        }
    }

    // The record: the new lines' settings from the appended sampling (colour and
    // width of the project's own slot), the span of the joined rows.
    ChartSetup &s = project.setup;
    for (int k = projectLines; k < joinedLines; ++k) {
        const int src = sourceOf[k];
        std::memcpy(s.lineName[k], as.lineName[src], sizeof s.lineName[k]);
        std::memcpy(s.lineUnit[k], as.lineUnit[src], sizeof s.lineUnit[k]);
        s.lineFlags[k] = as.lineFlags[src];
        s.valueType[k] = as.valueType[src];
        s.lineDecimals[k] = as.lineDecimals[src];
        s.axisMin[k] = as.axisMin[src];
        s.axisMax[k] = as.axisMax[src];
        // The limits block stays the project's; a slot that once held another
        // line must not hand its limits to the new one.
        if (lineLimits(s, k).any())
            setLineLimits(s, k, LineLimits());
    }
    s.lineCount = joinedLines;
    s.logStart = s.rangeBegin = s.viewBegin = times[0];
    s.logEnd = s.rangeEnd = s.viewEnd = times[total - 1];
    s.rangeSamples = countRangeSamples(s, *project.lineData[0]);
    if (as.sampleInterval > 0 && as.sampleInterval != ps.sampleInterval)
        summary.otherInterval = as.sampleInterval;

    if (summaryOut)
        *summaryOut = summary;
    return TaskResult::success();
}

void copyData(const ChartData &from, ChartData &to)
{
    to.setup = from.setup;
    const int lines = lineCountOf(from);
    for (int k = 0; k < kLineCount; ++k) {
        LineData &out = *to.lineData[k];
        const int n = k < lines ? std::clamp(from.lineData[k]->count, 0, kMaxSamples) : 0;
        if (n == 0 && out.count == 0)
            continue;
        std::memcpy(out.time, from.lineData[k]->time, sizeof(int64_t) * size_t(n));
        std::memcpy(out.value, from.lineData[k]->value, sizeof(double) * size_t(n));
        // Slots beyond the rows stay empty: a project file holds every slot.
        const int old = std::clamp(out.count, 0, kMaxSamples);
        if (old > n) {
            std::memset(out.time + n, 0, sizeof(int64_t) * size_t(old - n));
            std::memset(out.value + n, 0, sizeof(double) * size_t(old - n));
        }
        out.count = n;
    }
    const int codes = std::clamp(from.stateLog->count, 0, kMaxSamples);
    std::memcpy(to.stateLog->code, from.stateLog->code, size_t(codes));
    const int oldCodes = std::clamp(to.stateLog->count, 0, kMaxSamples);
    if (oldCodes > codes)
        std::memset(to.stateLog->code + codes, 0, size_t(oldCodes - codes));
    to.stateLog->count = codes;
    *to.parameters = *from.parameters;
}

QString summaryText(const Summary &s)
{
    QStringList parts;
    if (s.added == 0 && !s.changed)
        parts << tr("No rows were added: the project already holds all %1 rows of the sampling.")
                     .arg(s.overlapped);
    else
        parts
            << tr("%1 rows were added, %2 rows were already in the project.").arg(s.added).arg(s.overlapped);
    if (s.gapRows > 0)
        parts << tr("The chart breaks where the samplings lie more than three sample intervals apart.");
    if (s.droppedOldest > 0)
        parts << tr("The oldest %1 rows were dropped to stay within %2 rows.")
                     .arg(s.droppedOldest)
                     .arg(kMaxSamples);
    if (!s.linesAdded.isEmpty())
        parts << tr("Lines added: %1.").arg(s.linesAdded.join(QStringLiteral(", ")));
    if (!s.linesLeftOut.isEmpty())
        parts << tr("Lines left out: %1.").arg(s.linesLeftOut.join(QStringLiteral(", ")));
    if (!s.linesNoRoom.isEmpty())
        parts << tr("Lines left out because a project holds 16 lines at most: %1.")
                     .arg(s.linesNoRoom.join(QStringLiteral(", ")));
    if (s.parametersTaken)
        parts << tr("The dryMate parameters are now those of the newer sampling (the controller's current "
                    "settings).");
    if (s.otherInterval > 0)
        parts << tr(
            "The appended sampling was recorded every %1 s: its rows keep their own times, the project "
            "keeps its sample interval.")
                     .arg(s.otherInterval);
    return parts.join(QLatin1Char('\n'));
}

} // namespace JoinSampling
