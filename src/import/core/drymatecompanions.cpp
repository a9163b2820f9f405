/*
 * Finds the status, parameter and memory card files that lie beside a dryMate sampling and loads
 * them into its document, from either binary logs or text exports. Both loaders derive the three
 * paths from the sampling's name, open all files, ask the user, and then read status, parameters
 * and memory card in that order. The sampling must be loaded first, because the status records are
 * aligned with its start time and interval. The line setup is applied only after all three files
 * were read.
 */
#include "drymatecompanions.h"

#include "binarylogreader.h"
#include "drymate.h"
#include "importrecord.h"
#include "importtext.h"
#include "zelmaticcsvreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

namespace DryMate
{

namespace
{

    // Only marked for translation here; the loaders translate it when they ask. The context has to
    // be the same in both places, or the lookup misses the translation.
    const char *const kQuestion = QT_TRANSLATE_NOOP("TXChartClass",
        "File seems to be part of a dryMate sampling. Try to load the state and settings information too?");

    CompanionOutcome failed()
    {
        CompanionOutcome o;
        o.kind = CompanionOutcome::Failed;
        o.error = TaskResult::warning(
            QCoreApplication::translate("TXChartClass", "Error while loading additional dryMate files!"),
            ImportRecord::errorTitle());
        return o;
    }

    CompanionOutcome loaded()
    {
        CompanionOutcome o;
        o.kind = CompanionOutcome::Loaded;
        return o;
    }

    // The status, parameter and memory card files, all open or none.
    struct CompanionFiles {
        QFile status, parameters, memoryCard;

        // Succeeds only if all three are regular files and can be opened. If one cannot be opened,
        // those opened before it are closed again.
        bool open(const QString &statusPath, const QString &parameterPath, const QString &memoryCardPath)
        {
            status.setFileName(statusPath);
            parameters.setFileName(parameterPath);
            memoryCard.setFileName(memoryCardPath);
            // A FIFO or a device of the same name would block the read.
            for (const QString &p : { statusPath, parameterPath, memoryCardPath })
                if (!QFileInfo(p).isFile())
                    return false;
            if (status.open(QIODevice::ReadOnly) && parameters.open(QIODevice::ReadOnly)
                && memoryCard.open(QIODevice::ReadOnly))
                return true;
            close();
            return false;
        }
        void close()
        {
            memoryCard.close();
            parameters.close();
            status.close();
        }
        ~CompanionFiles() { close(); }
    };

    // The bounds are 64-bit, so the comparison happens before the narrowing and an oversized value
    // ends at the nearest limit.
    int32_t clampToInt32(int64_t v)
    {
        return static_cast<int32_t>(
            qBound<int64_t>(std::numeric_limits<int32_t>::min(), v, std::numeric_limits<int32_t>::max()));
    }

    // --- binary companions

    using namespace BinaryLog;

    // One log in memory. The oldest slot is kept beside the header because the overflow repair
    // changes both together.
    struct CompanionLog {
        Header header;
        DataArea area;
        int32_t oldest = 0;
        int32_t slotsWithData = 0;
    };

    // Header and data area of one companion log, with the sampling's overflow repair.
    bool readCompanionLog(
        QFile &file, const char *kind, int minimumColumns, bool overflowRepaired, CompanionLog &log)
    {
        // The file must stand just behind the signature, which loadBinaryCompanions has already
        // consumed while checking it.
        unsigned char headerBytes[kHeaderSize];
        if (readFully(file, reinterpret_cast<char *>(headerBytes), kHeaderSize) != kHeaderSize)
            return false;
        Header &h = log.header;
        parseHeader(headerBytes, h);
        // This check has to precede the read below, since it limits dataSize to the buffer. The
        // minimum column count guarantees that the words a caller picks lie inside the record: 5
        // columns for words 0 to 4 of a status record.
        if (!isUsable(h) || !isKind(h, kind) || h.columnCount < minimumColumns)
            return false;
        // The header's data size must arrive in full; a companion log that is cut short is refused
        // without a question.
        if (log.area.read(file, h.dataSize) != h.dataSize)
            return false;
        // Taken from the header as it was read; the repair then adjusts this slot along with the
        // header fields.
        log.oldest = oldestSlot(h);
        if (overflowRepaired)
            repairOverflow(h, log.oldest);
        // Whole records only: 210 bytes with 5 columns give 210 / 20 = 10 slots, and the last 10
        // bytes are ignored.
        log.slotsWithData = slotsRead(h, h.dataSize);
        return true;
    }

