// Project files: the bytes written, save then open, the backup, the name
// questions, files of the older writer and V1.3, refused files, saves that
// fail without touching the previous project, and the main window around them.
#include "app/trendolyxclass.h"
#include "chart/core/deflatejoin.h"
#include "chart/core/projectfile.h"
#include "chart/core/safefile.h"
#include "chart/txchartclass.h"
#include "testsupport.h"
#include "ui_Trendolyx.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDataStream>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <libdeflate.h>
#include <memory>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <zlib.h>

using DialogSeam::Shown;

// The project signal carries QString pointers. QSignalSpy keeps signal arguments in QVariants, and
// savedBytes takes them out with value<QString *>(), which compiles only for a pointer type
// declared to the meta type system.
Q_DECLARE_METATYPE(QString *)

namespace
{

const qint64 kStart = 1672531200000; // 2023-01-01 00:00 UTC

// A sampling at a 60 s interval with daily cycles, noise and one gap.
void fillLine(ChartData &d, int line, int count)
{
    // The generator is seeded by the line number alone, so two calls with the same arguments give
    // the same samples. mainWindowSaveAndReopen relies on this when it fills a second record to
    // compare with. Slots from count on are left as they are, and count must not exceed
    // kMaxSamples, as nothing here checks it.
    QRandomGenerator rng(quint32(line + 1));
    LineData &l = *d.lineData[line];
    l.count = count;
    for (int k = 0; k < count; ++k) {
        // The product is made in 64 bits: an int would overflow from sample 35792 on, as 35792 *
        // 60000 is 2147520000. The times do not depend on the line, so lines of equal count get
        // identical times.
        l.time[k] = kStart + qint64(k) * 60000;
        const double v = 20 + 5 * std::sin(k * 2 * M_PI / 1440 + line) + rng.bounded(2.0);
        // Values are kept to one decimal as a sensor would give them: 23.4567 becomes 234.567, is
        // rounded to 235 and stored as 23.5.
        l.value[k] = std::round(v * 10) / 10;
    }
    // The gap lies at index 7, so a sampling of 7 samples or fewer has none.
    if (count > 7)
        l.value[7] = kMissingValue;
    // The umlaut and the degree sign make the texts leave plain ASCII, so roundTrip also shows
    // that the encoding of the fixed-size text fields survives a save.
    setFieldText(d.setup.lineName[line], 32, QStringLiteral("Line %1 \u00e4").arg(line));
    setFieldText(d.setup.lineUnit[line], 8, QStringLiteral("\u00b0C"));
}

// The record and buffers of a sampling with `lines` lines of `count` samples.
void fillDocument(ChartData &d, int lines, int count, bool dryMate)
{
    // Made for a fresh document: nothing is cleared first, so lines past the requested ones,
    // sample slots past count and, without dryMate, the state log and parameters keep what they
    // held.
    d.setup.lineCount = lines;
    for (int i = 0; i < lines; ++i)
        fillLine(d, i, count);
    d.setup.logStart = d.setup.rangeBegin = kStart;
    // The end is the time of the last sample, not one interval later: 1440 samples end 1439
    // minutes after the start. qMax keeps an empty sampling at end equal to start instead of a
    // minute before it.
    d.setup.logEnd = d.setup.rangeEnd = kStart + qint64(qMax(count - 1, 0)) * 60000;
    // The visible window equals the chosen range here, which is also the state an opened project
    // is put into. Tests that want to see that reset must move the window away first, as roundTrip
    // does.
    d.setup.viewBegin = d.setup.rangeBegin;
    d.setup.viewEnd = d.setup.rangeEnd;
    d.setup.rangeSamples = count;
    d.setup.sampleInterval = 60;
    setFieldText(d.setup.title, 128, QStringLiteral("Cellar"));
    if (dryMate) {
        // This field makes oldProject add the state log and the parameter block, so the field and
        // the blocks agree unless a test builds its inner stream by hand.
        d.setup.dryMateData = 1;
        d.stateLog->count = count;
        // The codes run from 0 to 13 and start again, so both sides of the limit at 9, which
        // matters for V1.3 files, occur in the data.
        for (int k = 0; k < count; ++k)
            d.stateLog->code[k] = int8_t(k % 14);
        d.parameters->minHumidityIn = 55;
        d.parameters->sdInterval = 60;
    }
}

QByteArray raw(const void *p, int n)
{
    // The bytes are copied, padding included, so the result is a snapshot that later changes to
    // the object do not touch.
    return QByteArray(static_cast<const char *>(p), n);
}

// The inner stream as the older writer built it: QDataStream byte-array blocks.
QByteArray oldInner(const ChartData &d, int lineBlocks, bool dryMate)
{
    // QDataStream puts a 4-byte big-endian length before each byte array. The number of line
    // blocks and the presence of the dryMate blocks are arguments of their own, so a test can
    // write a stream whose blocks disagree with what its record says.
    QByteArray inner;
    QDataStream s(&inner, QIODevice::WriteOnly);
    s << raw(&d.setup, sizeof d.setup);
    for (int i = 0; i < lineBlocks; ++i)
        s << raw(d.lineData[i], sizeof(LineData));
    if (dryMate)
        s << raw(d.stateLog, sizeof(StateLog)) << raw(d.parameters, sizeof(ParameterBlock));
    return inner;
}

// A whole file as the older writer wrote it.
QByteArray oldFile(const char *header, const QByteArray &compressed)
{
    // Offsets in the result, used as plain numbers throughout the tests: 4 bytes of header length,
    // 51 bytes of header, so the length of the compressed block stands at 55 and the block itself
    // at 59. Its first 4 bytes are qCompress's claim of the inflated size, so the zlib stream
    // begins at 63.
    QByteArray file;
    QDataStream s(&file, QIODevice::WriteOnly);
    s << QByteArray(header) << compressed;
    return file;
}

QByteArray oldProject(const ChartData &d, const char *header = ProjectFile::kHeaderV14)
{
    // The record itself decides about the dryMate blocks and the number of lines, so this helper
    // gives a file that agrees with itself. Files that do not are built from oldInner and oldFile
    // directly.
    const bool dm = d.setup.dryMateData != 0;
    return oldFile(header, qCompress(oldInner(d, d.setup.lineCount, dm), 9));
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened reads as empty, so a missing file and an empty one look alike.
    // Comparisons with expected bytes that are not empty fail for both.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Opening for writing truncates an existing file but keeps its inode and mode, and goes
    // through a symbolic link to the file it names. When the open fails, nothing is written and
    // the result is false.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The inner stream of a saved file with its save time cleared.
QByteArray savedContent(const QString &path)
{
    // Skips the 4 + 51 header bytes and the 4 bytes of block length. What remains starts with the
    // claimed size that qUncompress expects. The save time has to go because two saves of the same
    // document differ in it.
    QByteArray inner = qUncompress(readAll(path).mid(59));
    // qUncompress gives an empty array for a block it cannot inflate; the size check keeps the
    // memset off it, and the empty result then fails the caller's comparison. The 4 is the length
    // prefix in front of the record.
    if (inner.size() > 4 + 28)
        std::memset(inner.data() + 4 + offsetof(ChartSetup, saveTime), 0, 4);
    return inner;
}

// Everything in a folder, hidden files and dangling links included.
QStringList listing(const QString &folder)
{
    // Sorted by name, so two listings can be compared as they are. Subfolders are not listed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Runs f in a child process as the unprivileged user nobody; its exit status,
// or -1 when the user could not be changed.
template <class F> int asNobody(F f)
{
    // The child works on a copy of the process: f sees the caller's objects, but what it changes
    // in memory is lost, and just files and the exit status reach the parent. f may return 0 to
    // 254, as 255 is kept for a failed change of user.
    const pid_t child = fork();
    if (child == 0) {
        const uid_t nobody = 65534;
        // The order matters: setuid comes last because it gives up the right to change the groups.
        // Clearing the supplementary groups keeps root's groups from granting access that nobody
        // would not have.
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(255);
        // _exit leaves without running destructors or exit handlers, so the child does not remove
        // the temporary folder or end the test run that belong to the parent.
        _exit(f());
    }
    int status = 0;
    // A child that was ended by a signal also counts as -1, so a crash in f cannot pass for one of
    // f's own results.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

std::unique_ptr<TXChartClass> newDocument(const QString &dir)
{
    return std::make_unique<TXChartClass>(nullptr, &dir, &dir, nullptr);
}

int modeOf(const QString &path)
{
    // lstat describes the name itself, so for a symbolic link this is the link's mode and not that
    // of its target. The mask keeps the set-ID and sticky bits along with the permissions; -1
    // tells that there is nothing at the name.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Saves doc to path as the user does it: the project with "Save Project", the
// visible data or the chart picture through their export. True when nothing
// was told; message receives what was.
bool saveAs(TXChartClass &doc, const QString &kind, const QString &path, QString *message = nullptr)
{
    // The dialogs are scripted for this call alone, so what earlier steps told does not count.
    // Success is judged by what the user is told and not by the return values of the slots.
    ScriptedDialogs dialogs;
    if (kind == QLatin1String("project")) {
        // With a name set in advance the save asks no question. The two exports always ask, so
        // their names are queued as answers instead.
        doc.m_projectFile = path;
        doc.s_saveProject();
    } else if (kind == QLatin1String("csv")) {
        dialogs.script.fileNames << path;
        doc.s_exportCsv();
    } else {
        // The picture export asks for a size as well as a file name, so both queues need an entry.
        dialogs.script.sizes << QSize(320, 200);
        dialogs.script.fileNames << path;
        doc.s_exportImage();
    }
    QString told;
    for (const Shown &shown : dialogs.script.shown)
        if (shown.kind == Shown::Critical || shown.kind == Shown::Warning)
            told += shown.text;
    if (message)
        *message = told;
    return told.isEmpty();
}

QString exportName(const QString &kind)
{
    // Any kind other than project and csv ends as a picture, the same way saveAs decides, so a new
    // kind has to be added to both.
    return kind == QLatin1String("project") ? QStringLiteral("a.gpx")
        : kind == QLatin1String("csv")      ? QStringLiteral("a.csv")
                                            : QStringLiteral("a.png");
}

QByteArray setClaim(QByteArray compressed, quint32 claim)
{
    // The first 4 bytes of a qCompress block hold the inflated size, highest byte first. The array
    // comes by value, so the caller's block stays intact; it must have at least 4 bytes.
    qToBigEndian<quint32>(claim, compressed.data());
    return compressed;
}

// qCompress framing of inner made by zlib, flushed as asked every `every` bytes
// (Z_NO_FLUSH: one stream as the older writer made it).
QByteArray zlibBlock(const QByteArray &inner, int flush, int every, int level = 6)
{
    // Feeds inner to one zlib stream in steps of `every` bytes, which must be above 0. The flush
    // mode is applied after each step but the last, which ends the stream and so adds the
    // checksum.
    z_stream z {};
    deflateInit(&z, level);
    // Room for the worst case: 4 bytes for the claimed size, zlib's own bound and 5 bytes for each
    // flush, since the bound does not count the empty block a flush adds. For 1000000 bytes
    // flushed every 100000 that reserve is 5 * 12 = 60 bytes. With enough room each deflate call
    // takes its whole step.
    QByteArray out(4 + int(deflateBound(&z, uLong(inner.size()))) + 5 * (inner.size() / every + 2), '\0');
    qToBigEndian<quint32>(quint32(inner.size()), out.data());
    z.next_out = reinterpret_cast<Bytef *>(out.data() + 4);
    z.avail_out = uInt(out.size() - 4);
    for (int at = 0; at < inner.size(); at += every) {
        const int n = qMin(every, inner.size() - at);
        // next_in may be declared without const, hence the cast; deflate does not write to its
        // input.
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(inner.constData() + at));
        z.avail_in = uInt(n);
        deflate(&z, at + n < inner.size() ? flush : Z_FINISH);
    }
    // The loop does not run for empty input, so the stream has to be finished here to become a
    // valid, empty one.
    if (inner.isEmpty())
        deflate(&z, Z_FINISH);
    // avail_out is what was left unused of the buffer, so cutting that much off the end leaves the
    // claim and the stream.
    out.truncate(out.size() - int(z.avail_out));
    deflateEnd(&z);
    return out;
}

// A project as this program writes it.
QByteArray writtenProject(ChartData &d, const ProjectFile::WriteOptions &options = {})
{
    // The document is not const because the writer stamps the save time into its record. A failed
    // write gives an empty array, which no successful write does, so callers can test for it.
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    FixedAnswerHost host;
    return ProjectFile::write(out, d, host, options).ok() ? bytes : QByteArray();
}

// Everything a read may change: the record, every buffer and where each lies.
struct DocumentImage {
    explicit DocumentImage(const ChartData &d)
        : setup(raw(&d.setup, sizeof d.setup))
        , state(raw(d.stateLog, sizeof(StateLog)))
        , parameters(raw(d.parameters, sizeof(ParameterBlock)))
    {
        // The line buffers are recorded by content and by address, since a read may put other
        // buffers in their place. The addresses are compared and not followed, so they may outlive
        // the buffers.
        for (int i = 0; i < kLineCount; ++i) {
            lines[i] = raw(d.lineData[i], sizeof(LineData));
            at[i] = d.lineData[i];
        }
    }
    bool operator==(const DocumentImage &o) const
    {
        // Equal content in exchanged line buffers does not count as equal: a refused read must not
        // have swapped anything, even for a buffer with the same bytes.
        return setup == o.setup && state == o.state && parameters == o.parameters
            && std::equal(lines, lines + kLineCount, o.lines) && std::equal(at, at + kLineCount, o.at);
    }
    QByteArray setup, state, parameters;
    QByteArray lines[kLineCount];
    const void *at[kLineCount];
};
} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data fills the
// table for the slot of that name, which then runs once per row. Tests that write files make a
// temporary folder of their own. The hooks of SafeFile are shared by the whole process, so a test
// that sets one there must take it out again before the next save.
class TestProject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void savedBytes();
    void roundTrip_data();
    void roundTrip();
    void piecesReadAnywhere_data();
    void piecesReadAnywhere();
    void streamedAsWrittenInOrder();
    void joinedStreamsInflate();
    void readStraightIn_data();
    void readStraightIn();
    void failedReadKeepsDocument_data();
    void failedReadKeepsDocument();
    void backupOnOverwrite();
    void nameQuestions_data();
    void nameQuestions();
    void openDialog();
    void olderWriter_data();
    void olderWriter();
    void refusedFiles_data();
    void refusedFiles();
    void hugeClaimAllocatesNothing_data();
    void hugeClaimAllocatesNothing();
    void reusedBuffersReadAlike();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void saveAsWithoutResultKeepsName_data();
    void saveAsWithoutResultKeepsName();
    void writableFileInLockedFolder();
    void everyFailingStepKeepsProject();
    void temporaryFilesAreOurs_data();
    void temporaryFilesAreOurs();
    void linkChains_data();
    void linkChains();
    void readOnlyProjectRefused();
    void fullDiskKeepsProject_data();
    void fullDiskKeepsProject();
    void mainWindowSaveAndReopen();
    void savedFileKeepsMode_data();
    void savedFileKeepsMode();
    void sharedFiles_data();
    void sharedFiles();
    void plantedLinks_data();
    void plantedLinks();
    void failedRename_data();
    void failedRename();
    void syncedBeforeRename_data();
    void syncedBeforeRename();
};

void TestProject::initTestCase()
{
    // The declaration at the top serves templates; QSignalSpy looks the argument type up by its id
    // at run time and needs it registered before the first spy is made.
    qRegisterMetaType<QString *>();
}

void TestProject::savedBytes()
{
    // A first save of a document without a name: the question asked, what the document and its
    // listeners learn, and then the file byte by byte.
    QTemporaryDir tmp;
    auto doc = newDocument(tmp.path());
    fillDocument(*doc, 1, 1440, false);
    // An old stamp, so the check against the clock further down proves that the save set a new
    // one.
    doc->setup.saveTime = 1;
    ScriptedDialogs dialogs;
    const QString path = tmp.filePath(QStringLiteral("a.gpx"));
    dialogs.script.fileNames << path;
    QSignalSpy changed(doc.get(), &TXChartClass::m_projectFileChanged);

    QVERIFY(doc->s_saveProject());
    QCOMPARE(dialogs.script.shown.size(), 1);
    QCOMPARE(dialogs.script.shown[0].kind, Shown::SaveFile);
    QCOMPARE(dialogs.script.shown[0].title, QStringLiteral("Save Trendolyx Project..."));
    QCOMPARE(dialogs.script.shown[0].text, QStringLiteral("Trendolyx Project (*.gpx)"));
    QCOMPARE(doc->m_projectFile, path);
    QCOMPARE(doc->m_projectDir, tmp.path());
    QCOMPARE(changed.size(), 1);
    // The signal hands out the addresses of the document's own members and not of copies.
    QCOMPARE(changed[0][0].value<QString *>(), &doc->m_projectFile);
    QCOMPARE(changed[0][1].value<QString *>(), &doc->m_projectDir);
    QVERIFY(qAbs(qint64(doc->setup.saveTime) - QDateTime::currentSecsSinceEpoch()) < 5);
    QVERIFY(!QApplication::overrideCursor());

    const QByteArray file = readAll(path);
    // The length is given as 4 because the literal contains null bytes and would otherwise end at
    // the first. 0x33 is 51, the length of the header text, so 4 + 51 makes the 55 bytes compared.
    QCOMPARE(file.left(55), QByteArray("\x00\x00\x00\x33", 4) + ProjectFile::kHeaderV14);
    // The block length must cover exactly the rest of the file: 59 is 55 plus the 4 bytes of this
    // number.
    QCOMPARE(qFromBigEndian<quint32>(file.constData() + 55), quint32(file.size() - 59));
    // Any zlib inflater reads the block: Qt's own gives the inner stream of the older writer.
    const QByteArray inner = qUncompress(file.mid(59));
    // With one line: 4 + 2048 for the record and 4 + 4194312 for the line block, together 4196368.
    // A line block is 262144 times and 262144 values of 8 bytes each, plus 8 bytes more, whatever
    // its count.
    QCOMPARE(inner.size(), 4196368);
    // The expected stream is built after the save, so its record already carries the new save
    // time.
    QVERIFY(inner == oldInner(*doc, 1, false));
}

void TestProject::roundTrip_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("dryMate");
    QTest::newRow("one line") << 1 << 1440 << false;
    // Lines filled to the last slot show that nothing is cut at the end of a buffer; the row
    // without lines below covers a file with no line blocks.
    QTest::newRow("16 lines, full buffers") << 16 << kMaxSamples << false;
    QTest::newRow("dryMate, mode switched off") << 3 << 5000 << true;
    QTest::newRow("no lines") << 0 << 0 << false;
}

void TestProject::roundTrip()
{
    QFETCH(int, lines);
    QFETCH(int, count);
    QFETCH(bool, dryMate);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("p.gpx"));
    auto saved = newDocument(tmp.path());
    fillDocument(*saved, lines, count, dryMate);
    // Clears the shown flag of the second line, so its check box must come back unchecked while
    // the boxes of the other lines are checked.
    if (lines > 1)
        saved->setup.lineFlags[1] &= ~kLineShown;
    // A chosen range from sample 10 to sample 20 instead of the whole sampling, so that the
    // recount on opening gives another number than count.
    if (count > 20) {
        saved->setup.rangeBegin = saved->lineData[0]->time[10];
        saved->setup.rangeEnd = saved->lineData[0]->time[20];
    }
    // The window is moved one minute inside the range at both ends and the number of samples is
    // set to a wrong 999. Both must be put right by opening, so a reader that just copied the
    // record would fail here.
    saved->setup.viewBegin = saved->setup.rangeBegin + 60000;
    saved->setup.viewEnd = saved->setup.rangeEnd - 60000;
    saved->setup.rangeSamples = 999;
    saved->setup.flags &= ~kFlagDryMate; // "Show dryMate Mode" off
    FixedAnswerHost host;
    QVERIFY(saved->saveProjectFile(path, host).ok());

