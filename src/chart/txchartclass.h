// The chart document: one open project. It is the chart view shown in the main
// window and owns the record, the sample buffers and the line widgets.
#pragma once

#include "analysis/core/calcline.h"
#include "model/chartdata.h"
#include "core/chartreduction.h"
#include "core/chartwindow.h"
#include "core/legendstats.h"
#include "core/cursorfigures.h"
#include "core/zoomhistory.h"
#include "model/taskhost.h"
#include "chart/core/samplingkind.h"
#include "analysis/core/excursions.h"
#include "chart/core/excursionreport.h"
#include "analysis/core/dailystats.h"

#include <QLocale>
#include <QPointer>
#include <QString>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <memory>

class QCheckBox;
class QToolButton;
class QLabel;
class QGridLayout;
class QPrinter;
class QImage;
class QPoint;
class ToolTipClass;
class LimitsMemory;
struct PageParts;

QT_CHARTS_USE_NAMESPACE

class TXChartClass : public QChartView, public ChartData
{
    Q_OBJECT

public:
    TXChartClass(QWidget *dialogParent, const QString *projectDir, const QString *importDir,
                 QGridLayout *setupGrid);
    ~TXChartClass() override;

    // Importers: ask for the file, read it, activate the lines and build the chart.
    bool importBinaryLog();
    bool importZelmaticCsv();
    bool importDryMateCsv();

    // Loads a project file into this fresh document; null or empty asks for the name.
    bool openProject(const QString *file);

    void buildChart(QChartView *view, bool forPrint);
    void updateLegend(QChart *chart, qint64 begin, qint64 end);

    // A document that draws nothing on itself (the converter writing a project,
    // a CSV or a JSON summary): its builds keep only what the chart would tell,
    // the legend texts, and what a build changes in the document. Builds for a
    // printer or a picture still draw.
    void setDrawing(bool on) { m_drawing = on; }
    // The legend texts of the lines on display, in line order, as the last
    // build gave them; empty before the first one.
    QStringList legendTexts() const;

    QString importDir() const { return m_importDir; }
    QString projectFile() const { return m_projectFile; }

    // Shared steps after data was loaded.
    void activateLines();
    void activateDryMate();
    // Shows line i's name and shown state in its check box without running s_enableLine.
    void showLineState(int i);

    // Calculated lines (txchart_calc.cpp): adds one into the next free line and
    // shows it; -1 with error set and nothing changed on a refusal.
    int addCalcLine(const CalcLineSpec &spec, CalcError *error);
    // Removes a line in use, the lines after it moving up; false for the only line.
    bool removeLineAt(int line);

signals:
    void m_projectFileChanged(QString *file, QString *dir);
    void m_projectChanged();
    void m_showHelp(QWidget *parent, QString *hName);

public slots:
    bool s_saveProject();
    bool s_saveProjectAs();
    void s_projectChanged();
    void s_exportPDF();
    void s_print();
    void s_formatChart();
    void s_chooseData();
    void s_printDocument(QPrinter *printer);
    void s_showHelp(QWidget *parent, QString *hName);
    void s_tooltip(QPointF point, bool state);
    void s_enableLine();
    void s_setupLine();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;

public:
    QWidget *dialogParent;
    QCheckBox *lineCheck[kLineCount];
    QToolButton *lineSetup[kLineCount];
    QCheckBox *dryMateCheck;
    QLabel *stateLabel;
    int lastMouseX = 0;
    // Owned by the chart they are drawn in; null once that chart is gone.
    QPointer<QLineSeries> runningOutline;
    QPointer<QLineSeries> stoppedOutline;
    QString m_projectDir;
    QString m_projectFile;
    QString m_importDir;
    QString m_samplingFile; // the imported file; names the PDF of a project never saved
    ToolTipClass *toolTip = nullptr;

    // --- project file (txchart_project.cpp) ---
    // Reads or writes a project file without dialogs; the slots and the converter
    // share them. Success leaves the document exactly as after "Open Project" / "Save Project".
    TaskResult loadProjectFile(const QString &path, TaskHost &host);
    TaskResult saveProjectFile(const QString &path, TaskHost &host);

