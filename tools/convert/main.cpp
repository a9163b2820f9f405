// trendolyx-convert: turns a sampling or a project into a project, a PDF page,
// a PNG chart or a JSON summary without a window, for users with many memory
// cards. Everything is done by the chart document of the program itself: its
// importers, its project reader and writer, its chart builder and its printer.
#include "chart/core/safefile.h"
#include "chart/core/samplingkind.h"
#include "chart/txchartclass.h"
#include "chartsummary.h"
#include "model/taskhost.h"
#include "ui/dialogseam.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QPageLayout>
#include <QPixmap>
#include <QPrinter>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>

namespace
{

// The three statuses are promised to scripts in the last line of kHelp; change both together.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Printed on stderr after a usage error, and on stdout ahead of kHelp for --help.
const char kUsage[]
    = "Usage: trendolyx-convert [--yes] [--peaks] [--format log|csv|vis|gpx] [--size WxH]\n"
      "                         [--orientation landscape|portrait] [--window FROM,TO]\n"
      "                         [--daily] [--calc NAME=FORMULA [--calc-unit NAME=UNIT] [--calc-decimals NAME=N]]...\n"
      "                         [--limit NAME=LOW:HIGH[:DELAY]]... INPUT... OUTPUT\n";

// Repeats defaults that are set in Options, such as 1414x1000 and landscape, so a change there has
// to be made here too.
const char kHelp[] = "Converts a sampling or a Trendolyx project without opening a window.\n"
                     "\n"
                     "INPUT is a binary Zelmatic log (log), a Zelmatic CSV sampling (csv), a\n"
                     "dryMate-VIS sampling (vis) or a Trendolyx project (gpx). Without --format the\n"
                     "kind is taken from the content: the binary log signature, the project header,\n"
                     "a name ending in .log (a log, refused when it lacks the signature), an empty\n"
                     "first line (vis), else a Zelmatic CSV. Samplings are imported as the program\n"
                     "imports them, dryMate companion files and plausibility filter included.\n"
                     "Several INPUTs are joined in the order given into one project, as \"Append\n"
                     "Sampling\" joins them; \"keep the newest rows\" is a Yes to --yes.\n"
                     "\n"
                     "OUTPUT is chosen by its extension:\n"
                     "  .gpx   the project file, as \"Save Project\" writes it\n"
                     "  .pdf   the printed page, as the PDF export draws it (A4, 600 dpi)\n"
                     "  .png   the chart as on screen, --size pixels (default 1414x1000)\n"
                     "  .json  a summary of the record, the lines and their legend texts, and the\n"
                     "         daily table (min, mean, max and count per local day of the window)\n"
                     "  .csv   the displayed lines over the visible window as a Zelmatic CSV\n"
                     "\n"
                     "Options:\n"
                     "  --yes            answer Yes to every question of the import (default: No)\n"
                     "  --peaks          draw every group's smallest and largest value (\"Show Peaks\")\n"
                     "  --daily          add the pages of the daily table after the chart of a PDF\n"
                     "  --format KIND    read INPUT as log, csv, vis or gpx\n"
                     "  --size WxH       size of a PNG in pixels\n"
                     "  --orientation O  page of a PDF in landscape (default) or portrait\n"
                     "  --window FROM,TO show only this window of the sampling, in local time:\n"
                     "                   2024-10-14T06:00:00,2024-10-14T18:00:00\n"
                     "  --calc NAME=FORMULA\n"
                     "                   add a calculated line NAME (repeatable, in order); lines\n"
                     "                   by name in square brackets, decimal point, \",\" between\n"
                     "                   arguments: \"Taupunkt=dewpoint([Temp Innen], [Feuchte Innen])\"\n"
                     "  --calc-unit NAME=UNIT, --calc-decimals NAME=N\n"
                     "                   unit and decimals of the calculated line NAME\n"
                     "  --limit NAME=LOW:HIGH[:DELAY]\n"
                     "                   limits of the lines named NAME (repeatable): an empty LOW\n"
                     "                   or HIGH means none, DELAY is the alarm delay in minutes\n"
                     "                   (default 0); drawn, in the JSON and saved into a .gpx\n"
                     "  --help           show this help\n"
                     "\n"
                     "Every question is printed on stderr as \"question: <text> -> yes|no\".\n"
                     "Exit status: 0 done, 1 input refused or output not written, 2 usage error.\n";

// Unknown stands for "no --format given" in Options and for an unrecognised name in
// kindFromName(); neither loading nor joining is asked for with it.
enum class Kind { Unknown, Log, Csv, Vis, Gpx };

// What parseArguments() collects. The initial values are the defaults for options not given, and
// main() only reads them.
struct Options {
    bool yes = false;
    bool peaks = false;
    bool daily = false;
    Kind format = Kind::Unknown;
    QSize size = QSize(1414, 1000);
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    // Tells whether windowBegin and windowEnd were given; zero is a valid time and cannot serve as
    // the mark.
    bool window = false;
    qint64 windowBegin = 0;
    qint64 windowEnd = 0;
    // Parallel to limits: entry k of both lists comes from the same --limit.
    QStringList limitNames; // --limit, in the order given
    QList<LineLimits> limits;
    QList<CalcLineSpec> calcs;
    // Keyed by the line's name, so a repeated --calc-unit for one line replaces the earlier one.
    // The same holds for calcDecimals.
    QHash<QString, QString> calcUnits;
    QHash<QString, int> calcDecimals;
    QString input;
    QStringList joined; // further INPUTs, joined into the first
    QString output;
};

void err(const QString &text)
{
    // The text goes out through fputs and not as a printf format, so a percent sign in a file name
    // does no harm.
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

// Returns the exit status so that callers can report and leave in one statement.
int usageError(const QString &why)
{
    err(QStringLiteral("trendolyx-convert: ") + why);
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

Kind kindFromName(const QString &name)
{
    if (name == QLatin1String("log"))
        return Kind::Log;
    if (name == QLatin1String("csv"))
        return Kind::Csv;
    if (name == QLatin1String("vis"))
        return Kind::Vis;
    if (name == QLatin1String("gpx"))
        return Kind::Gpx;
    return Kind::Unknown;
}

Kind kindFromContent(const QString &path)
{
    // Without a default label, a compiler that checks enum switches can point here when FileKind
    // gets a new value.
    switch (fileKindOf(path)) {
    case FileKind::BinaryLog:
        return Kind::Log;
    case FileKind::Project:
        return Kind::Gpx;
    case FileKind::DryMateCsv:
        return Kind::Vis;
    case FileKind::ZelmaticCsv:
        break;
    }
    return Kind::Csv;
}

// Answers the import's questions from --yes and says what it answered.
class ConvertHost : public TaskHost
{
public:
    explicit ConvertHost(bool yes)
        : m_yes(yes)
    {
    }
    // Prints the question together with the answer and returns at once, so a run never stops for
    // input and its log shows what was decided.
    bool askYesNo(const QString &text) override
    {
        err(QStringLiteral("question: %1 -> %2").arg(text, m_yes ? "yes" : "no"));
        return m_yes;
    }
    void progress(int, int) override { }

private:
    bool m_yes;
};

// A local date and time as 2024-10-14T06:00:00 (seconds optional); false for a
// text of another form or a time the clock skips when it goes forward.
bool parseLocalTime(const QString &text, qint64 &ms)
{
    // Static, so the pattern is compiled once. The anchors refuse text before or after the time,
    // such as a zone suffix.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // A missing seconds group is captured as an empty string and toInt() makes it 0, so 06:00
    // means 06:00:00.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks digits only; 2024-02-30 or 25:00 fits it and is turned away here.
    if (!date.isValid() || !time.isValid())
        return false;
    const QDateTime local(date, time, Qt::LocalTime);
    // Qt moves a skipped time on by the gap; the user meant no such instant.
    if (!local.isValid() || local.date() != date || local.time() != time)
        return false;
    // Written on success only, so a refused text leaves the caller's value as it was.
    ms = local.toMSecsSinceEpoch();
    return true;
}

// The same form parseLocalTime() reads, so a time from an error message can be pasted back into
// --window.
QString localTimeText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

// "NAME=LOW:HIGH[:DELAY]": an empty LOW or HIGH is no limit on that side.
bool parseLimit(const QString &spec, QString &name, LineLimits &limits)
{
    // Split at the last equals sign, because a line's name may contain one: "A=B=10:20" is a limit
    // for "A=B". A missing sign gives -1 and an empty name 0, and both are refused.
    const int eq = spec.lastIndexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    name = spec.left(eq);
    // Empty parts are kept: ":30" gives "" and "30", an upper limit alone, and "18:25:10" gives
    // both limits and a delay of ten minutes.
    const QStringList parts = spec.mid(eq + 1).split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    const auto bound = [](const QString &text, bool &on, double &value) {
        on = !text.trimmed().isEmpty();
        if (!on)
            return true;
        bool ok = false;
        value = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(value);
    };
    if (!bound(parts[0], limits.hasLower, limits.lower) || !bound(parts[1], limits.hasUpper, limits.upper))
        return false;
    if (parts.size() == 3) {
        bool ok = false;
        // Read as unsigned, so "-5" and "1.5" are refused. Without a third part the delay keeps
        // its initial value.
        const uint delay = parts[2].trimmed().toUInt(&ok);
        if (!ok)
            return false;
        limits.delayMinutes = delay;
    }
    // Equal limits pass, while "25:18" is refused. The comparison counts only when both sides are
    // set.
    return !(limits.hasLower && limits.hasUpper && limits.upper < limits.lower);
}

// Sets the limits given on the command line; false (and the names there are
// printed) when a name is not a line's.
bool applyLimits(TXChartClass &doc, const Options &opt)
{
    ChartSetup &s = doc.setup;
    const int n = qBound(0, int(s.lineCount), kLineCount);
    // Collected just for the error message, quoted so that blanks in a name can be seen.
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << QStringLiteral("\"%1\"").arg(fieldText(s.lineName[i], sizeof s.lineName[i]));
    for (int k = 0; k < opt.limitNames.size(); ++k) {
        bool found = false;
        // Runs on after a match: names need not be unique, and every line of that name gets the
        // limit.
        for (int i = 0; i < n; ++i)
            if (fieldText(s.lineName[i], sizeof s.lineName[i]) == opt.limitNames[k]) {
                setLineLimits(s, i, opt.limits[k]);
                found = true;
            }
        if (!found) {
            // The returned status is dropped here, as main() returns kExitUsage itself when this
            // function fails.
            usageError(QStringLiteral("no line is named \"%1\"; the lines are %2")
                           .arg(opt.limitNames[k], names.join(QStringLiteral(", "))));
            return false;
        }
    }
    return true;
}

// Parses the command line; returns -1 to go on, else the exit status.
int parseArguments(const QStringList &args, Options &opt)
{
    QStringList files;
    // Starts at 1, since the first argument is the program's own name.
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Leaves at once, so arguments after it are not checked, and the exit status is 0.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            std::fputs("\n", stdout);
            std::fputs(kHelp, stdout);
            return kExitOk;
        } else if (a == QLatin1String("--yes")) {
            opt.yes = true;
        } else if (a == QLatin1String("--peaks")) {
            opt.peaks = true;
        } else if (a == QLatin1String("--daily")) {
            opt.daily = true;
        } else if (a == QLatin1String("--format") || a == QLatin1String("--size")
            || a == QLatin1String("--orientation")) {
            if (i + 1 >= args.size())
                return usageError(a + QStringLiteral(" needs a value"));
            // The next argument is taken as the value whatever it looks like: in "--format --yes"
            // the value is "--yes", which is then refused as a format.
            const QString v = args.at(++i);
            if (a == QLatin1String("--format")) {
                opt.format = kindFromName(v);
                if (opt.format == Kind::Unknown)
                    return usageError(QStringLiteral("unknown format \"%1\"").arg(v));
            } else if (a == QLatin1String("--orientation")) {
                if (v == QLatin1String("landscape"))
                    opt.orientation = QPageLayout::Landscape;
                else if (v == QLatin1String("portrait"))
                    opt.orientation = QPageLayout::Portrait;
                else
                    return usageError(QStringLiteral("unknown orientation \"%1\"").arg(v));
            } else {
                // At most five digits a side, so toInt() cannot overflow; the test below also
                // refuses a side of 0.
                const auto m = QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(v);
                if (!m.hasMatch() || m.captured(1).toInt() < 1 || m.captured(2).toInt() < 1)
                    return usageError(QStringLiteral("bad size \"%1\", expected WxH").arg(v));
                opt.size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
            }
        } else if (a == QLatin1String("--window")) {
            if (i + 1 >= args.size())
                return usageError(a + QStringLiteral(" needs a value"));
            const QString v = args.at(++i);
            const QStringList parts = v.split(QLatin1Char(','));
            if (parts.size() != 2 || !parseLocalTime(parts.at(0).trimmed(), opt.windowBegin)
                || !parseLocalTime(parts.at(1).trimmed(), opt.windowEnd))
                return usageError(QStringLiteral("bad window \"%1\", expected FROM,TO as local times like "
                                                 "2024-10-14T06:00:00,2024-10-14T18:00:00")
                                      .arg(v));
            // Equal times are refused as well, since the window would have no width.
            if (opt.windowBegin >= opt.windowEnd)
                return usageError(QStringLiteral("bad window \"%1\": FROM must come before TO").arg(v));
            opt.window = true;
        } else if (a == QLatin1String("--limit")) {
            if (++i >= args.size())
                return usageError(a + QStringLiteral(" needs a value"));
            const QString v = args.at(i);
            QString name;
            LineLimits limits;
            if (!parseLimit(v, name, limits))
                return usageError(QStringLiteral("bad limit \"%1\", expected NAME=LOW:HIGH[:DELAY] with numbers, "
                                                 "LOW not above HIGH and DELAY in whole minutes")
                                      .arg(v));
            // Both lists grow together and only after parseLimit() accepted the text, which keeps
            // their indexes in step.
            opt.limitNames << name;
            opt.limits << limits;
        } else if (a == QLatin1String("--calc") || a == QLatin1String("--calc-unit")
            || a == QLatin1String("--calc-decimals")) {
            if (i + 1 >= args.size())
                return usageError(a + QStringLiteral(" needs a value"));
            const QString v = args.at(++i);
            // The first equals sign this time, unlike in parseLimit(): whatever follows belongs to
            // the formula, which may hold further ones.
            const int eq = v.indexOf(QLatin1Char('='));
            const QString name = v.left(eq).trimmed();
            // A missing sign gives -1, for which left() returns the whole text as the name, so the
            // position has to be tested and not the name alone.
            if (eq <= 0 || name.isEmpty())
                return usageError(QStringLiteral("bad %1 \"%2\", expected NAME=%3")
                                      .arg(a, v, a == QLatin1String("--calc") ? "FORMULA" : "VALUE"));
            const QString value = v.mid(eq + 1);
            if (a == QLatin1String("--calc")) {
                // Unit and decimals are left open here; main() fills them once the lines the
                // formula reads are loaded.
                CalcLineSpec spec;
                spec.name = name;
                spec.formula = value;
                opt.calcs << spec;
            } else if (a == QLatin1String("--calc-unit")) {
                opt.calcUnits.insert(name, value);
            } else {
                bool ok = false;
                const int n = value.trimmed().toInt(&ok);
                if (!ok || n < 0 || n > 6)
                    return usageError(QStringLiteral("bad %1 \"%2\", expected 0 to 6 decimals").arg(a, v));
                opt.calcDecimals.insert(name, n);
            }
        } else if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            return usageError(QStringLiteral("unknown option %1").arg(a));
        } else {
            // Anything else is a file, including a lone "--" and names with a single dash.
            files << a;
        }
    }
    if (files.size() < 2)
        return usageError(QStringLiteral("expected INPUT and OUTPUT"));
    QStringList calcNames;
    for (const CalcLineSpec &c : opt.calcs)
        calcNames << c.name;
    // Checked after the loop, so --calc-unit and --calc-decimals may stand before the --calc they
    // belong to.
    for (const QString &name : opt.calcUnits.keys() + opt.calcDecimals.keys())
        if (!calcNames.contains(name))
            return usageError(QStringLiteral("no --calc names the line \"%1\"").arg(name));
    // The first file is loaded, the last is written and those between are joined: "a.log b.log
    // c.gpx" loads a.log, joins b.log and writes c.gpx. The count was checked above, so both takes
    // find an entry.
    opt.input = files.takeFirst();
    opt.output = files.takeLast();
    opt.joined = files;
    return -1;
}