    // The document starts with another folder, so the m_projectDir checked below can only come
    // from the path opened.
    auto opened = newDocument(QStringLiteral("/elsewhere"));
    ScriptedDialogs dialogs;
    QSignalSpy changed(opened.get(), &TXChartClass::m_projectFileChanged);
    QVERIFY(opened->openProject(&path));
    QVERIFY(dialogs.script.shown.isEmpty());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(opened->m_projectFile, path);
    QCOMPARE(opened->m_projectDir, tmp.path());
    QVERIFY(!QApplication::overrideCursor());

    // The record comes back as saved, with the window reset to the chosen range,
    // rangeSamples recounted and dryMate mode switched on again.
    ChartSetup expected = saved->setup;
    expected.viewBegin = expected.rangeBegin;
    expected.viewEnd = expected.rangeEnd;
    // Both ends belong to the range: samples 10 to 20 are 11. Without a narrowed range it is every
    // sample of the line, or 0 without lines.
    expected.rangeSamples = count > 20 ? 11 : count;
    if (dryMate)
        expected.flags |= kFlagDryMate;
    // Compared as hex text so that a failure prints something readable.
    QCOMPARE(raw(&opened->setup, sizeof expected).toHex(), raw(&expected, sizeof expected).toHex());
    for (int i = 0; i < kLineCount; ++i)
        QVERIFY2(std::memcmp(opened->lineData[i], saved->lineData[i], sizeof(LineData)) == 0,
            qPrintable(QStringLiteral("line %1").arg(i)));
    QCOMPARE(std::memcmp(opened->stateLog, saved->stateLog, sizeof(StateLog)), 0);
    QCOMPARE(std::memcmp(opened->parameters, saved->parameters, sizeof(ParameterBlock)), 0);

    // Boxes beyond the last line must be disabled, unchecked and without text, so nothing of an
    // earlier project could show there.
    for (int i = 0; i < kLineCount; ++i) {
        QCOMPARE(opened->lineCheck[i]->isEnabled(), i < lines);
        QCOMPARE(opened->lineSetup[i]->isEnabled(), i < lines);
        QCOMPARE(opened->lineCheck[i]->isChecked(), i < lines && i != 1);
        QCOMPARE(
            opened->lineCheck[i]->text(), i < lines ? QStringLiteral("Line %1 \u00e4").arg(i) : QString());
    }
    // isHidden asks for the widget's own state. isVisible would be false in any case, since the
    // document is not shown in this test.
    QCOMPARE(opened->dryMateCheck->isHidden(), !dryMate);
    QCOMPARE(opened->dryMateCheck->isChecked(), dryMate);
}

// A device that can only take bytes in order: the writer keeps every piece
// until the frame is written first.
class InOrderDevice : public QIODevice
{
public:
    QByteArray bytes;
    // A sequential device cannot be sought back in, so the writer cannot leave room for the frame
    // and fill it in later.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 n) override
    {
        bytes.append(data, int(n));
        return n;
    }
};

// Pieces written as they are done, the frame filled in at the end, give the
// bytes of a file written in order.
void TestProject::streamedAsWrittenInOrder()
{
    ChartData doc;
    fillDocument(doc, 5, 40000, true);
    FixedAnswerHost host;
    ProjectFile::WriteOptions options;
    // More pieces than threads, so pieces are waiting while others are done, in whatever order the
    // two threads finish.
    options.pieces = 24;
    options.threads = 2;
    // Each write stamps the current second, so two writes across a change of second differ in
    // their records. Such a pair is thrown away up to three times; the fourth pair is compared in
    // any case, so the loop ends.
    for (int attempt = 0;; ++attempt) {
        InOrderDevice inOrder;
        inOrder.open(QIODevice::WriteOnly);
        QVERIFY(ProjectFile::write(inOrder, doc, host, options).ok());
        // Taken before the second write puts its own stamp into the same record.
        const quint32 first = doc.setup.saveTime;
        QBuffer streamed;
        streamed.open(QIODevice::WriteOnly);
        QVERIFY(ProjectFile::write(streamed, doc, host, options).ok());
        if (first != doc.setup.saveTime && attempt < 3)
            continue; // a second passed between the two
        // Filling in the frame moves back to the start of the device; the writer has to leave the
        // position at the end again.
        QCOMPARE(streamed.pos(), qint64(streamed.size()));
        QCOMPARE(streamed.data(), inOrder.bytes);
        break;
    }
}

// The block of a file written in pieces side by side is one zlib stream that
// every inflater reads: Qt's, Python's and zlib-flate's give the inner stream
// of the older writer, and the project opens as it was, however many pieces
// and threads made it.
void TestProject::piecesReadAnywhere_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("values");
    QTest::addColumn<bool>("dryMate");
    QTest::newRow("16 full lines") << 16 << kMaxSamples << "sensor" << false;
    QTest::newRow("noise: stored blocks") << 3 << kMaxSamples << "noise" << true;
    // The lines' times are compressed once: a line whose times differ in the
    // last byte only, or whose count differs, keeps its own; alike values too.
    QTest::newRow("times alike but one") << 5 << kMaxSamples << "times apart" << true;
    QTest::newRow("one sample, the rest zero") << 2 << 1 << "sensor" << false;
    QTest::newRow("no lines") << 0 << 0 << "sensor" << false;
}