    // Slot of the last record read from the oldest one on that holds data, or -1.
    int64_t lastRecordSlot(const CompanionLog &log)
    {
        const Header &h = log.header;
        const int64_t ring = static_cast<int64_t>(h.lastIndex) + 1;
        // No slot is visited twice, even if the counter exceeds the ring. A count of 0 means no
        // visit and the result -1.
        const int64_t visits = qMin<int64_t>(h.recordCount, ring);
        for (int64_t back = 0; back < visits; ++back) {
            // Walks backwards from the newest record. With 10 slots, oldest slot 7 and 5 records,
            // the first try is (7 + 5 - 1) % 10 = 1, then 0, then 9. The sum is 64-bit, so a large
            // record count cannot overflow it.
            const int64_t slot = (log.oldest + static_cast<int64_t>(h.recordCount) - 1 - back) % ring;
            if (slot < log.slotsWithData)
                return slot;
        }
        return -1;
    }

    // Fills the state log with one code per sample, aligned by the difference of the two start
    // times. The checks come before the first write, so a refused log leaves the state log as it
    // was. The sampling's logStart, sampleInterval and rangeSamples must be set by then.
    bool readStatusLog(QFile &file, bool overflowRepaired, ChartData &doc)
    {
        CompanionLog log;
        if (!readCompanionLog(file, "STATUS LOG", 5, overflowRepaired, log))
            return false;
        const Header &h = log.header;
        const ChartSetup &s = doc.setup;

        // Sampling intervals by which the status log starts after the sampling.
        const int64_t lag = firstRecordSeconds(h) - s.logStart / 1000;
        int64_t shift;
        // The division drops the remainder, so a lag of less than one interval counts as no shift.
        // Without an interval no shift can be computed, and only equal start times are accepted.
        if (s.sampleInterval != 0)
            shift = lag / s.sampleInterval;
        else if (lag == 0)
            shift = 0;
        else
            return false;
        const int64_t distance = shift < 0 ? -shift : shift;
        // A log shifted by more than a quarter of rangeSamples is taken as not belonging to this
        // sampling: with 1000 samples, 250 intervals still pass and 251 do not.
        if (shift != 0 && distance > s.rangeSamples / 4)
            return false;

        // Never negative, so a shift longer than the log gives an empty state log, and never more
        // than the code buffer holds.
        const int64_t codes = qBound<int64_t>(0, static_cast<int64_t>(h.recordCount) - distance, kMaxSamples);
        const int64_t ring = static_cast<int64_t>(h.lastIndex) + 1;
        // Positions count from the oldest record, not from slot 0: a log that
        // starts later leaves its first samples without a state, one that starts
        // earlier skips its first records (round the ring).
        int64_t position = -shift;
        // With an interval of 60 s and a log that starts 180 s earlier, shift is -3 and position
        // 3, so reading begins three slots after the oldest. The modulo brings a start beyond the
        // last slot back into the ring.
        int64_t slot = position > 0 ? (log.oldest + position) % ring : log.oldest;
        const unsigned char *data = log.area.bytes;
        const int columns = h.columnCount;
        int8_t *code = doc.stateLog->code;
        for (int64_t k = 0; k < codes; ++k) {
            // The slot stays where it is while the leading samples are filled, so the oldest
            // record goes to the first sample after them.
            if (position < 0) {
                code[k] = DryMateState::NoData;
                ++position;
                continue;
            }
            const int s32 = static_cast<int>(slot);
            // The slot test must come first: the data area is not zeroed, and word() checks no
            // bounds.
            if (s32 >= log.slotsWithData || word(data, columns, s32, 0) == kGapWord)
                code[k] = DryMateState::NoData;
            else
                code[k] = statusCode(word(data, columns, s32, 1), word(data, columns, s32, 2),
                    static_cast<int32_t>(word(data, columns, s32, 3)), word(data, columns, s32, 4));
            slot = slot + 1 > h.lastIndex ? 0 : slot + 1;
        }
        doc.stateLog->count = static_cast<int32_t>(codes);
        return true;
    }