// Picks the document's importer for the kind. Csv is handled by the default branch; main() has
// replaced Unknown by the detected kind before it calls this.
TaskResult load(TXChartClass &doc, Kind kind, const QString &path, TaskHost &host)
{
    switch (kind) {
    case Kind::Log:
        return doc.loadBinaryLog(path, host);
    case Kind::Vis:
        return doc.loadDryMateCsv(path, host);
    case Kind::Gpx:
        return doc.loadProjectFile(path, host);
    default:
        return doc.loadZelmaticCsv(path, host);
    }
}

// The way back from kindFromContent(), needed because joinSamplings() takes a FileKind with each
// file.
FileKind fileKindFor(Kind kind)
{
    switch (kind) {
    case Kind::Log:
        return FileKind::BinaryLog;
    case Kind::Vis:
        return FileKind::DryMateCsv;
    case Kind::Gpx:
        return FileKind::Project;
    default:
        return FileKind::ZelmaticCsv;
    }
}

// Joins the further inputs into the document, in the order given; false (and
// the refused input named) when one is refused or the user's No cancels.
template <typename ReportShown>
bool joinInputs(TXChartClass &doc, const Options &opt, TaskHost &host, ReportShown reportShown)
{
    // A --format given holds for every joined input; otherwise each file's kind is found from its
    // own content, so different kinds can be mixed.
    QVector<TXChartClass::JoinFile> files;
    for (const QString &path : opt.joined)
        files.append({ fileKindFor(opt.format != Kind::Unknown ? opt.format : kindFromContent(path)), path });
    TXChartClass::JoinReport report;
    const TaskResult joined = doc.joinSamplings(files, false, host, &report);
    // Printed before the result is looked at, so the messages that explain a refusal appear as
    // well.
    reportShown();
    if (!joined.ok()) {
        // failedIndex counts within the joined files and is negative when no single file is to
        // blame; then the first of them is named.
        const QString name = report.failedIndex >= 0 ? files.at(report.failedIndex).path : opt.joined.first();
        err(QStringLiteral("error: %1: %2")
                .arg(name, joined.message.isEmpty() ? QStringLiteral("not joined: a question was answered No")
                                                   : joined.message));
        return false;
    }
    for (const QString &line : report.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        err(QStringLiteral("message: ") + line);
    return true;
}

bool writePdf(TXChartClass &doc, const QString &path, QPageLayout::Orientation orientation)
{
    // The page painter does not report a file it cannot create; find out first.
    QFile probe(path);
    // Opening for writing also empties the file, so the size test at the end tells whether the
    // printing put anything into it.
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    QPrinter printer(QPrinter::HighResolution);
    TXChartClass::setupPrinter(&printer, true);
    // Set after setupPrinter(), so the orientation from the command line has the last word.
    printer.setPageOrientation(orientation);
    printer.setOutputFileName(path);
    doc.s_printDocument(&printer);
    return QFileInfo(path).size() > 0;
}

bool writePng(TXChartClass &doc, const QString &path, QSize size)
{
    // Laid out like a window on screen, but never shown: the chart's fonts
    // follow the width, so it is built again at the final size.
    doc.setAttribute(Qt::WA_DontShowOnScreen);
    // The size comes before buildChart(), which lays the chart out for the width it finds.
    doc.resize(size);
    doc.show();
    doc.buildChart(&doc, false);
    // The legend takes its texts in the next layout pass, which on screen comes
    // before the next paint.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Once more: the value axes take their room from the first layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QPixmap image = doc.grab();
    // The picture goes to the replacement's device and takes the target's place with commit(). The
    // && chain stops at the first failure, so an image that was not saved completely is never
    // committed.
    SafeFile::Replace file(SafeFile::resolvedTarget(path));
    return file.open() && image.save(&file.device(), "PNG") && file.commit();
}

bool writeJson(const TXChartClass &doc, const QString &path)
{
    SafeFile::Replace file(SafeFile::resolvedTarget(path));
    if (!file.open())
        return false;
    const QByteArray text = QJsonDocument(chartSummary(doc)).toJson(QJsonDocument::Indented);
    // A short write differs from the text's size and skips commit().
    return file.device().write(text) == text.size() && file.commit();
}

// Qt's own notes on the platform and the session (no runtime folder, a window
// system without size hints) mean nothing to a user of a command-line tool.
void quietQtNotes(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Debug, info and warning messages are dropped. Critical and fatal ones are printed; after a
    // fatal one Qt ends the program when the handler returns.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        err(text);
}

} // namespace