void TestProject::piecesReadAnywhere()
{
    QFETCH(int, lines);
    QFETCH(int, count);
    QFETCH(QString, values);
    QFETCH(bool, dryMate);
    ChartData doc;
    fillDocument(doc, lines, count, dryMate);
    // Random bits do not compress, which leads to stored blocks. A value has 8 bytes, so a line
    // takes two 32-bit numbers per sample, while a state code has one byte, so a quarter of
    // kMaxSamples numbers fills the log.
    if (values == QLatin1String("noise")) {
        QRandomGenerator rng(7);
        for (int i = 0; i < lines; ++i)
            rng.fillRange(reinterpret_cast<quint32 *>(doc.lineData[i]->value), kMaxSamples * 2);
        rng.fillRange(reinterpret_cast<quint32 *>(doc.stateLog->code), kMaxSamples / 4);
    } else if (values == QLatin1String("times apart")) {
        doc.lineData[1]->time[kMaxSamples - 1] += 1;
        doc.lineData[3]->count -= 1;
        std::memcpy(doc.lineData[4]->value, doc.lineData[2]->value, sizeof doc.lineData[2]->value);
    }
    QTemporaryDir tmp;
    FixedAnswerHost host;
    // zlib-flate is optional and its lack is reported at the end as a skip, after the other
    // readers have been checked.
    const bool haveFlate = !QStandardPaths::findExecutable(QStringLiteral("zlib-flate")).isEmpty();
    QByteArray firstInner;
    for (const auto &[pieces, threads] : { std::pair { 1, 1 }, { 2, 2 }, { 16, 4 }, { 0, 0 } }) {
        const QString label = QStringLiteral("%1 pieces, %2 threads").arg(pieces).arg(threads);
        const QString path = tmp.filePath(QStringLiteral("p%1-%2.gpx").arg(pieces).arg(threads));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        ProjectFile::WriteOptions options;
        options.pieces = pieces;
        options.threads = threads;
        QVERIFY(ProjectFile::write(f, doc, host, options).ok());
        // Closed before it is read back, so that no bytes remain in the file's write buffer.
        f.close();

        const QByteArray file = readAll(path);
        QCOMPARE(qFromBigEndian<quint32>(file.constData() + 55), quint32(file.size() - 59));
        const QByteArray inner = qUncompress(file.mid(59));
        QVERIFY2(inner == oldInner(doc, lines, dryMate), qPrintable(label));
        if (firstInner.isEmpty())
            firstInner = inner;

        const QString stream = path + QStringLiteral(".z");
        // Without the frame and the 4 bytes of claimed size, 59 + 4 = 63, a plain zlib stream is
        // left, which programs that know nothing of Qt can read.
        QVERIFY(writeFile(stream, file.mid(63)));
        QProcess python;
        // python3 has to be installed: if it does not start, waitForFinished gives false and the
        // test fails rather than being skipped.
        python.start(QStringLiteral("python3"),
            { QStringLiteral("-c"),
                QStringLiteral("import sys, zlib; sys.stdout.buffer.write(zlib.decompress(open(sys.argv[1], "
                               "'rb').read()))"),
                stream });
        QVERIFY(python.waitForFinished(120000));
        QCOMPARE(python.exitCode(), 0);
        QVERIFY2(python.readAllStandardOutput() == inner, qPrintable(label));
        if (haveFlate) {
            QProcess flate;
            flate.setStandardInputFile(stream);
            flate.start(QStringLiteral("zlib-flate"), { QStringLiteral("-uncompress") });
            QVERIFY(flate.waitForFinished(120000));
            QCOMPARE(flate.exitCode(), 0);
            QVERIFY2(flate.readAllStandardOutput() == inner, qPrintable(label));
        }

        ChartData opened;
        QBuffer in;
        in.setData(file);
        in.open(QIODevice::ReadOnly);
        QVERIFY(ProjectFile::read(in, opened, host).ok());
        // fillDocument already set the window to the range, so the mode flag that opening switches
        // on is the one change expected in the record.
        ChartSetup expected = doc.setup;
        if (dryMate)
            expected.flags |= kFlagDryMate;
        QCOMPARE(raw(&opened.setup, 1248), raw(&expected, 1248));
        for (int i = 0; i < kLineCount; ++i)
            QVERIFY2(
                std::memcmp(opened.lineData[i], doc.lineData[i], sizeof(LineData)) == 0, qPrintable(label));
        QCOMPARE(std::memcmp(opened.stateLog, doc.stateLog, sizeof(StateLog)), 0);
    }
    if (!haveFlate)
        QSKIP("zlib-flate (Debian package qpdf) is missing; the other inflaters agreed");
}

// Raw deflate streams of every kind of block (stored, fixed, dynamic, from
// libdeflate's fastest to its slowest level), cut at random places and joined:
// zlib inflates the joined stream to the whole input.
void TestProject::joinedStreamsInflate()
{
    // A fixed seed makes every run cut the same input at the same places, so a failure can be
    // repeated.
    QRandomGenerator rng(2024);
    QByteArray input(3 << 20, '\0');
    // Runs of text, of noise, of zeros and of slowly changing doubles.
    for (int at = 0; at < input.size();) {
        // Each run is at least one byte long, so the loop ends, and qMin keeps the last one within
        // the 3 MiB. Short runs of changing kind make the compressor change its kind of block.
        const int run = qMin(int(rng.bounded(1, 200000)), input.size() - at);
        const int kind = int(rng.bounded(4));
        for (int k = 0; k < run; ++k)
            input[at + k] = kind == 0 ? char('a' + rng.bounded(6))
                : kind == 1           ? char(rng.generate())
                : kind == 2           ? '\0'
                                      : char((at + k) / 97 % 7);
        at += run;
    }
    for (int level : { 0, 1, 4, 9, 12 }) {
        libdeflate_compressor *c = libdeflate_alloc_compressor(level);
        QVERIFY(c);
        QByteArray joined;
        int from = 0;
        while (from < input.size()) {
            const int to = qMin(from + int(rng.bounded(1, 400000)), input.size());
            const size_t bound = libdeflate_deflate_compress_bound(c, size_t(to - from));
            // The compressor is told the size without kExtraBytes, so these bytes are still free
            // when continueAfter needs room to change the end of the stream in place.
            std::vector<uint8_t> out(bound + DeflateJoin::kExtraBytes);
            size_t n = libdeflate_deflate_compress(
                c, input.constData() + from, size_t(to - from), out.data(), bound);
            QVERIFY(n > 0);
            // A finished deflate stream marks its last block as final, and an inflater stops
            // there. continueAfter changes the end so that another stream can follow and adjusts
            // n; the last piece keeps its mark, without which inflate would not report the end.
            if (to < input.size())
                QVERIFY(DeflateJoin::continueAfter(out.data(), n));
            joined.append(reinterpret_cast<const char *>(out.data()), int(n));
            from = to;
        }
        libdeflate_free_compressor(c);

        // One byte more than needed, so a joined stream that gives too much shows up in total_out
        // instead of being cut off at the right length.
        QByteArray inflated(input.size() + 1, '\0');
        z_stream z {};
        // A negative window size tells zlib that the stream is raw deflate, with neither a zlib
        // header nor a checksum.
        QCOMPARE(inflateInit2(&z, -MAX_WBITS), Z_OK);
        z.next_in = reinterpret_cast<Bytef *>(joined.data());
        z.avail_in = uInt(joined.size());
        z.next_out = reinterpret_cast<Bytef *>(inflated.data());
        z.avail_out = uInt(inflated.size());
        const int r = inflate(&z, Z_FINISH);
        // Released before the checks, because a failing QVERIFY returns at once. The counters in z
        // can still be read afterwards.
        inflateEnd(&z);
        QVERIFY2(r == Z_STREAM_END,
            qPrintable(
                QStringLiteral("level %1: %2 of %3 bytes").arg(level).arg(z.total_out).arg(input.size())));
        // Input left over would mean that inflate met a final block before the last piece.
        QCOMPARE(z.avail_in, 0u);
        QCOMPARE(int(z.total_out), input.size());
        QVERIFY2(inflated.left(input.size()) == input, qPrintable(QStringLiteral("level %1").arg(level)));
    }
    // What is not a whole deflate stream is left as it is.
    uint8_t junk[16] = { 0xff, 0xff, 0xff, 0xff, 0x12 };
    size_t n = 5;
    QVERIFY(!DeflateJoin::continueAfter(junk, n));
    QCOMPARE(n, size_t(5));
}

void TestProject::backupOnOverwrite()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("a.gpx"));
    auto doc = newDocument(tmp.path());
    fillDocument(*doc, 1, 100, false);
    doc->m_projectFile = path;
    ScriptedDialogs dialogs;
    // Nothing is there to be overwritten yet, so the first save must not leave a backup.
    QVERIFY(doc->s_saveProject());
    QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("a.bak"))));
    const QByteArray first = readAll(path);

    setFieldText(doc->setup.title, 128, QStringLiteral("Second"));
    QVERIFY(doc->s_saveProject());
    QVERIFY(dialogs.script.shown.isEmpty());
    // The backup is the earlier file byte for byte, not the same document written anew, which
    // could differ in its save time.
    QCOMPARE(readAll(tmp.filePath(QStringLiteral("a.bak"))), first);
    QVERIFY(readAll(path) != first);
    QCOMPARE(listing(tmp.path()), QStringList({ "a.bak", "a.gpx" }));
}

void TestProject::nameQuestions_data()
{
    // The answers are the names typed into the scripted dialog, in order; once they are used up,
    // the next question counts as cancelled. `questions` is the number of dialogs that must have
    // appeared.
    QTest::addColumn<QString>("projectFile"); // relative to the folder
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("written");
    // A cancelled question is no failure for s_saveProject, which still gives true though nothing
    // is written. Save As gives false when its first question is cancelled, as the row further
    // down shows.
    QTest::newRow("never saved, cancelled") << "" << false << QStringList {} << true << 1 << QStringList {};
    // The extension is compared with its case: A.GPX is not taken as a project name, so the user
    // is asked as if there were none.
    QTest::newRow("capital extension asks")
        << "A.GPX" << false << QStringList { "b.gpx" } << true << 1 << QStringList { "b.gpx" };
    QTest::newRow("saved before, no question")
        << "c.gpx" << false << QStringList {} << true << 0 << QStringList { "c.gpx" };
    QTest::newRow("save as cancelled") << "c.gpx" << true << QStringList {} << false << 1 << QStringList {};
    // The dialog adds the extension to a name typed without one.
    QTest::newRow("typed without extension")
        << "" << false << QStringList { "f" } << true << 1 << QStringList { "f.gpx" };
    QTest::newRow("save as without extension")
        << "c.gpx" << true << QStringList { "d" } << true << 1 << QStringList { "d.gpx" };
    QTest::newRow("save as with another extension asks again")
        << "c.gpx" << true << QStringList { "d.txt", "e.gpx" } << true << 2 << QStringList { "e.gpx" };
}

void TestProject::nameQuestions()
{
    QFETCH(QString, projectFile);
    QFETCH(bool, saveAs);
    QFETCH(QStringList, answers);
    QFETCH(bool, result);
    QFETCH(int, questions);
    QFETCH(QStringList, written);
    QTemporaryDir tmp;
    auto doc = newDocument(tmp.path());
    fillDocument(*doc, 1, 10, false);
    // An empty entry means a document without a name. Calling filePath with it would give the
    // folder's path as the project name.
    if (!projectFile.isEmpty())
        doc->m_projectFile = tmp.filePath(projectFile);
    ScriptedDialogs dialogs;
    for (const QString &a : answers)
        dialogs.script.fileNames << tmp.filePath(a);

    // One table serves both ways of saving; the result column is that of the slot called.
    QCOMPARE(saveAs ? doc->s_saveProjectAs() : doc->s_saveProject(), result);
    QCOMPARE(dialogs.script.shown.size(), questions);
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), written);
    if (!written.isEmpty())
        QCOMPARE(doc->m_projectFile, tmp.filePath(written[0]));
}

void TestProject::openDialog()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("p.gpx"));
    ChartData d;
    fillDocument(d, 2, 10, false);
    QVERIFY(writeFile(path, oldProject(d)));

    // No answer is queued, so the first question ends as cancelled, and openProject must say that
    // nothing was opened.
    ScriptedDialogs dialogs;
    auto cancelled = newDocument(tmp.path());
    QVERIFY(!cancelled->openProject(nullptr));
    QCOMPARE(dialogs.script.shown.size(), 1);
    QCOMPARE(dialogs.script.shown[0].kind, Shown::OpenFile);
    QCOMPARE(dialogs.script.shown[0].title, QStringLiteral("Open Trendolyx Project"));
    QCOMPARE(dialogs.script.shown[0].text, QStringLiteral("Trendolyx Project (*.gpx)"));

    auto chosen = newDocument(tmp.path());
    dialogs.script.fileNames << path;
    // A null pointer and a pointer to an empty string both mean that no name is given, so both
    // bring up the dialog.
    const QString empty;
    QVERIFY(chosen->openProject(&empty));
    // The list of dialogs goes on from the cancelled attempt above, hence two.
    QCOMPARE(dialogs.script.shown.size(), 2);
    QCOMPARE(chosen->m_projectFile, path);
    QCOMPARE(chosen->setup.lineCount, 2);
}

// Streams made of pieces are read piece by piece straight into spare buffers
// that take the place of the document's; any other zlib stream is read whole.
// Either way the document is the file's.
void TestProject::readStraightIn_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("inPieces");
    QTest::newRow("this writer, lines side by side") << "written" << 2 << true;
    QTest::newRow("this writer, one thread") << "written" << 1 << true;
    QTest::newRow("this writer, 64 pieces, side by side") << "written 64" << 3 << true;
    QTest::newRow("this writer, stored") << "stored" << 2 << true;
    // A full flush makes zlib forget what came before, so the data after it can be inflated
    // without the data in front. That is what lets such a foreign stream be read in pieces.
    QTest::newRow("zlib, full flush every 100000 bytes") << "full" << 2 << true;
    QTest::newRow("zlib, one stream at level 9") << "whole" << 2 << false;
    // A sync flush also ends at a byte boundary, but later data may still refer back across it.
    // The pieces do not stand alone, so this stream must be read whole.
    QTest::newRow("zlib, sync flush every MiB") << "sync" << 2 << false;
}