    // Takes the parameters from the newest record that has data. A log without such a record is no
    // error and leaves p unchanged.
    bool readParameterLog(QFile &file, bool overflowRepaired, ParameterBlock &p)
    {
        CompanionLog log;
        if (!readCompanionLog(file, "PARAMETER", 16, overflowRepaired, log))
            return false;
        const int64_t slot = lastRecordSlot(log);
        if (slot < 0)
            return true;
        const unsigned char *data = log.area.bytes;
        const int columns = log.header.columnCount;
        // w gives the raw unsigned word and sw reads the same bits as signed, which values below
        // zero need: 0xFFFFFE0C is -500 and becomes -5.0 after the division by 100.
        auto w = [&](int j) { return word(data, columns, static_cast<int>(slot), j); };
        auto sw = [&](int j) { return static_cast<double>(static_cast<int32_t>(w(j))); };
        // The raw words are fixed-point numbers with a divisor that depends on the field: 9000 /
        // 200.0 is a humidity of 45, and 1500 / 1000 a hysteresis of 1.5.
        p.minHumidityIn = w(1) / 200.0;
        p.maxHumidityIn = w(2) / 200.0;
        p.minTempIn = sw(3) / 100;
        p.maxTempIn = sw(4) / 100;
        p.frostProtection = sw(5) / 100;
        p.controlTime = static_cast<int32_t>(w(6));
        p.hysteresisOn = sw(7) / 1000;
        p.hysteresisOff = sw(8) / 1000;
        p.offsetTempIn = sw(9) / 100;
        p.offsetTempOut = sw(10) / 100;
        p.offsetHumidityIn = sw(11) / 200;
        p.offsetHumidityOut = sw(12) / 200;
        p.paramWord13 = static_cast<int32_t>(w(13));
        p.paramWord14 = static_cast<int32_t>(w(14));
        p.paramWord15 = static_cast<int32_t>(w(15));
        return true;
    }

    bool readMemoryCardLog(QFile &file, bool overflowRepaired, ParameterBlock &p)
    {
        CompanionLog log;
        if (!readCompanionLog(file, "PARAMETER SDKARTE", 1, overflowRepaired, log))
            return false;
        const int64_t slot = lastRecordSlot(log);
        if (slot >= 0) {
            const auto minutes = static_cast<int32_t>(
                word(log.area.bytes, log.header.columnCount, static_cast<int>(slot), 0));
            // Minutes become seconds, 10 to 600. The product is formed in 64 bits and then
            // clamped: 40000000 minutes would give 2400000000, which does not fit, and end at
            // 2147483647.
            p.sdInterval = clampToInt32(static_cast<int64_t>(minutes) * 60);
        }
        return true;
    }

    // --- text companions

    using namespace ImportText;

    // Holds the current line and its fields, both replaced by the next read, so values must be
    // taken out before moving on. The device has to outlive this object.
    struct TextFile {
        LineReader reader;
        char separator;
        char *line = nullptr;
        int length = 0;
        Fields fields;

        TextFile(QIODevice &device, char sep)
            : reader(device)
            , separator(sep)
        {
        }
        void nextLine() { length = reader.nextWithoutEnd(line); }
        void nextSplit()
        {
            nextLine();
            split(line, length, separator, fields);
        }
        bool firstLineIs(const char *kind)
        {
            nextLine();
            return equalsWord(line, length, kind);
        }
        // A field that is not a number counts as 0 here and in the two getters below, so one
        // damaged field does not end the import.
        uint32_t unsignedField(int i) const
        {
            uint32_t v = 0;
            return toUInt32(fields[i].data, fields[i].size, v) ? v : 0;
        }
        int32_t signedField(int i) const
        {
            int32_t v = 0;
            return toInt32(fields[i].data, fields[i].size, v) ? v : 0;
        }
        double doubleField(int i) const
        {
            double v = 0;
            return toDouble(fields[i].data, fields[i].size, v) ? v : 0;
        }
    };

