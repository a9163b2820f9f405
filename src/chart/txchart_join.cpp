// Joining samplings into the open project: each file read off screen as its
// import reads it, then joined in a copy of the document that replaces the
// document's data only when every file has been joined.
#include "analysis/core/joinsampling.h"
#include "core/samplingread.h"
#include "txchartclass.h"
#include "ui/dialogseam.h"
#include "ui/guitaskhost.h"
#include "ui/progressdialogclass.h"

#include <QApplication>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace
{

// Joins samplings through a working copy, with appendSamplings as the interactive way in: it asks
// for the oldest first and turns the result and the JoinReport into messages. joinSamplings does
// not emit m_projectChanged; its caller has to do so when the report says changed.
QString folderOf(const QString &file)
{
    const int slash = file.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : file.left(slash);
}

} // namespace

TaskResult TXChartClass::joinSamplings(
    const QVector<JoinFile> &files, bool oldestFirst, TaskHost &host, JoinReport *report)
{
    JoinReport out;
    const bool several = files.size() > 1;
    // Failures while reading or joining leave through here, so the report carries the index of the
    // refused file in files, whatever the joining order. The report is optional.
    auto named = [&](const TaskResult &r, int index) {
        out.failedIndex = index;
        if (report)
            *report = out;
        return r;
    };
    if (files.isEmpty())
        return TaskResult::silent();

    // Every file is read before anything is joined: a refused one changes nothing.
    std::vector<std::unique_ptr<ChartData>> samplings;
    for (int i = 0; i < files.size(); ++i) {
        samplings.push_back(std::make_unique<ChartData>());
        TaskResult r = SamplingRead::read(files.at(i).kind, files.at(i).path, *samplings.back(), host);
        if (!r.ok())
            return named(r, i);
        const QString prefix
            = several ? QFileInfo(files.at(i).path).fileName() + QStringLiteral(": ") : QString();
        for (const QString &note : r.notes)
            DialogSeam::warning(dialogParent, r.title, prefix + note);
    }
    // Indices are sorted instead of the samplings, so each still leads to its path in files.
    // Starts of 300, 100 and 200 give the order 1, 2, 0; equal starts keep the order they were
    // given in.
    std::vector<int> order(files.size());
    std::iota(order.begin(), order.end(), 0);
    if (oldestFirst)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return samplings[size_t(a)]->setup.logStart < samplings[size_t(b)]->setup.logStart;
        });

    // Both states are noted now, because copying the result back overwrites setup before they are
    // used.
    const bool empty = setup.lineCount <= 0;
    const bool wasDryMate = setup.dryMateData != 0;
    ChartData work;
    size_t first = 0;
    if (empty) {
        // An empty document takes the first sampling as it is, without a join or a summary. With a
        // single file the loop below does not run and the text stays empty, so appendSamplings
        // shows no message.
        JoinSampling::copyData(*samplings[size_t(order[0])], work);
        out.changed = true;
        first = 1;
    } else {
        JoinSampling::copyData(*this, work);
    }
    QStringList texts;
    for (size_t n = first; n < order.size(); ++n) {
        const int index = order[n];
        JoinSampling::Summary summary;
        const TaskResult r = JoinSampling::join(work, *samplings[size_t(index)], host, &summary);
        if (!r.ok())
            return named(r, index);
        out.changed = out.changed || summary.changed;
        const QString text = JoinSampling::summaryText(summary);
        texts << (several ? QFileInfo(files.at(index).path).fileName() + QLatin1Char('\n') + text : text);
    }
    out.text = texts.join(QStringLiteral("\n\n"));

    // If no join changed anything, the document is not copied back and the chart is not rebuilt.
    if (out.changed) {
        JoinSampling::copyData(work, *this);
        activateLines();
        // Only for a document that was empty or has just become dryMate data; one that already was
        // is not activated again.
        if (setup.dryMateData != 0 && (empty || !wasDryMate))
            activateDryMate();
        if (empty)
            m_samplingFile = files.at(order[0]).path;
        buildChart(this, false);
    }
    // Set even when nothing changed. It is the folder of the file joined last, which after sorting
    // need not be the last one given.
    m_importDir = folderOf(files.at(order.back()).path);
    if (report)
        *report = out;
    return TaskResult::success();
}

bool TXChartClass::appendSamplings(const QVector<JoinFile> &files)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto *progress
        = new ProgressDialogClass(dialogParent, tr("Appending Sampling Data..."), tr("Joining Samplings"));
    GuiTaskHost host(dialogParent, progress);
    JoinReport report;
    const TaskResult result = joinSamplings(files, true, host, &report);
    // The progress window and the wait cursor are dismissed before any message below waits for the
    // user.
    progress->deleteLater();
    QApplication::restoreOverrideCursor();
    if (!result.ok()) {
        TaskResult shown = result;
        // Of several files, the message names the one refused.
        if (files.size() > 1 && report.failedIndex >= 0 && !shown.message.isEmpty())
            shown.message = QStringLiteral("\"%1\": %2")
                                .arg(QFileInfo(files.at(report.failedIndex).path).fileName(), shown.message);
        GuiTaskHost::show(dialogParent, shown);
        return false;
    }
    if (report.changed)
        emit m_projectChanged();
    if (!report.text.isEmpty())
        DialogSeam::information(dialogParent, tr("Append Sampling"), report.text);
    return true;
}