void TestProject::readStraightIn()
{
    QFETCH(QString, made);
    QFETCH(int, threads);
    QFETCH(bool, inPieces);
    ChartData doc;
    fillDocument(doc, 3, 70000, true);
    // This slot lies far beyond the 70000 samples in use, so the comparison fails if a reader
    // stops at count or loses the end of a block. The value set in the next line does the same for
    // a line buffer.
    doc.stateLog->code[kMaxSamples - 1] = 9; // the last byte of the last big block
    doc.lineData[2]->value[kMaxSamples - 1] = 1.5;
    QByteArray bytes;
    ProjectFile::WriteOptions options;
    if (made == QLatin1String("written 64"))
        options.pieces = 64;
    options.compress = made != QLatin1String("stored");
    // Covers both written rows and the stored one, made by the program's own writer. The other
    // rows take the older writer's inner stream and differ in how zlib packed it.
    if (made.startsWith(QLatin1String("written")) || made == QLatin1String("stored")) {
        bytes = writtenProject(doc, options);
    } else {
        const QByteArray inner = oldInner(doc, 3, true);
        bytes = oldFile(ProjectFile::kHeaderV14,
            made == QLatin1String("full")       ? zlibBlock(inner, Z_FULL_FLUSH, 100000)
                : made == QLatin1String("sync") ? zlibBlock(inner, Z_SYNC_FLUSH, 1 << 20)
                                                : qCompress(inner, 9));
    }
    ChartData into;
    // Taken for the addresses of the empty document's line buffers.
    const DocumentImage before(into);
    QBuffer in(&bytes);
    QVERIFY(in.open(QIODevice::ReadOnly));
    FixedAnswerHost host;
    ProjectFile::ReadBuffers buffers;
    buffers.threads = threads;
    QVERIFY(ProjectFile::read(in, into, host, nullptr, &buffers).ok());
    // The address tells which way was taken: a changed one means that a spare buffer was filled
    // and put in place, the same one that the stream was inflated whole and copied.
    QCOMPARE(into.lineData[0] != before.at[0], inPieces);
    for (int i = 0; i < kLineCount; ++i)
        QVERIFY2(std::memcmp(into.lineData[i], doc.lineData[i], sizeof(LineData)) == 0,
            qPrintable(QStringLiteral("line %1").arg(i)));
    QCOMPARE(std::memcmp(into.stateLog, doc.stateLog, sizeof(StateLog)), 0);
    QCOMPARE(std::memcmp(into.parameters, doc.parameters, sizeof(ParameterBlock)), 0);
    QCOMPARE(into.setup.lineCount, 3);
    QCOMPARE(into.setup.rangeSamples, 70000);
}

// A file that fails, wherever it fails, leaves the open document as it was,
// down to the address of every buffer; the next good file reads as ever.
void TestProject::failedReadKeepsDocument_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("damage");
    // Three kinds of stream with six kinds of damage make 18 rows. Stored and compressed pieces
    // and a single zlib stream are read in different ways, and each has to give up without a
    // trace.
    for (const char *made : { "written", "stored", "old" }) {
        for (const char *damage : { "cut in line 2", "bits flipped in line 2", "bad checksum",
                 "last line's count 262145", "state count -1", "short file" })
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(made, damage))) << made << damage;
    }
}

void TestProject::failedReadKeepsDocument()
{
    QFETCH(QString, made);
    QFETCH(QString, damage);
    FixedAnswerHost host;
    // The document gets its content through a read and not from fillDocument, so it is in the
    // state a user's open project has. It has four lines, one more than the damaged file.
    ChartData open;
    {
        ChartData first;
        fillDocument(first, 4, 9000, true);
        QByteArray bytes = writtenProject(first);
        QBuffer in(&bytes);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QVERIFY(ProjectFile::read(in, open, host).ok());
    }
    const DocumentImage before(open);

    ChartData other;
    fillDocument(other, 3, 200000, true);
    // A different mark in each line, 100, 101 and 102, shows afterwards whether each line's data
    // went to its own place.
    for (int i = 0; i < 3; ++i)
        other.lineData[i]->value[5] = 100 + i;
    // One more than a buffer holds, and in the last line, so the lines before it have been read by
    // the time this count is seen or could be.
    if (damage == QLatin1String("last line's count 262145"))
        other.lineData[2]->count = kMaxSamples + 1;
    if (damage == QLatin1String("state count -1"))
        other.stateLog->count = -1;
    ProjectFile::WriteOptions options;
    options.compress = made != QLatin1String("stored");
    // "old": one zlib stream, as the older writer made them (at a faster level).
    const QByteArray oldInnerStream = oldInner(other, 3, true);
    // A step as long as the stream means a single deflate call, so there is no flush anywhere and
    // no point at which the reader could split it.
    QByteArray file = made == QLatin1String("old")
        ? oldFile(ProjectFile::kHeaderV14, zlibBlock(oldInnerStream, Z_NO_FLUSH, oldInnerStream.size(), 1))
        : writtenProject(other, options);
    // The writer itself must accept the spoiled counts, or the test would read an empty file and
    // prove nothing.
    QVERIFY(!file.isEmpty());
    const int stream = 59 + 4; // the zlib stream within the file
    if (damage == QLatin1String("cut in line 2")) {
        // Cut at about two thirds, the block's length told as cut: the stream
        // ends within the third line.
        file.truncate(stream + (file.size() - stream) * 2 / 3);
        // With the block length corrected the frame is in order again, and it is the zlib stream
        // alone that ends too soon. The short file below is the opposite: its frame promises one
        // byte more than there is.
        qToBigEndian<quint32>(quint32(file.size() - 59), file.data() + 55);
    } else if (damage == QLatin1String("bits flipped in line 2")) {
        for (int k = 0; k < 64; ++k)
            file.data()[stream + (file.size() - stream) * 2 / 3 + k] ^= char(0x5a);
    } else if (damage == QLatin1String("bad checksum")) {
        // The file ends with the zlib checksum. Changing one bit there leaves the data itself
        // readable, so the error shows after everything has been inflated.
        file[file.size() - 1] = char(file.back() ^ 1);
    } else if (damage == QLatin1String("short file")) {
        file.truncate(file.size() - 1);
    }
    QBuffer in(&file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    ProjectFile::ReadBuffers buffers; // the lines side by side where the file allows
    buffers.threads = 2;
    const TaskResult r = ProjectFile::read(in, open, host, nullptr, &buffers);
    QCOMPARE(r.kind, TaskResult::Warning);
    QCOMPARE(r.message, QStringLiteral("Error in Trendolyx project!"));
    QVERIFY(DocumentImage(open) == before);

    // The document still takes a good file, whole.
    other.lineData[2]->count = 200000;
    other.stateLog->count = 200000;
    QByteArray good = writtenProject(other);
    QBuffer again(&good);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QVERIFY(ProjectFile::read(again, open, host).ok());
    QCOMPARE(open.setup.lineCount, 3);
    QCOMPARE(open.lineData[2]->value[5], 102.0);
    // The open document had 9000 samples in a fourth line. The new file has three lines, so the
    // fourth must have been emptied and not left over.
    QCOMPARE(open.lineData[3]->count, 0);
    QCOMPARE(std::memcmp(open.lineData[1], other.lineData[1], sizeof(LineData)), 0);
}

void TestProject::olderWriter_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("expected"); // state codes 0..6 and the last slot
    // The codes are signed bytes. In a V1.3 file those above 9 move up by one: 0x0a becomes 0x0b
    // and 0x0c becomes 0x0d, while 0x05 and 0x09 stay. 0x7f is 127 and wraps to 0x80; 0x80 and
    // 0xff are negative, so they are not above 9 and stay.
    const QByteArray codes("\x05\x0a\x0c\x09\x7f\x80\xff\x0a", 8);
    QTest::newRow("V1.3 codes above 9 move up")
        << QByteArray(ProjectFile::kHeaderV13) << QByteArray("\x05\x0b\x0d\x09\x80\x80\xff\x0b", 8);
    QTest::newRow("V1.4 codes stay") << QByteArray(ProjectFile::kHeaderV14) << codes;
}

void TestProject::olderWriter()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, expected);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("old.gpx"));
    ChartData d;
    fillDocument(d, 1, 7, true);
    std::memcpy(d.stateLog->code, "\x05\x0a\x0c\x09\x7f\x80\xff", 7);
    // The log counts 7 states, so this slot is not in use. It is converted all the same, 10 to 11
    // for V1.3, which shows that the conversion covers the whole array.
    d.stateLog->code[kMaxSamples - 1] = 10;
    QVERIFY(writeFile(path, oldProject(d, header.constData())));

    auto doc = newDocument(tmp.path());
    ScriptedDialogs dialogs;
    QVERIFY(doc->openProject(&path));
    const QByteArray got = raw(doc->stateLog->code, 7) + char(doc->stateLog->code[kMaxSamples - 1]);
    QCOMPARE(got.toHex(), expected.toHex());
    QCOMPARE(doc->stateLog->count, 7);
    QCOMPARE(doc->parameters->minHumidityIn, 55.0);
    QVERIFY(doc->dryMateCheck->isChecked());
    QCOMPARE(std::memcmp(doc->lineData[0], d.lineData[0], sizeof(LineData)), 0);
}

void TestProject::refusedFiles_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    const QString noProject = QStringLiteral("File is no Trendolyx project!");
    const QString bad = QStringLiteral("Error in Trendolyx project!");
    const auto v14 = ProjectFile::kHeaderV14;
    const int warning = Shown::Warning;

    ChartData d;
    fillDocument(d, 1, 100, true);
    const QByteArray good = qCompress(oldInner(d, 1, true), 9);
    const QByteArray goodFile = oldFile(v14, good);
    // Builds a file that is sound as a frame and as a zlib stream and wrong in its content only.
    // `change` spoils a fresh document, while blocks and dm say what is really written, whatever
    // the record claims.
    const auto inner = [&](auto change, int blocks = 1, bool dm = true) {
        ChartData c;
        fillDocument(c, 1, 100, true);
        change(c);
        return oldFile(v14, qCompress(oldInner(c, blocks, dm), 9));
    };

    // A file that cannot be read at all is told as an error; the rows after it, where the content
    // is at fault, are told as warnings.
    QTest::newRow("missing file") << false << QByteArray() << int(Shown::Critical)
                                  << QStringLiteral("Error reading file!");
    QTest::newRow("empty file") << true << QByteArray() << warning << noProject;
    QTest::newRow("foreign first block")
        << true << oldFile("Some other program's data", good) << warning << noProject;
    // A length of 0xffffffff is how QDataStream writes a null byte array, so this is a first block
    // without content and not one of 4 GiB.
    QTest::newRow("null first block") << true << QByteArray(4, '\xff') << warning << noProject;
    // 55 bytes are exactly the header with its length. The header is accepted, so the message is
    // that of a damaged project and no longer that of a foreign file.
    QTest::newRow("header only") << true << goodFile.left(55) << warning << bad;
    QTest::newRow("truncated") << true << goodFile.left(goodFile.size() / 2) << warning << bad;
    QTest::newRow("empty compressed block") << true << oldFile(v14, QByteArray()) << warning << bad;
    QByteArray damaged = good;
    // These bytes lie behind the claimed size and the start of the zlib stream, so both are still
    // in order and the damage is in the compressed data.
    for (int i = 40; i < 60; ++i)
        damaged[i] = char(damaged[i] ^ 0x5a);
    QTest::newRow("bad zlib data") << true << oldFile(v14, damaged) << warning << bad;
    QByteArray badSum = good;
    badSum[badSum.size() - 1] = char(badSum[badSum.size() - 1] ^ 1);
    QTest::newRow("bad checksum") << true << oldFile(v14, badSum) << warning << bad;
    const quint32 claim = qFromBigEndian<quint32>(good.constData());
    // The claim is off by one byte either way while the stream is intact, so a reader that takes
    // the claim for granted without comparing it with what was inflated would let these two rows
    // pass.
    QTest::newRow("claimed length one too long")
        << true << oldFile(v14, setClaim(good, claim + 1)) << warning << bad;
    QTest::newRow("claimed length one too short")
        << true << oldFile(v14, setClaim(good, claim - 1)) << warning << bad;
    QTest::newRow("huge claimed length")
        << true << oldFile(v14, setClaim(good, 0xfffffff0u)) << warning << bad;
    QTest::newRow("17 lines") << true << inner([](ChartData &c) { c.setup.lineCount = 17; }) << warning
                              << bad;
    QTest::newRow("-1 lines") << true << inner([](ChartData &c) { c.setup.lineCount = -1; }, 0) << warning
                              << bad;
    // The buffers have 262144 slots, so this is the first count that does not fit. The state log
    // has the same limit.
    QTest::newRow("line count 262145")
        << true << inner([](ChartData &c) { c.lineData[0]->count = 262145; }) << warning << bad;
    QTest::newRow("line count -1") << true << inner([](ChartData &c) { c.lineData[0]->count = -1; })
                                   << warning << bad;
    QTest::newRow("state count 262145")
        << true << inner([](ChartData &c) { c.stateLog->count = 262145; }) << warning << bad;
    // The record announces two lines and the stream has a block for one. The next row does the
    // same with the dryMate blocks.
    QTest::newRow("line block missing")
        << true << inner([](ChartData &c) { c.setup.lineCount = 2; }) << warning << bad;
    QTest::newRow("dryMate blocks missing") << true << inner([](ChartData &) {}, 1, false) << warning << bad;

    QByteArray shortRecord;
    {
        QDataStream s(&shortRecord, QIODevice::WriteOnly);
        // One byte less than the record has. The length prefix says 2047 too, so the stream agrees
        // with itself and just the size is wrong.
        s << raw(&d.setup, 2047);
    }
    QTest::newRow("record of 2047 bytes")
        << true << oldFile(v14, qCompress(shortRecord, 9)) << warning << bad;
    QByteArray shortLine = oldInner(d, 0, false);
    {
        // Append continues behind the record that is already in the array, so the short block
        // stands where the first line is expected.
        QDataStream s(&shortLine, QIODevice::Append);
        s << raw(d.lineData[0], sizeof(LineData) - 1);
    }
    QTest::newRow("line block one byte short")
        << true << oldFile(v14, qCompress(shortLine, 9)) << warning << bad;
}