    // Save Project with its outcome: Cancelled when the name dialog was
    // cancelled (nothing written). On failure the previous name is kept.
    enum class SaveOutcome { Saved, Cancelled, Failed };
    SaveOutcome saveProject();

    // --- auto-save (txchart_autosave.cpp) ---
    // Saves the document to its project file on a worker thread: this thread
    // takes a snapshot, the worker writes it as "Save Project" would. One
    // writer at a time: nothing starts while a save runs, and every save, open
    // and close waits for a running auto-save first (finishAutoSave). Without
    // the memory for a snapshot the project is saved here, as before.
    void startAutoSave();
    bool autoSaveRunning() const { return m_autoSave != nullptr; }
    // Waits for a running auto-save and reports its outcome now: a failure
    // shows its message, a success marks the project saved (m_projectFileChanged);
    // m_autoSaved follows either way.
    void finishAutoSave();

signals:
    // An auto-save on the worker has ended; saved: the file holds the snapshot.
    void m_autoSaved(bool saved);

private:
    struct AutoSaveJob;
    struct AutoSaveJobDeleter {
        void operator()(AutoSaveJob *job) const;
    };
    std::unique_ptr<AutoSaveJob, AutoSaveJobDeleter> m_autoSave;
    bool m_saving = false; // a save on this thread is running

private:
    QString askProjectName(); // the save dialog; empty when cancelled
    TaskResult readProject(const QString &path, TaskHost &host); // data and line widgets
    void projectLoaded(const QString &path); // file, folder, signal, chart
    void projectSaved();                     // folder, signal

public:

    // --- import (txchart_import.cpp) ---
    // Runs an import of the given file without file dialogs: the reader, the
    // companion files, activation of the lines, the import folder and the chart.
    // Questions and progress go to the host. Shared by the importers and the converter.
    TaskResult loadBinaryLog(const QString &path, TaskHost &host);
    TaskResult loadZelmaticCsv(const QString &path, TaskHost &host);
    TaskResult loadDryMateCsv(const QString &path, TaskHost &host);
    // A dryMate-VIS file of more than 262144 samples is cut to the first 262144
    // with a warning box (through the dialog seam) and loads successfully.

private:
    enum class SamplingFormat { BinaryLog, ZelmaticCsv, DryMateCsv };
    // An empty path asks for the file.
    bool importSampling(SamplingFormat format, const QString &givenPath = QString());
    TaskResult loadSampling(SamplingFormat format, const QString &path, TaskHost &host);
    void activateCompanionLines();

public:

    // --- chart building, legend, pan, zoom, state band (txchart_build.cpp) ---
private:
    // An outline of the state band, owned by the chart it is drawn in so that it
    // lives exactly as long as the band that paints it.
    QLineSeries *newOutline(QChart *chart);
    // The dryMate state under the mouse position pos of the view.
    void updateStateLabel(const QPointF &pos);
    // The label again after the window changed: the state at the pointer's
    // position if it is still over the chart, none otherwise.
    void refreshStateLabel();
    // The label's state and time in the language just switched to.
    void retranslateStateLabel();
    QPointF m_statePos; // the view position the label was last made for
    bool m_stateShown = false; // the label names a state
    uint8_t m_stateCode = 0;
    int64_t m_stateTime = 0;
    // Block figures of the legend, kept from one window step to the next;
    // cleared by every build, as the samples may have changed. The cursor
    // table reads it too.
    mutable LegendCache legendCache;
    bool m_drawing = true;
    QStringList m_legendTexts; // of the last build, when not drawing
    // The straight line under the pointer, whose hover box is shown; lines
    // drawn by our own item report hovering through this (see updateHover).
    QPointer<QXYSeries> hoveredLine;
    // Tells the line under the view position pos, and the one it left, that
    // the pointer is over it or has gone, as the chart's series do.
    void updateHover(const QPointF &pos);

public:

