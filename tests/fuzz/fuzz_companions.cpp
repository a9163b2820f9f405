// Fuzzes the dryMate companion lookup: the input is a sampling and its three
// companions, separated by "#SPLIT#", written to a temporary folder. The first
// byte picks binary logs (even) or text files (odd). The host answers Yes.
#include "fuzzsupport.h"
#include "import/core/binarylogreader.h"
#include "import/core/drymate.h"
#include "import/core/drymatecompanions.h"
#include "import/core/zelmaticcsvreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

TX_FUZZ_INITIALIZE

static void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Four files written per input cost more on a disk file system (truncation,
// write-back on close) than reading them: a memory file system where there is one.
static QString tmpfsTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/fuzz_companions-XXXXXX");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static QTemporaryDir dir(tmpfsTemplate());
    if (!dir.isValid())
        return 0;
    const bool text = data[0] & 1;
    QList<QByteArray> parts = splitInput(data + 1, size - 1, QByteArrayLiteral("#SPLIT#"), 4);
    if (!text)
        for (QByteArray &part : parts)
            foldRecordCount(part);
    const QStringList names = text
        ? QStringList { "set_TS01.csv", "set_TS02.csv", "set_TS03.csv", "set_TS04.csv" }
        : QStringList { "CN_SA_01.LOG", "CN_SA_02.LOG", "CN_SA_03.LOG", "CN_SA_04.LOG" };
    for (int i = 0; i < 4; ++i)
        writeFile(dir.filePath(names[i]), parts[i]);

    ChartData &doc = fuzzDocument();
    FixedAnswerHost host(true);
    const QString path = dir.filePath(names[0]);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    if (text) {
        char separator = ';';
        if (!readZelmaticCsv(file, doc, host, &separator).ok() || !DryMate::isTextSetSampling(doc.setup, path))
            return 0;
        DryMate::loadTextCompanions(path, separator, doc, host);
        if (doc.setup.flags & kFlagDryMate)
            DryMate::filterImplausible(doc, DryMate::Source::TextSet);
        checkSampling(doc);
    } else {
        bool repaired = false;
        if (!readBinaryLog(file, doc, host, &repaired).ok() || !DryMate::isBinarySetSampling(doc.setup, path))
            return 0;
        DryMate::loadBinaryCompanions(path, doc, host, repaired);
        if (doc.setup.flags & kFlagDryMate)
            DryMate::filterImplausible(doc, DryMate::Source::BinarySet);
        checkSampling(doc);
        checkRecordTimes(doc);
    }
    return 0;
}