void TestProject::refusedFiles()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("p.gpx"));
    if (exists)
        QVERIFY(writeFile(path, bytes));
    auto doc = newDocument(tmp.path());
    ScriptedDialogs dialogs;
    QSignalSpy changed(doc.get(), &TXChartClass::m_projectFileChanged);

    // Exactly one message appears, and since the open failed, the document has no project name,
    // sends no signal and leaves no wait cursor behind.
    QVERIFY(!doc->openProject(&path));
    QCOMPARE(dialogs.script.shown.size(), 1);
    QCOMPARE(int(dialogs.script.shown[0].kind), kind);
    QCOMPARE(dialogs.script.shown[0].title, QStringLiteral("Trendolyx Error"));
    QCOMPARE(dialogs.script.shown[0].text, message);
    QCOMPARE(changed.size(), 0);
    QVERIFY(doc->m_projectFile.isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator calls these for every block (GCC ships no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void *, size_t), void (*freeHook)(const volatile void *));
// Hooks cannot be removed again: installed once, they record while asked to.
static bool s_recordBlocks = false;
// The largest single block asked for since the test last set it to 0. It is meaningful only for
// the time recording is switched on.
static size_t s_largestBlock = 0;
// Runs inside the allocator, so it must not allocate anything itself; it does no more than compare
// and store a number.
static void recordBlock(const volatile void *, size_t size)
{
    if (s_recordBlocks)
        s_largestBlock = size > s_largestBlock ? size : s_largestBlock;
}
// The sanitizer takes the two hooks as a pair; freed blocks do not matter here.
static void forgetBlock(const volatile void *) { }
#endif

void TestProject::hugeClaimAllocatesNothing_data()
{
    QTest::addColumn<quint32>("claim");
    QTest::newRow("4 GiB") << 0xfffffff0u;
    // A size that a real project can have, so an upper limit on the claim would let it pass. The
    // few bytes that come with it must still not lead to a block of that size.
    QTest::newRow("a full project's size from a few bytes") << quint32(ProjectFile::innerSize(16, true));
}

void TestProject::hugeClaimAllocatesNothing()
{
    QFETCH(quint32, claim);
    ChartData d;
    fillDocument(d, 1, 10, false);
    QByteArray bytes = oldFile(ProjectFile::kHeaderV14, setClaim(qCompress(oldInner(d, 1, false), 9), claim));
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // Made before memory is measured or limited, so the document's own large buffers do not count
    // against the read.
    ChartData into;
    FixedAnswerHost host;

#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves far more address space than any limit would
    // allow; its allocator tells the size of every block instead.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(recordBlock, forgetBlock) != 0;
    QVERIFY(installed);
    s_largestBlock = 0;
    s_recordBlocks = true;
    const TaskResult r = ProjectFile::read(buffer, into, host);
    s_recordBlocks = false;
    // The bound is 32 MiB, or 33554432 bytes. A full project needs more than 16 * 4194312 =
    // 67108992 bytes, so even the smaller of the two claims would show.
    QVERIFY2(s_largestBlock < (32u << 20), qPrintable(QString::number(s_largestBlock)));
#else
    // Room for the file and a few small allocations, not for the claimed size.
    QFile status(QStringLiteral("/proc/self/statm"));
    QVERIFY(status.open(QIODevice::ReadOnly));
    // The first number in statm is the size of the whole address space in pages, which is what
    // RLIMIT_AS limits.
    const rlim_t pages = status.readAll().split(' ').value(0).toULongLong();
    rlimit old;
    QCOMPARE(getrlimit(RLIMIT_AS, &old), 0);
    rlimit limited = old;
    // Today's size plus 32 MiB. Only the soft limit is lowered, so the old one can be set again
    // without special rights.
    limited.rlim_cur = pages * rlim_t(sysconf(_SC_PAGESIZE)) + (32u << 20);
    QCOMPARE(setrlimit(RLIMIT_AS, &limited), 0);
    const TaskResult r = ProjectFile::read(buffer, into, host);
    // Lifted before any check, since a failing check returns at once and the following tests need
    // their memory.
    setrlimit(RLIMIT_AS, &old);
#endif

    QCOMPARE(r.kind, TaskResult::Warning);
    QCOMPARE(r.message, QStringLiteral("Error in Trendolyx project!"));
}

// Buffers kept across reads, as a batch or the fuzz target keeps them, grow,
// shrink and survive a refused file, and every read fills the document exactly
// as a read with fresh buffers does.
void TestProject::reusedBuffersReadAlike()
{
    FixedAnswerHost host;
    // A V1.4 file comes from the program's writer and one with another header from the older
    // writer's form, so both ways of reading use the same buffers in turn.
    auto project = [&host](int lines, int count, bool dryMate, const char *header) {
        ChartData d;
        fillDocument(d, lines, count, dryMate);
        if (header != ProjectFile::kHeaderV14)
            return oldProject(d, header);
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        ProjectFile::write(out, d, host);
        return bytes;
    };
    QByteArray badSum = project(2, 300, false, ProjectFile::kHeaderV14);
    badSum[badSum.size() - 1] = char(badSum.back() ^ 1);
    // The order makes the buffers grow, shrink, meet two files that are refused, grow beyond their
    // first size and then serve a project without lines.
    const QVector<QByteArray> files { project(3, 5000, true, ProjectFile::kHeaderV13),
        project(1, 100, false, ProjectFile::kHeaderV14), badSum, QByteArray("short"),
        project(4, 20000, true, ProjectFile::kHeaderV14), project(0, 0, false, ProjectFile::kHeaderV14),
        project(2, 300, false, ProjectFile::kHeaderV14) };

    ChartData reused, fresh;
    ProjectFile::ReadBuffers buffers;
    for (int f = 0; f < files.size(); ++f) {
        QByteArray bytes = files[f];
        QBuffer a(&bytes), b(&bytes);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const TaskResult withBuffers = ProjectFile::read(a, reused, host, nullptr, &buffers);
        const TaskResult plain = ProjectFile::read(b, fresh, host);
        QCOMPARE(withBuffers.kind, plain.kind);
        QCOMPARE(withBuffers.message, plain.message);
        // Files 2 and 3, the bad checksum and the five stray bytes, are refused. Both documents
        // then still hold file 1, so the comparison below is as valid for them as for the rest.
        QCOMPARE(withBuffers.ok(), f != 2 && f != 3);
        QCOMPARE(
            raw(&reused.setup, sizeof(ChartSetup)).toHex(), raw(&fresh.setup, sizeof(ChartSetup)).toHex());
        for (int i = 0; i < kLineCount; ++i)
            QVERIFY2(std::memcmp(reused.lineData[i], fresh.lineData[i], sizeof(LineData)) == 0,
                qPrintable(QStringLiteral("file %1, line %2").arg(f).arg(i)));
        QCOMPARE(std::memcmp(reused.stateLog, fresh.stateLog, sizeof(StateLog)), 0);
        QCOMPARE(std::memcmp(reused.parameters, fresh.parameters, sizeof(ParameterBlock)), 0);
    }
}

void TestProject::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("name"); // relative to the folder
    QTest::addColumn<QString>("how");
    QTest::newRow("folder is a regular file") << "file/a.gpx"
                                              << "";
    QTest::newRow("folder not writable, no project there yet") << "ro/a.gpx"
                                                               << "read-only";
    QTest::newRow("disk full while writing") << "a.gpx"
                                             << "file size limit";
}

void TestProject::failedSaveKeepsOldFile()
{
    QFETCH(QString, name);
    QFETCH(QString, how);
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("file")), "not a folder"));
    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("ro")));
    const QString path = tmp.filePath(name);
    const QString folder = QFileInfo(path).path();

    // The previous project and its backup.
    QByteArray oldProjectBytes, oldBackup("an older backup");
    // (A project already in a read-only folder is written in place.)
    if (QFileInfo(folder).isDir() && how != QLatin1String("read-only")) {
        ChartData previous;
        fillDocument(previous, 0, 0, false);
        oldProjectBytes = oldProject(previous);
        QVERIFY(writeFile(path, oldProjectBytes));
        QVERIFY(writeFile(ProjectFile::backupName(path), oldBackup));
    }
    const QStringList before = listing(folder);

    auto doc = newDocument(tmp.path());
    fillDocument(*doc, 1, kMaxSamples, false); // a block far above the limit below
    doc->m_projectFile = path;
    ScriptedDialogs dialogs;
    QSignalSpy changed(doc.get(), &TXChartClass::m_projectFileChanged);

    // Root writes anywhere: as root the save runs with the rights of an unprivileged
    // user, who reaches the folder but may not write in it.
    const bool dropRights = how == QLatin1String("read-only") && geteuid() == 0;
    if (how == QLatin1String("read-only")) {
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        // QTemporaryDir makes a folder that just its owner may enter. It is opened for reading and
        // entering, so an unprivileged user fails at the inner folder and not already here.
        QVERIFY(QFile::setPermissions(tmp.path(), readOnly | QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(folder, readOnly));
    }
    // Root's rights come back after the save, also when a check returns early.
    struct Rights {
        bool dropped = false;
        void regain()
        {
            // The user comes back first, because it takes root's rights to change the group again.
            // This works since only the effective ids were changed. Running the remaining tests
            // with the wrong rights would falsify them, so a failure ends the program.
            if (dropped && (seteuid(0) != 0 || setegid(0) != 0))
                qFatal("cannot return to root's rights");
            dropped = false;
        }
        ~Rights() { regain(); }
    } rights;
    if (dropRights) {
        const uid_t nobody = 65534;
        // Set before the ids change, so that a drop that succeeded halfway is undone as well.
        rights.dropped = true;
        QVERIFY(setegid(nobody) == 0 && seteuid(nobody) == 0);
    }
    if (how == QLatin1String("read-only"))
        QVERIFY2(
            !QFile(folder + QStringLiteral("/probe")).open(QIODevice::WriteOnly), "the folder is writable");
    rlimit oldLimit;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing us
    if (how == QLatin1String("file size limit")) {
        rlimit limited = oldLimit;
        // 64 KiB, far less than the project needs, so the write fails part of the way through as
        // it would on a full disk. Only the soft limit is changed, so it can be raised again.
        limited.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    // The result is kept and checked later: rights, limit, signal handler and folder mode must all
    // be restored first, since a failing check leaves the function.
    const bool saved = doc->s_saveProject();
    rights.regain();
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!saved);
    QCOMPARE(dialogs.script.shown.size(), 1);
    QCOMPARE(dialogs.script.shown[0].kind, Shown::Critical);
    QCOMPARE(dialogs.script.shown[0].text, QStringLiteral("Error while writing file!"));
    QCOMPARE(changed.size(), 0);
    // The name stays, so a second attempt after the cause is gone goes to the same file without a
    // question.
    QCOMPARE(doc->m_projectFile, path);
    QVERIFY(!QApplication::overrideCursor());
    if (!oldProjectBytes.isEmpty()) {
        QCOMPARE(readAll(path), oldProjectBytes);
        // The backup is either untouched or a copy of the previous project.
        const QByteArray backup = readAll(ProjectFile::backupName(path));
        QVERIFY(backup == oldBackup || backup == oldProjectBytes);
        QCOMPARE(listing(folder), before); // no temporary file left
    }
}

void TestProject::saveAsWithoutResultKeepsName_data()
{
    QTest::addColumn<QStringList>("answers"); // relative to the folder
    QTest::addColumn<bool>("result");
    QTest::newRow("writing fails") << QStringList { "file/x.gpx" } << false;
    // The name x.txt has another extension, so Save As asks again, and with no answer left this
    // second question is cancelled. That counts as true, though nothing is written.
    QTest::newRow("second name dialog cancelled") << QStringList { "x.txt" } << true;
}

// A Save As that wrote nothing leaves the project under its old name and
// folder, so the next Save writes there again without asking.
void TestProject::saveAsWithoutResultKeepsName()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, result);
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("file")), "not a folder"));
    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("old")));
    const QString old = tmp.filePath(QStringLiteral("old/c.gpx"));
    auto doc = newDocument(tmp.path());
    fillDocument(*doc, 1, 10, false);
    ScriptedDialogs dialogs;
    dialogs.script.fileNames << old;
    QVERIFY(doc->s_saveProjectAs());
    const QString oldDir = doc->m_projectDir;
    QCOMPARE(oldDir, tmp.filePath(QStringLiteral("old")));

    // Set up after the first, successful Save As, so it counts signals of the second one alone.
    QSignalSpy changed(doc.get(), &TXChartClass::m_projectFileChanged);
    for (const QString &a : answers)
        dialogs.script.fileNames << tmp.filePath(a);
    QCOMPARE(doc->s_saveProjectAs(), result);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(doc->m_projectFile, old);
    QCOMPARE(doc->m_projectDir, oldDir);

    const int asked = dialogs.script.shown.size();
    // With the old file removed, its being there after the save proves that the save really wrote
    // to the old name.
    QFile::remove(old);
    QVERIFY(doc->s_saveProject());
    QCOMPARE(dialogs.script.shown.size(), asked);
    QVERIFY(QFileInfo::exists(old));
}