    bool readTextStatus(QIODevice &device, char separator, ChartData &doc, TaskHost &host)
    {
        TextFile f(device, separator);
        if (!f.firstLineIs("STATUS LOG"))
            return false;
        host.progress(10, 255);
        // Skips the second line; the third is the first record, and its time decides whether the
        // file fits.
        f.nextLine();
        f.nextSplit();
        WallTime wall;
        if (!parseDateTime(f.fields[0].data, f.fields[0].size, wall))
            return false;
        LocalTime localTime;
        const int64_t first = localTime.toMSecs(wall);
        const int64_t distance
            = first > doc.setup.logStart ? first - doc.setup.logStart : doc.setup.logStart - first;
        // Interval * 500 is half the sampling interval in milliseconds: at 60 s the start times
        // may differ by up to 30000 ms. No shift is computed as for the binary log, so record k
        // simply belongs to sample k.
        if (distance > static_cast<int64_t>(doc.setup.sampleInterval) * 500)
            return false;
        int count = 0;
        // Reading ends at the first line without exactly six fields, or when the code buffer is
        // full. Fields 2 to 5 correspond to words 1 to 4 of the binary record.
        while (f.fields.count == 6 && count < kMaxSamples) {
            doc.stateLog->code[count++]
                = statusCode(f.unsignedField(2), f.unsignedField(3), f.signedField(4), f.unsignedField(5));
            f.nextSplit();
        }
        doc.stateLog->count = count;
        return true;
    }

    bool readTextParameters(QIODevice &device, char separator, ParameterBlock &p)
    {
        TextFile f(device, separator);
        if (!f.firstLineIs("PARAMETER"))
            return false;
        f.nextLine();
        f.nextSplit();
        // Each further line overwrites the one before, so the last complete record wins, as in the
        // binary log. Field n holds what word n - 1 holds there, but as a finished decimal number,
        // so nothing is divided. Without a record p stays unchanged.
        while (f.fields.count == 17) {
            p.minHumidityIn = f.doubleField(2);
            p.maxHumidityIn = f.doubleField(3);
            p.minTempIn = f.doubleField(4);
            p.maxTempIn = f.doubleField(5);
            p.frostProtection = f.doubleField(6);
            p.controlTime = static_cast<int32_t>(f.unsignedField(7));
            p.hysteresisOn = f.doubleField(8);
            p.hysteresisOff = f.doubleField(9);
            p.offsetTempIn = f.doubleField(10);
            p.offsetTempOut = f.doubleField(11);
            p.offsetHumidityIn = f.doubleField(12);
            p.offsetHumidityOut = f.doubleField(13);
            p.paramWord13 = static_cast<int32_t>(f.unsignedField(14));
            p.paramWord14 = static_cast<int32_t>(f.unsignedField(15));
            p.paramWord15 = static_cast<int32_t>(f.unsignedField(16));
            f.nextSplit();
        }
        return true;
    }

