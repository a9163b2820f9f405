// The chart document: one open project. It is the chart view shown in the main
// window and owns the record, the sample buffers and the line widgets.
#pragma once

#include "model/chartdata.h"
#include "core/chartreduction.h"
#include "core/chartwindow.h"
#include "core/legendstats.h"
#include "core/cursorfigures.h"
#include "core/zoomhistory.h"
#include "model/taskhost.h"
#include "chart/core/samplingkind.h"
#include "analysis/core/dailystats.h"

#include <QLocale>
#include <QPointer>
#include <QString>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

class QCheckBox;
class QToolButton;
class QLabel;
class QGridLayout;
class QPrinter;
class QImage;
class QPoint;
class ToolTipClass;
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

    QString importDir() const { return m_importDir; }
    QString projectFile() const { return m_projectFile; }

    // Shared steps after data was loaded.
    void activateLines();
    void activateDryMate();
    // Shows line i's name and shown state in its check box without running s_enableLine.
    void showLineState(int i);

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
    // Block figures of the legend, kept from one window step to the next;
    // cleared by every build, as the samples may have changed. The cursor
    // table reads it too.
    mutable LegendCache legendCache;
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
    // The figures of the cursors as a table, and that table as tab-separated text.
    QVector<QStringList> cursorTableRows() const;
    QString cursorTableText() const;
    // Puts cursorTableText on the clipboard; false without cursors.
    bool copyCursorTable();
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
    // interactive one has a copy button.
    void showCursors(QChart *chart, bool interactive);
    MeasureCursors m_cursors;
    double m_boxStartX = -1; // the chart x where a box zoom began, -1 when none runs
    int m_dragCursor = -1; // 0: A, 1: B is being dragged; -1: none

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