// A project file the user may write, in a folder he may not: saved in place.
// Root writes anywhere, so as root the save runs as an unprivileged user.
void TestProject::writableFileInLockedFolder()
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("locked"));
    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("locked")));
    const QString path = folder + QStringLiteral("/a.gpx");
    ChartData previous;
    fillDocument(previous, 0, 0, false);
    QVERIFY(writeFile(path, oldProject(previous)));
    auto doc = newDocument(tmp.path());
    fillDocument(*doc, 2, 500, false);
    FixedAnswerHost host;

    const bool asRoot = geteuid() == 0;
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    bool saved = false;
    if (asRoot) {
        const uid_t nobody = 65534;
        // The folders are root's and closed to others; the file is everyone's.
        QVERIFY(QFile::setPermissions(tmp.path(), all));
        QVERIFY(QFile::setPermissions(folder, all));
        QVERIFY(QFile::setPermissions(path, all | QFile::WriteGroup | QFile::WriteOther));
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const bool dropped = setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
            // The probe confirms that the folder takes no new file from this user. Without it a
            // wrong setup would let the save pass by the ordinary way. The child answers 0 for
            // saved, 1 for refused and 2 when the conditions were not met.
            const bool locked
                = dropped && !QFile(folder + QStringLiteral("/probe")).open(QIODevice::WriteOnly);
            _exit(!locked ? 2 : ProjectFile::save(path, *doc, host).ok() ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QVERIFY2(WEXITSTATUS(status) != 2, "could not run the save as an unprivileged user");
        saved = WEXITSTATUS(status) == 0;
    } else {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        saved = ProjectFile::save(path, *doc, host).ok();
        // The folder must be writable again, or QTemporaryDir could not remove what is in it.
        QFile::setPermissions(folder, all);
    }
    QVERIFY(saved);
    auto reopened = newDocument(tmp.path());
    QVERIFY(ProjectFile::load(path, *reopened, host).ok());
    QCOMPARE(reopened->setup.lineCount, 2);
    QCOMPARE(std::memcmp(reopened->lineData[1], doc->lineData[1], sizeof(LineData)), 0);
    QCOMPARE(listing(folder), QStringList { "a.gpx" }); // no temporary file, no backup
}

// Each I/O step of a save fails in turn: before the project's rename the folder
// holds the old project whole, after it the new one; the backup is the older
// backup or the previous project; nothing else in the folder changes; a failure
// of the project's own steps is told, one of the backup's is not.
void TestProject::everyFailingStepKeepsProject()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("a.gpx"));
    const QString backup = tmp.filePath(QStringLiteral("a.bak"));
    ChartData previous;
    fillDocument(previous, 1, 10, false);
    const QByteArray oldBytes = oldProject(previous), oldBackup("an older backup");
    auto doc = newDocument(tmp.path());
    fillDocument(*doc, 2, 3000, false);
    // Brings the three files back to their first content, so each round starts from the same
    // folder whatever the round before it left.
    const auto reset = [&] {
        QVERIFY(writeFile(path, oldBytes));
        QVERIFY(writeFile(backup, oldBackup));
        QVERIFY(writeFile(tmp.filePath(QStringLiteral("other.txt")), "mine"));
    };
    reset();
    const QStringList before = listing(tmp.path());

    struct Call {
        SafeFile::Step step;
        QString path;
    };
    QList<Call> calls;
    // First a save in which the hook answers 0, which lets each step go ahead, and notes what was
    // asked. This gives the list of steps to fail one after the other.
    SafeFile::setFaultHook([&](SafeFile::Step step, const QString &p) {
        calls.append({ step, p });
        return 0;
    });
    doc->m_projectFile = path;
    QVERIFY(doc->s_saveProject());
    const QByteArray newContent = savedContent(path);
    QVERIFY(!newContent.isEmpty());
    // A copy, because the hook goes on adding to the other list for as long as it is set.
    const QList<Call> all = calls;
    QVERIFY(all.size()
        >= 14); // check, two creates, writes, syncs, closes, renames, folder syncs, the copy's reads

    using S = SafeFile::Step;
    const QString backupPrefix = SafeFile::temporaryPrefix(backup);
    for (int failing = 0; failing < all.size(); ++failing) {
        const Call &c = all[failing];
        // The backup is a copy of the project, so opening and reading the source belong to it,
        // though the path is the project's. Its temporary file is known by the prefix of its name.
        const bool ofBackup = c.step == S::OpenSource || c.step == S::ReadSource || c.path == backup
            || c.path.startsWith(backupPrefix);
        const QString what = QStringLiteral("step %1 (%2 of %3)").arg(failing).arg(int(c.step)).arg(c.path);
        reset();
        int seen = 0;
        // Fails the step with the number of this round and lets the others pass. This rests on
        // every save taking the same steps in the same order as the first.
        SafeFile::setFaultHook([&](SafeFile::Step, const QString &) { return seen++ == failing ? EIO : 0; });
        ScriptedDialogs dialogs;
        const bool saved = doc->s_saveProject();
        // Taken out before the end of the round, since the hook refers to `seen`, which ends with
        // it.
        SafeFile::setFaultHook(nullptr);

        // The new project is in place in two cases: a step of the backup failed, which does not
        // stop the save, or the folder could not be synced, which comes after the rename. The
        // second is still told as an error, as the comparison with `ofBackup` in the next line
        // shows.
        const bool renamed = ofBackup || c.step == S::SyncFolder;
        QVERIFY2(saved == ofBackup, qPrintable(what));
        QCOMPARE(dialogs.texts(), ofBackup ? QStringList() : QStringList { "Error while writing file!" });
        if (renamed)
            QVERIFY2(savedContent(path) == newContent, qPrintable(what));
        else
            QVERIFY2(readAll(path) == oldBytes, qPrintable(what));
        const QByteArray nowBackup = readAll(backup);
        QVERIFY2(nowBackup == oldBackup || nowBackup == oldBytes, qPrintable(what));
        QCOMPARE(listing(tmp.path()), before);
        QCOMPARE(readAll(tmp.filePath(QStringLiteral("other.txt"))), QByteArray("mine"));
    }
}

void TestProject::temporaryFilesAreOurs_data()
{
    QTest::addColumn<QString>("plant"); // beside a.gpx
    QTest::addColumn<QString>("how"); // file, link, held
    QTest::addColumn<bool>("kept");
    QTest::newRow("user's own a.gpx.tmp") << "a.gpx.tmp"
                                          << "file" << true;
    QTest::newRow("user's own a.bak.tmp") << "a.bak.tmp"
                                          << "file" << true;
    QTest::newRow("link at the old temporary name") << "a.gpx.tmp"
                                                    << "link" << true;
    // The name has the form of a temporary file, but a save does not make links, so this one must
    // be someone else's and stays.
    QTest::newRow("link in our naming") << ".a.gpx.trendolyx-abcdefgh"
                                        << "link" << true;
    QTest::newRow("leftover of a killed save") << ".a.gpx.trendolyx-abcdefgh"
                                               << "file" << false;
    QTest::newRow("leftover of the backup") << ".a.bak.trendolyx-abcdefgh"
                                            << "file" << false;
    // The same name as the leftover above, but locked: the lock is what tells a running save from
    // one that was killed.
    QTest::newRow("file of a save still running") << ".a.gpx.trendolyx-abcdefgh"
                                                  << "held" << true;
    // Seven characters at the end instead of eight, so the name does not have the form a save
    // gives and the file is left alone.
    QTest::newRow("not quite our naming") << ".a.gpx.trendolyx-abcdefg"
                                          << "file" << true;
}

// What a save removes is its own: files and links the user made, whatever their
// names, stay as they are, and a link is never written through.
void TestProject::temporaryFilesAreOurs()
{
    QFETCH(QString, plant);
    QFETCH(QString, how);
    QFETCH(bool, kept);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("a.gpx"));
    const QString planted = tmp.filePath(plant);
    const QString victim = tmp.filePath(QStringLiteral("victim"));
    QVERIFY(writeFile(victim, "precious"));
    ChartData previous;
    fillDocument(previous, 1, 10, false);
    QVERIFY(writeFile(path, oldProject(previous)));
    if (how == QLatin1String("link"))
        QVERIFY(QFile::link(victim, planted));
    else
        QVERIFY(writeFile(planted, "user data"));
    // Declared outside the block because the lock lasts as long as the file is open: it has to be
    // held through both saves.
    QFile held(planted);
    if (how == QLatin1String("held")) {
        QVERIFY(held.open(QIODevice::ReadOnly));
        QCOMPARE(flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    }

    auto doc = newDocument(tmp.path());
    fillDocument(*doc, 1, 100, false);
    FixedAnswerHost host;
    // The second save meets the files the first one left, the backup among them, so cleaning up is
    // tried both with and without an existing backup.
    for (int round = 0; round < 2; ++round)
        QVERIFY(ProjectFile::save(path, *doc, host).ok());

    QCOMPARE(readAll(victim), QByteArray("precious"));
    QCOMPARE(QFileInfo(planted).isSymLink(), how == QLatin1String("link"));
    QStringList expected { "a.bak", "a.gpx", "victim" };
    if (kept) {
        expected << plant;
        if (how != QLatin1String("link"))
            QCOMPARE(readAll(planted), QByteArray("user data"));
    }
    // The planted name falls at a different place among the others from row to row, and listing
    // gives them in order.
    expected.sort();
    QCOMPARE(listing(tmp.path()), expected);
    auto reopened = newDocument(tmp.path());
    QVERIFY(ProjectFile::load(path, *reopened, host).ok());
}

void TestProject::linkChains_data()
{
    QTest::addColumn<QStringList>("links"); // "name>target" in order, relative to the folder
    QTest::addColumn<QString>("project"); // the name saved
    QTest::addColumn<QString>("real"); // the file that must hold the project
    QTest::newRow("one link") << QStringList { "p.gpx>real/x.gpx" } << "p.gpx"
                              << "real/x.gpx";
    QTest::newRow("chain of two") << QStringList { "mid/l2.gpx>../real/x.gpx", "p.gpx>mid/l2.gpx" } << "p.gpx"
                                  << "real/x.gpx";
    // The @ is replaced by the temporary folder's path, which is not known yet while the table is
    // made.
    QTest::newRow("absolute link in a chain")
        << QStringList { "mid/l2.gpx>@/real/x.gpx", "p.gpx>mid/l2.gpx" } << "p.gpx"
        << "real/x.gpx";
    // "lnk/.." is the folder above lnk's target, not the folder lnk is in.
    QTest::newRow("dot-dot inside a linked folder")
        << QStringList { "lnk>deep/a/b", "p.gpx>lnk/../x.gpx" } << "p.gpx"
        << "deep/a/x.gpx";
    QTest::newRow("chain to a file not there yet")
        << QStringList { "mid/l2.gpx>../real/new.gpx", "p.gpx>mid/l2.gpx" } << "p.gpx"
        << "real/new.gpx";
    QTest::newRow("saved through a linked folder") << QStringList { "lnk>real" } << "lnk/x.gpx"
                                                   << "real/x.gpx";
}

// Saving through links writes the real file at the end of the whole chain and
// keeps every link a link.
void TestProject::linkChains()
{
    QFETCH(QStringList, links);
    QFETCH(QString, project);
    QFETCH(QString, real);
    QTemporaryDir tmp;
    QDir dir(tmp.path());
    for (const char *folder : { "real", "mid", "deep/a/b" })
        QVERIFY(dir.mkpath(QLatin1String(folder)));
    ChartData previous;
    fillDocument(previous, 1, 10, false);
    const QByteArray oldBytes = oldProject(previous);
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("real/x.gpx")), oldBytes));
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("deep/a/x.gpx")), oldBytes));
    // Shortening lnk/../x.gpx as text would lead to this file, although the system goes to the
    // folder above the target of lnk. It must keep its content.
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("x.gpx")), "decoy"));
    for (const QString &l : links) {
        const QString name = l.section(QLatin1Char('>'), 0, 0);
        QString target = l.section(QLatin1Char('>'), 1);
        target.replace(QLatin1Char('@'), tmp.path());
        // symlink stores the target exactly as the row has it, relative or not yet existing, and
        // reads it later from the folder the link is in. That is why the link in mid needs the
        // leading dots.
        QCOMPARE(
            symlink(QFile::encodeName(target).constData(), QFile::encodeName(tmp.filePath(name)).constData()),
            0);
    }
    auto doc = newDocument(tmp.path());
    fillDocument(*doc, 2, 100, false);
    FixedAnswerHost host;
    QVERIFY(ProjectFile::save(tmp.filePath(project), *doc, host).ok());

    auto reopened = newDocument(tmp.path());
    QVERIFY(ProjectFile::load(tmp.filePath(real), *reopened, host).ok());
    QCOMPARE(reopened->setup.lineCount, 2);
    for (const QString &l : links)
        QVERIFY2(QFileInfo(tmp.filePath(l.section(QLatin1Char('>'), 0, 0))).isSymLink(), qPrintable(l));
    QCOMPARE(readAll(tmp.filePath(QStringLiteral("x.gpx"))), QByteArray("decoy"));
    // Both projects made at the start must be unchanged unless the row names one as the real file.
    // For the row with new.gpx that means both.
    if (real != QLatin1String("real/x.gpx"))
        QCOMPARE(readAll(tmp.filePath(QStringLiteral("real/x.gpx"))), oldBytes);
    if (real != QLatin1String("deep/a/x.gpx"))
        QCOMPARE(readAll(tmp.filePath(QStringLiteral("deep/a/x.gpx"))), oldBytes);
}