    bool readTextMemoryCard(QIODevice &device, char separator, ParameterBlock &p)
    {
        TextFile f(device, separator);
        if (!f.firstLineIs("PARAMETER SDKARTE"))
            return false;
        f.nextLine();
        f.nextSplit();
        // The last line with nine fields decides here too; without one sdInterval keeps its value.
        while (f.fields.count == 9) {
            p.sdInterval = f.signedField(1);
            f.nextSplit();
        }
        return true;
    }

} // namespace

bool isBinarySetSampling(const ChartSetup &setup, const QString &samplingPath)
{
    return hasSensorTitle(setup) && samplingPath.endsWith(QLatin1String("CN_SA_01.LOG"), Qt::CaseInsensitive);
}

bool isTextSetSampling(const ChartSetup &setup, const QString &samplingPath)
{
    // Only the file name is searched, so a folder called TS01 does not make every file in it a
    // match. Without a slash the index is -1 and the whole path is the name.
    const int slash = samplingPath.lastIndexOf(QLatin1Char('/'));
    return hasSensorTitle(setup)
        && samplingPath.mid(slash + 1).contains(QLatin1String("TS01"), Qt::CaseInsensitive);
}

// Replaces every occurrence in the file name and leaves the folder alone: "TS01_ts01.csv" becomes
// "TS02_ts02.csv". The name keeps its length. from must not be empty, because the search moves on
// by its size.
QString companionPath(const QString &samplingPath, const QString &from, const QString &to)
{
    const int slash = samplingPath.lastIndexOf(QLatin1Char('/'));
    QString name = samplingPath.mid(slash + 1);
    // Only the characters that differ are changed, so "cn_sa_01.log" leads to
    // "cn_sa_02.log": the letters keep the case the name has them in.
    for (int at = name.indexOf(from, 0, Qt::CaseInsensitive); at >= 0;
         at = name.indexOf(from, at + from.size(), Qt::CaseInsensitive))
        for (int k = 0; k < from.size() && k < to.size(); ++k)
            if (from.at(k).toUpper() != to.at(k).toUpper())
                name[at + k] = to.at(k);
    return samplingPath.left(slash + 1) + name;
}

// An exact match wins; otherwise the first name in sorted order that differs in case only is
// taken. If there is none, the path comes back unchanged and CompanionFiles::open is left to turn
// it down.
QString findCompanion(const QString &path)
{
    if (QFileInfo::exists(path))
        return path;
    // Names written on another system may differ in case only; the folder is
    // searched as a case-blind one would be.
    const QFileInfo info(path);
    const QString wanted = info.fileName();
    const QStringList names = info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return info.dir().filePath(name);
    return path;
}

CompanionOutcome loadBinaryCompanions(
    const QString &samplingPath, ChartData &doc, TaskHost &host, bool overflowRepaired)
{
    // Each path is built from the previous derived one, not from the file found on disk, so a
    // companion with different case does not influence the names after it.
    const QString statusPath
        = companionPath(samplingPath, QStringLiteral("01.LOG"), QStringLiteral("02.LOG"));
    const QString parameterPath
        = companionPath(statusPath, QStringLiteral("02.LOG"), QStringLiteral("03.LOG"));
    const QString memoryCardPath
        = companionPath(parameterPath, QStringLiteral("03.LOG"), QStringLiteral("04.LOG"));
    CompanionFiles files;
    // The user is asked only when the whole set can be opened. A missing file or the answer no
    // returns a default outcome and leaves doc untouched.
    if (!files.open(findCompanion(statusPath), findCompanion(parameterPath), findCompanion(memoryCardPath)))
        return {};
    if (!host.askYesNo(QCoreApplication::translate("TXChartClass", kQuestion)))
        return {};

    host.progress(1, 255);
    // All three signatures are checked before anything is stored in doc. This also moves each file
    // on to its header, where readCompanionLog expects it.
    for (QFile *file : { &files.status, &files.parameters, &files.memoryCard }) {
        char signature[kSignatureSize];
        if (readFully(*file, signature, kSignatureSize) != kSignatureSize || !isSignature(signature))
            return failed();
    }
    host.progress(10, 255);
    if (!readStatusLog(files.status, overflowRepaired, doc))
        return failed();
    host.progress(180, 255);
    if (!readParameterLog(files.parameters, overflowRepaired, *doc.parameters))
        return failed();
    host.progress(250, 255);
    if (!readMemoryCardLog(files.memoryCard, overflowRepaired, *doc.parameters))
        return failed();
    host.progress(255, 255);
    // Comes last because it renames the lines and sets dryMateData, which should not happen for a
    // set that failed to load.
    applyCompanionLines(doc.setup);
    return loaded();
}

CompanionOutcome loadTextCompanions(
    const QString &samplingPath, char separator, ChartData &doc, TaskHost &host)
{
    const QString statusPath = companionPath(samplingPath, QStringLiteral("TS01"), QStringLiteral("TS02"));
    const QString parameterPath = companionPath(statusPath, QStringLiteral("TS02"), QStringLiteral("TS03"));
    const QString memoryCardPath
        = companionPath(parameterPath, QStringLiteral("TS03"), QStringLiteral("TS04"));
    CompanionFiles files;
    // As with the binary set, all three files must open before the question appears. There is no
    // signature here; each reader checks the first line of its own file instead.
    if (!files.open(findCompanion(statusPath), findCompanion(parameterPath), findCompanion(memoryCardPath)))
        return {};
    if (!host.askYesNo(QCoreApplication::translate("TXChartClass", kQuestion)))
        return {};

    host.progress(1, 255);
    // Needs the sampling's start time and interval in doc.setup, against which the first status
    // record is compared.
    if (!readTextStatus(files.status, separator, doc, host))
        return failed();
    host.progress(180, 255);
    if (!readTextParameters(files.parameters, separator, *doc.parameters))
        return failed();
    host.progress(250, 255);
    if (!readTextMemoryCard(files.memoryCard, separator, *doc.parameters))
        return failed();
    host.progress(255, 255);
    applyCompanionLines(doc.setup);
    return loaded();
}

} // namespace DryMate
