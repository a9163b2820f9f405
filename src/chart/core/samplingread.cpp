/*
 * Passes a file to the reader of its kind and then adds what dryMate samplings need on top. Binary
 * and Zelmatic samplings may bring companion files; a loaded set turns on the dryMate flag, and
 * that flag switches on the plausibility filter at the end. Projects and dryMate CSV files return
 * before these last steps.
 */
#include "samplingread.h"

#include "import/core/binarylogreader.h"
#include "import/core/drymate.h"
#include "import/core/drymatecompanions.h"
#include "import/core/drymatecsvreader.h"
#include "import/core/zelmaticcsvreader.h"
#include "projectfile.h"
#include "safefile.h"

#include <QCoreApplication>
#include <QFile>

namespace SamplingRead
{

namespace
{

    // A companion set makes a dryMate sampling whose zone lines start hidden.
    void companionSetLoaded(ChartData &data)
    {
        // The lineCount bound leaves lines alone that the record does not have: with 8 lines only
        // 6 and 7 are hidden.
        for (int i = 6; i < 12 && i < data.setup.lineCount; ++i)
            data.setup.lineFlags[i] &= ~kLineShown;
        data.setup.flags |= kFlagDryMate;
    }

} // namespace

TaskResult read(FileKind kind, const QString &path, ChartData &data, TaskHost &host, bool *companionsLoaded)
{
    // Cleared before the first return, so the caller finds false after every failure too.
    if (companionsLoaded)
        *companionsLoaded = false;
    // A FIFO or a device would block the read, a folder mislead it.
    const QString notAFile = SafeFile::notRegularFileReason(path);
    if (!notAFile.isEmpty())
        return TaskResult::critical(notAFile, QCoreApplication::translate("TXChartClass", "Trendolyx Error"));
    if (kind == FileKind::Project)
        return ProjectFile::load(path, data, host);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TaskResult::critical(QCoreApplication::translate("TXChartClass", "Error reading file!"),
            QCoreApplication::translate("TXChartClass", "Trendolyx Error"));

    TaskResult result;
    DryMate::CompanionOutcome companions;
    switch (kind) {
    case FileKind::BinaryLog: {
        bool overflowRepaired = false;
        result = readBinaryLog(file, data, host, &overflowRepaired);
        file.close();
        if (!result.ok())
            return result;
        // Asked only after a good read, because the answer depends on the setup as well as on the
        // path.
        if (DryMate::isBinarySetSampling(data.setup, path))
            companions = DryMate::loadBinaryCompanions(path, data, host, overflowRepaired);
        break;
    }
    case FileKind::ZelmaticCsv: {
        char separator = ';';
        // The separator goes in by pointer and then on to the companion loader, which so gets
        // whatever the reader left in it.
        result = readZelmaticCsv(file, data, host, &separator);
        file.close();
        if (!result.ok())
            return result;
        if (DryMate::isTextSetSampling(data.setup, path))
            companions = DryMate::loadTextCompanions(path, separator, data, host);
        break;
    }
    case FileKind::DryMateCsv:
        result = readDryMateCsv(file, data, host);
        file.close();
        if (result.ok())
            data.setup.flags |= kFlagDryMate;
        // Returns past the filter below, although the flag it looks at has just been set.
        return result;
    // Projects have already returned above; the case only completes the switch.
    case FileKind::Project:
        break;
    }
    // A failed companion set fails the whole read with its own error, even though data has already
    // been through the main reader by then.
    if (companions.kind == DryMate::CompanionOutcome::Failed)
        return companions.error;
    if (companions.kind == DryMate::CompanionOutcome::Loaded) {
        companionSetLoaded(data);
        if (companionsLoaded)
            *companionsLoaded = true;
    }
    if (data.setup.flags & kFlagDryMate)
        DryMate::filterImplausible(
            data, kind == FileKind::BinaryLog ? DryMate::Source::BinarySet : DryMate::Source::TextSet);
    return result;
}

} // namespace SamplingRead