// Runs in a fixed order: parse, load, join, add calculated lines, set limits, move the window,
// write. Each step works on what the ones before left in the document, and a failing one ends the
// run with its exit status.
int main(int argc, char *argv[])
{
    // Installed before the QApplication so that messages from its start are filtered too. The
    // platform variable below also has to be set first, since the constructor picks the platform
    // plugin.
    qInstallMessageHandler(quietQtNotes);
    // A converter needs no display: unless told otherwise, draw off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Options opt;
    const int parsed = parseArguments(QCoreApplication::arguments(), opt);
    // Zero counts as well: it is the status after --help, and only -1 means go on.
    if (parsed >= 0)
        return parsed;

    // Checked before anything is loaded, so a wrong extension does not cost a long import. Lower
    // case makes "PLOT.PNG" a png.
    const QString ext = QFileInfo(opt.output).suffix().toLower();
    if (ext != QLatin1String("gpx") && ext != QLatin1String("pdf") && ext != QLatin1String("png")
        && ext != QLatin1String("json") && ext != QLatin1String("csv"))
        return usageError(QStringLiteral("OUTPUT must end in .gpx, .pdf, .png, .json or .csv"));

    // Nothing may wait for a click: any message box the document would show
    // directly is recorded and printed instead.
    DialogSeam::Script script;
    // Prepares 64 equal answers, one for each question the document might ask through a message
    // box; questions put to the ConvertHost do not use them up.
    for (int i = 0; i < 64; ++i)
        script.answers << (opt.yes ? QMessageBox::Yes : QMessageBox::No);
    DialogSeam::setScript(&script);
    // Prints what was recorded since the last call and clears it, so no message appears twice.
    // File dialogs are passed over. It is called after loading, joining and writing.
    auto reportShown = [&script, &opt] {
        for (const DialogSeam::Shown &s : script.shown) {
            if (s.kind == DialogSeam::Shown::Question)
                err(QStringLiteral("question: %1 -> %2").arg(s.text, opt.yes ? "yes" : "no"));
            else if (s.kind != DialogSeam::Shown::OpenFile && s.kind != DialogSeam::Shown::SaveFile)
                err(QStringLiteral("message: ") + s.text);
        }
        script.shown.clear();
    };

    const Kind kind = opt.format != Kind::Unknown ? opt.format : kindFromContent(opt.input);
    // Declared before the document, which gets its address twice, so it outlives the document.
    const QString noDir;
    TXChartClass doc(nullptr, &noDir, &noDir, nullptr);
    // Only a picture or a page needs the chart drawn.
    doc.setDrawing(ext == QLatin1String("png") || ext == QLatin1String("pdf"));
    // Set before loading, so the first chart built already follows both options.
    doc.showPeaks = opt.peaks;
    doc.printDaily = opt.daily;
    ConvertHost host(opt.yes);

    const TaskResult loaded = load(doc, kind, opt.input, host);
    // Comes before the result is tested, so a refused file's messages are printed ahead of the
    // final error line.
    reportShown();
    // With several inputs, an error names the one refused.
    const QString firstName = opt.joined.isEmpty() ? QString() : opt.input + QStringLiteral(": ");
    if (!loaded.ok()) {
        err(QStringLiteral("error: ") + firstName
            + (loaded.message.isEmpty() ? QStringLiteral("nothing was loaded") : loaded.message));
        return kExitFailed;
    }
    if (!opt.joined.isEmpty() && !joinInputs(doc, opt, host, reportShown))
        return kExitFailed;

    // Calculated lines, in the order given, each able to read the ones before it.
    for (CalcLineSpec spec : opt.calcs) {
        suggestCalcUnit(spec.formula, doc.setup, &spec.unit, &spec.decimals);
        // The suggested unit is the fallback: value() returns it when the line has no --calc-unit.
        // Decimals work the same way.
        spec.unit = opt.calcUnits.value(spec.name, spec.unit);
        spec.decimals = opt.calcDecimals.value(spec.name, spec.decimals);
        CalcError error;
        // A negative result means the formula or name was refused. The run ends there, since later
        // formulas may read this line.
        if (doc.addCalcLine(spec, &error) < 0)
            return usageError(
                QStringLiteral("--calc \"%1=%2\": %3").arg(spec.name, spec.formula, error.message));
    }

    // Limits after the calculated lines, so that a limit may name one of them.
    if (!opt.limits.isEmpty()) {
        if (!applyLimits(doc, opt))
            return kExitUsage;
        // With a window the rebuild further down covers the limits too, so the chart is not built
        // twice.
        if (!opt.window)
            doc.buildChart(&doc, false);
    }

    if (opt.window) {
        // The chart cannot show time beyond its range, nor the CSV hold it.
        const ChartSetup &s = doc.setup;
        // Both ends must lie inside the range, the exact first and last instants included. A
        // window that sticks out is refused and not cut to fit.
        if (opt.windowBegin < s.rangeBegin || opt.windowEnd > s.rangeEnd) {
            err(QStringLiteral("error: the window %1 to %2 lies outside the sampling, which runs "
                               "from %3 to %4")
                    .arg(localTimeText(opt.windowBegin), localTimeText(opt.windowEnd),
                        localTimeText(s.rangeBegin), localTimeText(s.rangeEnd)));
            return kExitFailed;
        }
        // Only the view moves. The range and the samples stay, so a project saved afterwards still
        // spans the whole sampling.
        doc.setup.viewBegin = opt.windowBegin;
        doc.setup.viewEnd = opt.windowEnd;
        // The chart, its legend figures and so the summary follow the new window.
        doc.buildChart(&doc, false);
    }

    // Not through a link that another user may have planted, whatever the format.
    const QString refused = SafeFile::refusedLinkReason(opt.output);
    if (!refused.isEmpty()) {
        err(QStringLiteral("error: ") + refused);
        return kExitFailed;
    }
    // Noted before writing, because afterwards a file left by a failed attempt could not be told
    // from one that was there before.
    const bool existed = QFileInfo::exists(opt.output);
    bool written = false;
    // The text for writers that report just true or false; the project and CSV writers replace it
    // when they give a reason.
    QString failure = QStringLiteral("Error while writing file!");
    if (ext == QLatin1String("gpx")) {
        const TaskResult saved = doc.saveProjectFile(opt.output, host);
        written = saved.ok();
        if (!saved.message.isEmpty())
            failure = saved.message;
    } else if (ext == QLatin1String("pdf")) {
        written = writePdf(doc, opt.output, opt.orientation);
    } else if (ext == QLatin1String("png")) {
        written = writePng(doc, opt.output, opt.size);
    } else if (ext == QLatin1String("csv")) {
        const TaskResult saved = doc.saveVisibleCsv(opt.output, host);
        written = saved.ok();
        if (!saved.message.isEmpty())
            failure = saved.message;
    } else {
        written = writeJson(doc, opt.output);
    }
    reportShown();
    DialogSeam::setScript(nullptr);
    if (!written) {
        // Removes a partial file this run created, such as the empty one from the PDF probe, but
        // never deletes one that existed before.
        if (!existed)
            QFile::remove(opt.output);
        err(QStringLiteral("error: ") + failure);
        return kExitFailed;
    }
    return kExitOk;
}
