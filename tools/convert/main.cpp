// trendolyx-convert: turns a sampling or a project into a project, a PDF page,
// a PNG chart or a JSON summary without a window, for users with many memory
// cards. Everything is done by the chart document of the program itself: its
// importers, its project reader and writer, its chart builder and its printer.
#include "ui/dialogseam.h"
#include "model/taskhost.h"
#include "chart/txchartclass.h"
#include "chartsummary.h"
#include "chart/core/samplingkind.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPageLayout>
#include <QPixmap>
#include <QPrinter>
#include <QRegularExpression>
#include <cstdio>

namespace
{

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char kUsage[]
    = "Usage: trendolyx-convert [--yes] [--peaks] [--format log|csv|vis|gpx] [--size WxH]\n"
      "                         [--orientation landscape|portrait] [--window FROM,TO]\n"
      "                         [--daily] INPUT OUTPUT\n";

const char kHelp[] = "Converts a sampling or a Trendolyx project without opening a window.\n"
                     "\n"
                     "INPUT is a binary Zelmatic log (log), a Zelmatic CSV sampling (csv), a\n"
                     "dryMate-VIS sampling (vis) or a Trendolyx project (gpx). Without --format the\n"
                     "kind is taken from the content: the binary log signature, the project header,\n"
                     "a name ending in .log (a log, refused when it lacks the signature), an empty\n"
                     "first line (vis), else a Zelmatic CSV. Samplings are imported as the program\n"
                     "imports them, dryMate companion files and plausibility filter included.\n"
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
                     "  --help           show this help\n"
                     "\n"
                     "Every question is printed on stderr as \"question: <text> -> yes|no\".\n"
                     "Exit status: 0 done, 1 input refused or output not written, 2 usage error.\n";

enum class Kind { Unknown, Log, Csv, Vis, Gpx };

struct Options {
    bool yes = false;
    bool peaks = false;
    bool daily = false;
    Kind format = Kind::Unknown;
    QSize size = QSize(1414, 1000);
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    bool window = false;
    qint64 windowBegin = 0;
    qint64 windowEnd = 0;
    QString input;
    QString output;
};

void err(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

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
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return false;
    const QDateTime local(date, time, Qt::LocalTime);
    // Qt moves a skipped time on by the gap; the user meant no such instant.
    if (!local.isValid() || local.date() != date || local.time() != time)
        return false;
    ms = local.toMSecsSinceEpoch();
    return true;
}

QString localTimeText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

// Parses the command line; returns -1 to go on, else the exit status.
int parseArguments(const QStringList &args, Options &opt)
{
    QStringList files;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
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
                return usageError(
                    QStringLiteral("bad window \"%1\", expected FROM,TO as local times like "
                                   "2024-10-14T06:00:00,2024-10-14T18:00:00")
                        .arg(v));
            if (opt.windowBegin >= opt.windowEnd)
                return usageError(QStringLiteral("bad window \"%1\": FROM must come before TO").arg(v));
            opt.window = true;
        } else if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            return usageError(QStringLiteral("unknown option %1").arg(a));
        } else {
            files << a;
        }
    }
    if (files.size() != 2)
        return usageError(QStringLiteral("expected INPUT and OUTPUT"));
    opt.input = files.at(0);
    opt.output = files.at(1);
    return -1;
}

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

bool writePdf(TXChartClass &doc, const QString &path, QPageLayout::Orientation orientation)
{
    // The page painter does not report a file it cannot create; find out first.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    QPrinter printer(QPrinter::HighResolution);
    TXChartClass::setupPrinter(&printer, true);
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
    doc.resize(size);
    doc.show();
    doc.buildChart(&doc, false);
    // The legend takes its texts in the next layout pass, which on screen comes
    // before the next paint.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Once more: the value axes take their room from the first layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QPixmap image = doc.grab();
    return image.save(path, "PNG");
}

bool writeJson(const TXChartClass &doc, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray text = QJsonDocument(chartSummary(doc)).toJson(QJsonDocument::Indented);
    return file.write(text) == text.size() && file.flush();
}

// Qt's own notes on the platform and the session (no runtime folder, a window
// system without size hints) mean nothing to a user of a command-line tool.
void quietQtNotes(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        err(text);
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietQtNotes);
    // A converter needs no display: unless told otherwise, draw off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Options opt;
    const int parsed = parseArguments(QCoreApplication::arguments(), opt);
    if (parsed >= 0)
        return parsed;

    const QString ext = QFileInfo(opt.output).suffix().toLower();
    if (ext != QLatin1String("gpx") && ext != QLatin1String("pdf") && ext != QLatin1String("png")
        && ext != QLatin1String("json") && ext != QLatin1String("csv"))
        return usageError(QStringLiteral("OUTPUT must end in .gpx, .pdf, .png, .json or .csv"));

    // Nothing may wait for a click: any message box the document would show
    // directly is recorded and printed instead.
    DialogSeam::Script script;
    for (int i = 0; i < 64; ++i)
        script.answers << (opt.yes ? QMessageBox::Yes : QMessageBox::No);
    DialogSeam::setScript(&script);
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
    const QString noDir;
    TXChartClass doc(nullptr, &noDir, &noDir, nullptr);
    doc.showPeaks = opt.peaks;
    doc.printDaily = opt.daily;
    ConvertHost host(opt.yes);

    const TaskResult loaded = load(doc, kind, opt.input, host);
    reportShown();
    if (!loaded.ok()) {
        err(QStringLiteral("error: ")
            + (loaded.message.isEmpty() ? QStringLiteral("nothing was loaded") : loaded.message));
        return kExitFailed;
    }

    if (opt.window) {
        // The chart cannot show time beyond its range, nor the CSV hold it.
        const ChartSetup &s = doc.setup;
        if (opt.windowBegin < s.rangeBegin || opt.windowEnd > s.rangeEnd) {
            err(QStringLiteral("error: the window %1 to %2 lies outside the sampling, which runs "
                               "from %3 to %4")
                    .arg(localTimeText(opt.windowBegin), localTimeText(opt.windowEnd),
                        localTimeText(s.rangeBegin), localTimeText(s.rangeEnd)));
            return kExitFailed;
        }
        doc.setup.viewBegin = opt.windowBegin;
        doc.setup.viewEnd = opt.windowEnd;
        // The chart, its legend figures and so the summary follow the new window.
        doc.buildChart(&doc, false);
    }

    const bool existed = QFileInfo::exists(opt.output);
    bool written = false;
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
        if (!existed)
            QFile::remove(opt.output);
        err(QStringLiteral("error: ") + failure);
        return kExitFailed;
    }
    return kExitOk;
}