// A project the user may not write is refused and left as it is, even in a
// folder he may write (where a rename could replace it).
void TestProject::readOnlyProjectRefused()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("a.gpx"));
    ChartData previous;
    fillDocument(previous, 1, 10, false);
    const QByteArray oldBytes = oldProject(previous);
    QVERIFY(writeFile(path, oldBytes));
    auto doc = newDocument(tmp.path());
    fillDocument(*doc, 1, 100, false);
    FixedAnswerHost host;
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path, readOnly));
    int status;
    if (geteuid() == 0) {
        // Root writes anything: the owner is nobody, who owns the folder too.
        QCOMPARE(chown(QFile::encodeName(tmp.path()).constData(), 65534, 65534), 0);
        QCOMPARE(chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        // The child can hand back no more than a number: 0 for saved, 1 for refused with the
        // expected message, 2 for any other message. The branch below uses the same numbers.
        status = asNobody([&] {
            const TaskResult r = ProjectFile::save(path, *doc, host);
            return r.ok() ? 0 : r.message == QLatin1String("Error while writing file!") ? 1 : 2;
        });
        QVERIFY2(status >= 0, "could not run the save as an unprivileged user");
    } else {
        const TaskResult r = ProjectFile::save(path, *doc, host);
        status = r.ok() ? 0 : r.message == QLatin1String("Error while writing file!") ? 1 : 2;
    }
    QCOMPARE(status, 1);
    QCOMPARE(readAll(path), oldBytes);
    // The mask leaves out the digit for the current user, which depends on who asks, and keeps
    // owner, group and others.
    QCOMPARE(QFileInfo(path).permissions() & 0x7077, readOnly);
    QCOMPARE(listing(tmp.path()), QStringList { "a.gpx" });
}

void TestProject::fullDiskKeepsProject_data()
{
    QTest::addColumn<QString>("options"); // of the file system
    QTest::addColumn<int>("fillers"); // files made after the project
    // Eight inodes are soon used up, so most of the 100 small files fail and none can be made for
    // the new project. The second row has inodes left but just 256 KiB of space.
    QTest::newRow("no file can be made") << "size=1m,nr_inodes=8" << 100;
    QTest::newRow("no room for the new project") << "size=256k,nr_inodes=64" << 0;
}

// A full disk refuses the save; the project stays, with no write in place.
// Needs a file system of its own, that is root.
void TestProject::fullDiskKeepsProject()
{
    QFETCH(QString, options);
    QFETCH(int, fillers);
    if (geteuid() != 0)
        QSKIP("mounting a small file system needs root");
    QTemporaryDir tmp;
    const QByteArray mountPoint = QFile::encodeName(tmp.path());
    if (mount("tmpfs", mountPoint.constData(), "tmpfs", 0, options.toLatin1().constData()) != 0)
        QSKIP("no tmpfs can be mounted here");
    // Declared after the temporary folder, so it is destroyed first: the small file system is gone
    // before QTemporaryDir removes the folder. MNT_DETACH unmounts it even if something there is
    // still in use.
    struct Unmount {
        QByteArray at;
        ~Unmount() { umount2(at.constData(), MNT_DETACH); }
    } unmount { mountPoint };
    const QString path = tmp.filePath(QStringLiteral("a.gpx"));
    ChartData previous;
    fillDocument(previous, 1, 10, false);
    const QByteArray oldBytes = oldProject(previous);
    QVERIFY(writeFile(path, oldBytes));
    // The result is ignored on purpose: the loop is meant to go on until no more files can be
    // made.
    for (int i = 0; i < fillers; ++i)
        writeFile(tmp.filePath(QStringLiteral("f%1").arg(i)), "x");
    const QStringList before = listing(tmp.path());

    auto doc = newDocument(tmp.path());
    fillDocument(*doc, 4, kMaxSamples, false); // far more than the room left
    ScriptedDialogs dialogs;
    doc->m_projectFile = path;
    QVERIFY(!doc->s_saveProject());
    QCOMPARE(dialogs.texts(), QStringList { "Error while writing file!" });
    QCOMPARE(readAll(path), oldBytes);
    QStringList after = listing(tmp.path());
    // The backup of the previous project may have fitted.
    if (readAll(tmp.filePath(QStringLiteral("a.bak"))) == oldBytes)
        after.removeOne(QStringLiteral("a.bak"));
    QCOMPARE(after, before);
}

void TestProject::mainWindowSaveAndReopen()
{
    QTemporaryDir tmp;
    const QString appDir = tmp.path();
    TrendolyxClass w(&appDir);
    ScriptedDialogs dialogs;
    w.s_newProject(true);
    TXChartClass *doc = w.document();
    QVERIFY(doc);
    fillDocument(*doc, 3, 2000, true); // as an import leaves it
    // fillDocument writes to the record and the buffers alone, so the check boxes and the chart
    // have to be brought up to date here, as after an import.
    doc->activateLines();
    doc->activateDryMate();
    doc->buildChart(doc, false);

    const QString path = tmp.filePath(QStringLiteral("cellar.gpx"));
    dialogs.script.fileNames << path;
    // Goes through the menu action and not the slot, so the connection between the two is tested
    // too.
    w.form()->actionSave->trigger();
    QCOMPARE(w.windowTitle(), projectTitle(path));
    QVERIFY(!w.isWindowModified());
    // A copy, because the document is gone once the project is closed; `doc` must not be used from
    // there until it is set again.
    const ChartSetup saved = doc->setup;

    QVERIFY(w.s_closeProject());
    QVERIFY(!w.document());
    // The list looks like a command line, with the program's name first, so this is the way of a
    // project named when the program is started.
    QString name = projectArgument({ QStringLiteral("Trendolyx"), path });
    w.s_openProject(&name);
    QCOMPARE(dialogs.script.shown.size(), 1); // the name asked when saving, nothing else
    doc = w.document();
    QVERIFY(doc);
    QCOMPARE(w.windowTitle(), projectTitle(path));
    QCOMPARE(raw(&doc->setup, sizeof saved).toHex(), raw(&saved, sizeof saved).toHex());
    ChartData expected;
    // Filling is repeatable, so a fresh record gives the samples that were saved.
    fillDocument(expected, 3, 2000, true);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(std::memcmp(doc->lineData[i], expected.lineData[i], sizeof(LineData)), 0);
    QCOMPARE(std::memcmp(doc->stateLog, expected.stateLog, sizeof(StateLog)), 0);
}

// A save keeps the file's mode, for projects and exports alike; the backup
// takes the project's mode, however readable an older backup was.
void TestProject::savedFileKeepsMode_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("olderBackup"); // its mode; -1: none
    QTest::newRow("project 0640") << "project" << 0640 << -1;
    QTest::newRow("project 0600, its first backup") << "project" << 0600 << -1;
    QTest::newRow("project 0600, older backup 0644") << "project" << 0600 << 0644;
    QTest::newRow("project 0664, older backup 0600") << "project" << 0664 << 0600;
    QTest::newRow("CSV export 0640") << "csv" << 0640 << -1;
    QTest::newRow("PNG export 0640") << "png" << 0640 << -1;
}

void TestProject::savedFileKeepsMode()
{
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QFETCH(int, olderBackup);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(exportName(kind));
    const QString backup = tmp.filePath(QStringLiteral("a.bak"));
    QVERIFY(writeFile(path, "previous"));
    // Set explicitly, since the mode a new file gets depends on the umask of whoever runs the
    // test.
    QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    if (olderBackup >= 0) {
        QVERIFY(writeFile(backup, "older"));
        QCOMPARE(chmod(QFile::encodeName(backup).constData(), mode_t(olderBackup)), 0);
    }
    auto doc = newDocument(tmp.path());
    fillDocument(*doc, 2, 100, false);
    QString message;
    QVERIFY2(saveAs(*doc, kind, path, &message), qPrintable(message));
    // The file held the 8 bytes of "previous", so more than 100 show that it was really written
    // anew and the mode is not that of an untouched file.
    QVERIFY(readAll(path).size() > 100);
    QCOMPARE(modeOf(path), mode);
    if (kind == QLatin1String("project")) {
        QCOMPARE(readAll(backup), QByteArray("previous"));
        // Equal to the project's mode in both directions: an older backup at 0644 is narrowed to
        // 0600, and one at 0600 is widened to 0664.
        QCOMPARE(modeOf(backup), mode);
    }
}

namespace
{

const uid_t kNobody = 65534;
const uid_t kOwner = 1000; // another user
const gid_t kShared = 5000; // a group both share

// A POSIX access ACL as the kernel stores it: owner rw, kOwner rw, group r,
// mask rw, others nothing.
QByteArray accessAcl()
{
    QByteArray acl;
    // An entry is 2 bytes of tag, 2 of permissions and 4 of id, so five of them behind the 4-byte
    // version make 44 bytes. The kernel wants them in ascending order of tag, and the id is -1
    // wherever the entry names no particular user.
    auto add = [&acl](quint16 tag, quint16 perm, quint32 id) {
        acl.append(reinterpret_cast<const char *>(&tag), 2);
        acl.append(reinterpret_cast<const char *>(&perm), 2);
        acl.append(reinterpret_cast<const char *>(&id), 4);
    };
    const quint32 version = 2;
    acl.append(reinterpret_cast<const char *>(&version), 4);
    add(0x01, 6, quint32(-1));
    add(0x02, 6, kOwner);
    add(0x04, 4, quint32(-1));
    add(0x10, 6, quint32(-1));
    add(0x20, 0, quint32(-1));
    return acl;
}

QByteArray attribute(const QString &path, const char *name)
{
    char value[256];
    // Reads the attribute of the name itself without following a link. A missing attribute and one
    // of more than 256 bytes both give an empty array; the ACL above, with its 44 bytes, fits.
    const ssize_t n = ::lgetxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return n < 0 ? QByteArray() : QByteArray(value, int(n));
}

struct stat statOf(const QString &path)
{
    struct stat st;
    // Cleared first, so a name that does not exist gives zeros instead of random numbers.
    // sharedFiles uses this for the row without a project.
    std::memset(&st, 0, sizeof st);
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

} // namespace

void TestProject::sharedFiles_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("folderOwner"); // uid, its group kShared
    QTest::addColumn<int>("fileOwner"); // uid; -1: no project there yet
    QTest::addColumn<int>("fileGroup");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("olderBackup"); // a.bak there, as the project's owner has it
    QTest::addColumn<QString>("user"); // who saves: "nobody", "member" (nobody in kShared), "root"
    QTest::addColumn<QString>(
        "extra"); // "link" (a second name), "xattr", "acl", "default acl" (the folder's)
    QTest::addColumn<int>("fault"); // errno of the project's write in place; 0 none
    QTest::addColumn<bool>("inPlace"); // the project keeps its inode

    const int n = int(kNobody), o = int(kOwner), g = int(kShared);
    QTest::newRow("locked folder: backup first, then in place")
        << 0555 << 0 << n << n << 0644 << true << "nobody"
        << "" << 0 << true;
    QTest::newRow("locked folder: full disk, old content back")
        << 0555 << 0 << n << n << 0644 << true << "nobody"
        << "" << ENOSPC << true;
    QTest::newRow("locked folder: failed sync, old content back")
        << 0555 << 0 << n << n << 0644 << true << "nobody"
        << "" << EIO << true;
    QTest::newRow("locked folder, no backup possible: in place")
        << 0555 << 0 << n << n << 0644 << false << "nobody"
        << "" << 0 << true;
    QTest::newRow("folder without read permission") << 0333 << n << -1 << n << 0644 << false << "nobody"
                                                    << "" << 0 << false;
    // An unprivileged user cannot give a file to someone else, so a new file renamed over the
    // project would change its owner. Writing in place is what keeps it.
    QTest::newRow("group member saves another's project") << 0770 << o << o << g << 0660 << false << "member"
                                                          << "" << 0 << true;
    QTest::newRow("group member: full disk, old content back")
        << 0770 << o << o << g << 0660 << false << "member"
        << "" << ENOSPC << true;
    // The same with the group: this user is not in it and could not give it to a new file.
    QTest::newRow("own project of a group not the user's") << 0777 << 0 << n << g << 0640 << false << "nobody"
                                                           << "" << 0 << true;
    // root may set any owner and group on the new file, so here the rename is possible and the
    // inode changes.
    QTest::newRow("root saves another's project: renamed, owner kept")
        << 0755 << 0 << o << g << 0640 << false << "root"
        << "" << 0 << false;
    // A rename would leave the second name with the old content. Written in place, both names keep
    // showing the same file.
    QTest::newRow("a second name of the project") << 0755 << 0 << 0 << 0 << 0644 << false << "root"
                                                  << "link" << 0 << true;
    QTest::newRow("an extended attribute") << 0755 << 0 << 0 << 0 << 0644 << false << "root"
                                           << "xattr" << 0 << false;
    QTest::newRow("an ACL") << 0755 << 0 << 0 << 0 << 0660 << false << "root"
                            << "acl" << 0 << false;
    // In such a folder a new file gets an ACL by itself. The project had none, so the one on the
    // new file has to be removed again.
    QTest::newRow("no ACL, where new files get one") << 0755 << 0 << 0 << 0 << 0644 << false << "root"
                                                     << "default acl" << 0 << false;
}