    // --- printing (txchart_print.cpp) ---
    // Sets up a printer made in high resolution mode as both previews get it:
    // 600 dpi, first page first, colour, A4 in landscape, all pages; PDF output
    // when pdf is set, else the native format.
    // The converter uses it to write the same page as the PDF export.
    static void setupPrinter(QPrinter *printer, bool pdf);
    // Runs the print preview for printing (pdf false) or PDF export.
    void runPrintPreview(bool pdf);
    // The file the PDF export offers: the project's (or the sampling's) name
    // with ".pdf"; empty when there is neither.
    QString pdfFileName() const;
    // Draws image onto the page with its top left corner at `at`, in horizontal
    // bands (pageImageBands), which keeps the PDF engine's copies of it small.
    static void drawInBands(QPainter *page, const QPoint &at, const QImage &image);
    // A PDF file gets the chart picture encoded by us (pdfimages.h); false leaves
    // that to Qt's PDF engine, as for a printer. The pages look the same.
    bool ownPdfImages = true;
    // The window shown, "dd.MM.yyyy hh:mm – dd.MM.yyyy hh:mm" in local time.
    QString pagePeriod() const;
    // The printed page's document title: the chart's title (the file name when
    // it has none) and the window shown.
    QString pageTitle() const;

    // --- peaks and keys (txchart_view.cpp) ---
    // Lines drawn with the smallest and largest value of every group instead of
    // its mean; a preference of the main window, applied by the next build.
    bool showPeaks = false;
    // Moves the visible window as a key over the chart does; false when it stays.
    bool keyStep(KeyStep step);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The side panel's own texts follow a language switch.
    void changeEvent(QEvent *event) override;

public:
    // --- joining samplings (txchart_join.cpp) ---
    struct JoinFile {
        FileKind kind;
        QString path;
    };
    // What joining did: the message of every join, whether the document changed,
    // and which file was refused (-1: none).
    struct JoinReport {
        QString text;
        bool changed = false;
        int failedIndex = -1;
    };
    // Reads the files off screen as their imports do and joins them into this
    // document, oldest first or in the order given; an empty document takes the
    // first as its sampling. The work is done on a copy: on a refused file (the
    // report's failedIndex) or a cancel the document stays exactly as it was. On success the lines, the chart and the import folder follow.
    TaskResult joinSamplings(const QVector<JoinFile> &files, bool oldestFirst, TaskHost &host,
                             JoinReport *report = nullptr);
    // The Data menu's "Append Sampling…" and a drop of several files: the same
    // with the progress window, the message boxes and the modified mark.
    bool appendSamplings(const QVector<JoinFile> &files);

public:
    // --- exports (txchart_export.cpp) ---
    // The chart as on screen, size pixels large; fonts follow the width.
    QImage chartImage(QSize size);
    // The visible window of the displayed lines as a Zelmatic CSV, written whole or not at all.
    TaskResult saveVisibleCsv(const QString &path, TaskHost &host);
    // Imports a sampling file of a known kind without asking for its name.
    bool importSamplingFile(FileKind kind, const QString &path);
    // The open dialog of an import of that kind, started in dir; empty when cancelled.
    static QString askSamplingFile(FileKind kind, QWidget *parent, const QString &dir);
    // The open dialog of "Open Project"; empty when cancelled.
    static QString askProjectFile(QWidget *parent, const QString &dir);
    // Puts the line check boxes, settings buttons, the dryMate check box and the
    // state label into grid (out of the one they were in).
    void placeSetupWidgets(QGridLayout *grid);

public slots:
    void s_exportImage();
    void s_exportCsv();

private:
    // Where an export is offered: beside the project, named after it.
    QString exportPath(const QString &suffix) const;

public:
    // --- box zoom, zoom back and the measurement cursors (txchart_measure.cpp) ---
    // Shows window (inside the chosen range) with its legend, as a key step does.
    void showWindow(TimeWindow window);
    // Steps back to the window shown before the last change; false when there is none.
    bool zoomBack();
    // Places A and B at a quarter and three quarters of the visible window.
    void placeCursors();
    void removeCursors();
    // Moves cursor A (or B) to the sample nearest t inside the chosen range.
    void placeCursor(bool b, int64_t t);
    MeasureCursors cursors() const { return m_cursors; }
    // The figures of the cursors as a table, and that table as tab-separated
    // text, whose figures have the interface language's decimal separator.
    QVector<QStringList> cursorTableRows(QChar decimalPoint = QLatin1Char('.')) const;
    QString cursorTableText() const;
    // Puts cursorTableText on the clipboard; false without cursors.
    bool copyCursorTable();
    // Where the user has dragged the table's box, as ChartCursors::boxPlace.
    QPointF cursorBoxPlace() const { return m_boxPlace; }
    ZoomHistory zoomHistory;

signals:
    // The cursors were set, moved or removed.
    void m_cursorsChanged();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The press, move and release of a box zoom or a cursor drag; true when taken.
    bool measurePress(QMouseEvent *event);
    bool measureMove(QMouseEvent *event);
    // Esc and Backspace over the chart; true when taken.
    bool measureKey(QKeyEvent *event);
    // Puts the cursors into the chart's cursor item (made when missing); an
    // interactive one has a copy button. Without withBox (a printed chart) the
    // table is left to the page.
    void showCursors(QChart *chart, bool interactive, bool withBox = true);
    // Removes a cursor that a new chosen range has left outside it: its time
    // has no sample on the chart any more.
    void dropCursorsOutsideRange();
    MeasureCursors m_cursors;
    double m_boxStartX = -1; // the chart x where a box zoom began, -1 when none runs
    int m_dragCursor = -1; // 0: A, 1: B is being dragged; -1: none

public:
    // --- limits and excursions (txchart_limits.cpp) ---
    // "Show Limits": limit lines and their tints; a preference of the main window.
    bool showLimits = true;
    // The main window's memory of limits by line name and unit: an import gives
    // its lines the limits remembered for them, an accepted line dialog
    // remembers them. Null (the converter): nothing is remembered.
    LimitsMemory *limitsMemory = nullptr;
    // The excursions of the shown lines with limits over beginMs <= t <= endMs.
    ExcursionReport excursionReport(qint64 beginMs, qint64 endMs) const;
    // Shows an excursion with a margin on both sides, as a box zoom does (Zoom
    // Back returns).
    void zoomToSpan(qint64 beginMs, qint64 endMs);

signals:
    // The legend was set for a new window: after a build, a pan or a zoom step.
    void m_windowShown(qint64 beginMs, qint64 endMs);

private:
    // The limits item of a new chart (lineSeries by line, null for lines not shown).
    void addLimits(QChart *chart, QLineSeries *const *lineSeries, bool forPrint);
    // Block figures of the excursions, kept from one window step to the next.
    mutable ExcursionCache excursionCache;

public:
    // --- the printed page's limits (txchart_printlimits.cpp) ---
    // The limits section as rows (head row first); empty when no shown line has limits.
    QVector<QStringList> limitsSection(const ExcursionReport &report) const;
    static ExcursionWords excursionWords();

private:
    // Draws the section into box and, when there are excursions, a page listing them.
    void printLimits(QPainter &page, QPrinter *printer, const QRectF &box, const QVector<QStringList> &section,
        const ExcursionReport &report, const QFont &font, const QFont &titleFont, qreal rowHeight);
    bool m_dragBox = false; // the cursor table's box is being dragged
    QPointF m_boxGrab; // where in the box it was taken
    QPointF m_boxPlace { -1, -1 }; // the box's place the user chose (ChartCursors::boxPlace)

public:
    // --- the daily table (txchart_daily.cpp) ---
    // The daily table of the visible window.
    DailyTable dailyTable() const;
    // The printed page (and the PDF) is followed by the daily table's pages.
    bool printDaily = false;
    // Draws the daily table's pages after the page being drawn on printer, each
    // under the page's header line (what header holds of parts, see planPage).
    void printDailyPages(QPainter &page, QPrinter *printer, const PageParts &header);
    // The header words of the table's columns, in the interface's language.
    static DailyWords dailyWords();
    // The number format of the interface's language.
    static QLocale interfaceLocale();

signals:
    // The visible window changed, or the figures in it may have (after a build).
    void m_windowChanged();
};