// Saves in folders and of files that other users share: the project keeps its
// owner, group, mode, attributes and other names; written in place, it is
// backed up first and put back when the write fails; a folder that cannot be
// read fails no save. Runs the save as another user where it matters.
void TestProject::sharedFiles()
{
    QFETCH(int, folderMode);
    QFETCH(int, folderOwner);
    QFETCH(int, fileOwner);
    QFETCH(int, fileGroup);
    QFETCH(int, fileMode);
    QFETCH(bool, olderBackup);
    QFETCH(QString, user);
    QFETCH(QString, extra);
    QFETCH(int, fault);
    QFETCH(bool, inPlace);
    if (geteuid() != 0)
        QSKIP("files of other users need root to be made");
    QTemporaryDir tmp;
    // Other users have to pass through this folder to reach the shared one.
    QCOMPARE(chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    const QString folder = tmp.filePath(QStringLiteral("shared"));
    const QByteArray folderName = QFile::encodeName(folder);
    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("shared")));
    const QString path = folder + QStringLiteral("/a.gpx"), backup = folder + QStringLiteral("/a.bak");
    const QString other = folder + QStringLiteral("/other.gpx");
    ChartData previous;
    fillDocument(previous, 1, 10, false);
    const QByteArray oldBytes = oldProject(previous);
    // Project and backup get the row's owner, group and mode, as if the project's owner had made
    // both.
    auto place = [&](const QString &name, const QByteArray &bytes) {
        return writeFile(name, bytes)
            && chown(QFile::encodeName(name).constData(), uid_t(fileOwner), gid_t(fileGroup)) == 0
            && chmod(QFile::encodeName(name).constData(), mode_t(fileMode)) == 0;
    };
    if (fileOwner >= 0) {
        QVERIFY(place(path, oldBytes));
        if (olderBackup)
            QVERIFY(place(backup, "an older backup"));
    }
    if (extra == QLatin1String("link"))
        QCOMPARE(link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    if (extra == QLatin1String("xattr")
        && setxattr(QFile::encodeName(path).constData(), "user.checked", "yes", 3, 0) != 0)
        QSKIP("this file system keeps no extended attributes");
    const QByteArray acl = accessAcl();
    if (extra == QLatin1String("acl")
        && setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", acl.constData(),
               size_t(acl.size()), 0)
            != 0)
        QSKIP("this file system keeps no ACLs");
    // Set on the folder after the project was placed there, so the project has no ACL while files
    // made from now on get one.
    if (extra == QLatin1String("default acl")
        && setxattr(
               folderName.constData(), "system.posix_acl_default", acl.constData(), size_t(acl.size()), 0)
            != 0)
        QSKIP("this file system keeps no ACLs");
    // The folder's owner and mode come last, when all the files in it have been made.
    QCOMPARE(chown(folderName.constData(), uid_t(folderOwner), kShared), 0);
    QCOMPARE(chmod(folderName.constData(), mode_t(folderMode)), 0);
    const struct stat before = statOf(path);

    auto doc = newDocument(tmp.path());
    fillDocument(*doc, 2, 500, false);
    const QString restored
        = QStringLiteral("Error while writing file!\n\nThe file was being written in place; "
                         "its previous content has been put back.");
    // 0 saved, 1 refused with the old content put back, 2 anything else, 3 no user change.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (user != QLatin1String("root")) {
            const gid_t groups[] = { kShared };
            if (setgroups(user == QLatin1String("member") ? 1 : 0, groups) != 0 || setgid(kNobody) != 0
                || setuid(kNobody) != 0)
                _exit(3);
        }
        // Set in the child alone, so the parent has nothing to take out. It matches the project's
        // own path: a temporary file has another name, so this reaches just the writes made in
        // place.
        SafeFile::setFaultHook([&](SafeFile::Step step, const QString &at) {
            return at == path && (step == SafeFile::Step::Write || step == SafeFile::Step::Sync) ? fault : 0;
        });
        FixedAnswerHost host;
        const TaskResult r = ProjectFile::save(path, *doc, host);
        const int code = r.ok() ? 0 : r.message == restored ? 1 : 2;
        if (code == 2)
            fprintf(stderr, "%s\n", qPrintable(r.message));
        _exit(code);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QVERIFY2(WEXITSTATUS(status) != 3, "could not run the save as another user");
    QCOMPARE(WEXITSTATUS(status), fault ? 1 : 0);

    const struct stat after = statOf(path);
    FixedAnswerHost host;
    if (fault) {
        QCOMPARE(readAll(path), oldBytes);
    } else {
        auto reopened = newDocument(tmp.path());
        QVERIFY(ProjectFile::load(path, *reopened, host).ok());
        QCOMPARE(reopened->setup.lineCount, 2);
    }
    QStringList expected { "a.gpx" };
    if (fileOwner >= 0) {
        QCOMPARE(int(after.st_uid), fileOwner);
        QCOMPARE(int(after.st_gid), fileGroup);
        QCOMPARE(int(after.st_mode & 07777), fileMode);
        // The inode tells the two ways apart: written in place the file stays the same one, after
        // a rename another file has the name.
        QCOMPARE(after.st_ino == before.st_ino, inPlace);
        // Backed up before the project changed, whenever the folder took it; no
        // more readable than the project.
        if (olderBackup || folderMode != 0555) {
            expected << "a.bak";
            QCOMPARE(readAll(backup), oldBytes);
            const struct stat saved = statOf(backup);
            // If the backup has the project's group, it has the group's rights too. If it has
            // another group, that group gets no more than others do: for 0640 the others' digit is
            // 0, so the backup is 0600, and for 0644 it stays 0644.
            const int groupBits = int(saved.st_gid) == fileGroup ? (fileMode & 070) : (fileMode & 07) << 3;
            QCOMPARE(int(saved.st_mode & 0777), (fileMode & 0707) | groupBits);
        }
    }
    if (extra == QLatin1String("link")) {
        expected << "other.gpx";
        QCOMPARE(readAll(other), readAll(path));
    }
    if (extra == QLatin1String("xattr"))
        QCOMPARE(attribute(path, "user.checked"), QByteArray("yes"));
    if (extra == QLatin1String("acl"))
        QCOMPARE(attribute(path, "system.posix_acl_access").toHex(), acl.toHex());
    if (extra == QLatin1String("default acl"))
        QCOMPARE(attribute(path, "system.posix_acl_access"), QByteArray());
    expected.sort();
    QCOMPARE(listing(folder), expected);
}

void TestProject::plantedLinks_data()
{
    QTest::addColumn<QString>("kind"); // project, csv, png
    QTest::addColumn<QString>("planted"); // "target" or "backup": the name that is a link
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("folderOwner");
    QTest::addColumn<int>("linkOwner");
    QTest::addColumn<bool>("followed");
    const int n = int(kNobody), o = int(kOwner);
    QTest::newRow("project: another's link in a sticky shared folder")
        << "project"
        << "target" << 01777 << 0 << n << false;
    QTest::newRow("CSV export: the same") << "csv"
                                          << "target" << 01777 << 0 << n << false;
    QTest::newRow("PNG export: the same") << "png"
                                          << "target" << 01777 << 0 << n << false;
    QTest::newRow("project: a planted backup name") << "project"
                                                    << "backup" << 01777 << 0 << n << false;
    // The save runs as root in this test, so a link owned by user 0 is the user's own.
    QTest::newRow("the user's own link") << "project"
                                         << "target" << 01777 << 0 << 0 << true;
    QTest::newRow("the folder owner's link") << "project"
                                             << "target" << 01777 << o << o << true;
    // Without the sticky bit the rule does not apply, and the same link by the same owner is
    // followed.
    QTest::newRow("another's link, folder not sticky") << "project"
                                                       << "target" << 0777 << 0 << n << true;
}

// In a sticky folder everyone may write, a link that neither the user nor the
// folder's owner made is not followed: the file it names stays as it is.
void TestProject::plantedLinks()
{
    QFETCH(QString, kind);
    QFETCH(QString, planted);
    QFETCH(int, folderMode);
    QFETCH(int, folderOwner);
    QFETCH(int, linkOwner);
    QFETCH(bool, followed);
    if (geteuid() != 0)
        QSKIP("links of other users need root to be made");
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("shared"));
    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("shared")));
    const QString victim = tmp.filePath(QStringLiteral("victim"));
    QVERIFY(writeFile(victim, "precious"));
    const QString path = folder + QLatin1Char('/') + exportName(kind);
    const QString linkName = planted == QLatin1String("backup") ? folder + QStringLiteral("/a.bak") : path;
    if (planted == QLatin1String("backup"))
        QVERIFY(writeFile(path, "previous"));
    QCOMPARE(symlink(QFile::encodeName(victim).constData(), QFile::encodeName(linkName).constData()), 0);
    // lchown changes the owner of the link; chown would follow it and change the file it names.
    QCOMPARE(lchown(QFile::encodeName(linkName).constData(), uid_t(linkOwner), gid_t(linkOwner)), 0);
    QCOMPARE(chown(QFile::encodeName(folder).constData(), uid_t(folderOwner), gid_t(folderOwner)), 0);
    QCOMPARE(chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
    const QStringList before = listing(folder);

    auto doc = newDocument(tmp.path());
    fillDocument(*doc, 2, 100, false);
    QString message;
    QCOMPARE(saveAs(*doc, kind, path, &message), followed);
    if (followed) {
        // More than 100 bytes where "precious" was: the export or project went through the link to
        // the file behind it.
        QVERIFY(readAll(victim).size() > 100);
        return;
    }
    QCOMPARE(message,
        QStringLiteral(
            "\"%1\" is a link that another user has placed in a shared folder; it is not followed. "
            "Please choose another name.")
            .arg(linkName));
    QCOMPARE(readAll(victim), QByteArray("precious"));
    QCOMPARE(listing(folder), before);
    if (planted == QLatin1String("backup"))
        QCOMPARE(readAll(path), QByteArray("previous"));
}

void TestProject::failedRename_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("project") << "project";
    QTest::newRow("CSV export") << "csv";
    QTest::newRow("PNG export") << "png";
}

// A rename the system refuses (a folder appeared at the name) is a failed save:
// told, nothing reported as saved, no temporary file left.
void TestProject::failedRename()
{
    QFETCH(QString, kind);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(exportName(kind));
    QVERIFY(writeFile(path, "previous"));
    auto doc = newDocument(tmp.path());
    fillDocument(*doc, 2, 100, false);
    QSignalSpy changed(doc.get(), &TXChartClass::m_projectFileChanged);
    int renames = 0;
    // The hook is called just before the rename. It puts a folder with something in it where the
    // project was and answers 0, so the rename is really tried and refused by the system.
    SafeFile::setFaultHook([&](SafeFile::Step step, const QString &at) {
        if (step == SafeFile::Step::Rename && at == path) {
            ++renames;
            QFile::remove(at);
            QDir().mkpath(at + QStringLiteral("/inside"));
        }
        return 0;
    });
    QString message;
    const bool saved = saveAs(*doc, kind, path, &message);
    SafeFile::setFaultHook(nullptr);
    // Counted so that the test cannot pass without having reached the step; the backup is renamed
    // to another path and does not count.
    QCOMPARE(renames, 1);
    QVERIFY(!saved);
    QCOMPARE(message, QStringLiteral("Error while writing file!"));
    QCOMPARE(changed.size(), 0);
    QVERIFY(QFileInfo(path).isDir());
    // Temporary files have names that begin with a dot, and nothing else here does.
    for (const QString &name : listing(tmp.path()))
        QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
}

namespace
{

struct SyncSeen {
    bool folder;
    ino_t inode;
    off_t size;
    ino_t targetInode; // what the target's name held at that moment; 0: nothing
};
// Global because the function that replaces the sync call gets a file descriptor and nothing else.
// syncedBeforeRename has to set both before the save.
QVector<SyncSeen> syncsSeen;
QByteArray syncedTarget;

int recordSync(int fd)
{
    // Notes what is being synced and which file has the target's name at that moment, then does
    // the real sync and passes its result on, so the save runs as usual.
    struct stat st, target;
    ::fstat(fd, &st);
    const bool named = ::lstat(syncedTarget.constData(), &target) == 0;
    syncsSeen.append({ S_ISDIR(st.st_mode), st.st_ino, st.st_size, named ? target.st_ino : 0 });
    return ::fsync(fd);
}

} // namespace

void TestProject::syncedBeforeRename_data()
{
    // The same three kinds of file, under the same row names.
    failedRename_data();
}

// The new file itself is synced whole before it is renamed over the target,
// and the folder after the rename.
void TestProject::syncedBeforeRename()
{
    QFETCH(QString, kind);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(exportName(kind));
    QVERIFY(writeFile(path, "previous"));
    syncedTarget = QFile::encodeName(path);
    syncsSeen.clear();
    auto doc = newDocument(tmp.path());
    fillDocument(*doc, 2, 100, false);
    SafeFile::setSyncCall(recordSync);
    QString message;
    const bool saved = saveAs(*doc, kind, path, &message);
    // Back to the normal call before the checks, since a failing one returns at once and later
    // saves must not be recorded.
    SafeFile::setSyncCall(nullptr);
    QVERIFY2(saved, qPrintable(message));
    const struct stat now = statOf(path), folder = statOf(tmp.path());
    int file = -1, folderSync = -1;
    for (int i = 0; i < syncsSeen.size(); ++i) {
        const SyncSeen &seen = syncsSeen[i];
        // The file now at the target is looked for among the syncs: with its full size, and at a
        // time when the name still held another file. A sync of the backup has another inode and
        // does not match.
        if (!seen.folder && seen.inode == now.st_ino && seen.size == now.st_size
            && seen.targetInode != now.st_ino)
            file = i;
        // The folder's sync counts only if the name already led to the new file, so one made
        // before the rename is passed over.
        if (seen.folder && seen.inode == folder.st_ino && seen.targetInode == now.st_ino)
            folderSync = i;
    }
    QVERIFY2(file >= 0, "the new file was not synced whole before the rename");
    QVERIFY2(folderSync > file, "the folder was not synced after the rename");
}

int main(int argc, char **argv)
{
    // The documents and dialogs are widgets and need a QApplication, made before any of them. The
    // result of qExec is 0 when every test passed, which makes it fit as the exit status.
    QApplication app(argc, argv);
    TestProject test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_project.moc"
