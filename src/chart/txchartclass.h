// The chart document: one open project. It is the chart view shown in the main
// window and owns the record, the sample buffers and the line widgets.
#pragma once

#include "core/chartdata.h"
#include "core/taskhost.h"

#include <QString>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

class QCheckBox;
class QToolButton;
class QLabel;
class QGridLayout;
class QPrinter;
class ToolTipClass;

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

public:
    QWidget *dialogParent;
    QCheckBox *lineCheck[kLineCount];
    QToolButton *lineSetup[kLineCount];
    QCheckBox *dryMateCheck;
    QLabel *stateLabel;
    int lastMouseX = 0;
    QLineSeries *runningOutline = nullptr;
    QLineSeries *stoppedOutline = nullptr;
    QString m_projectDir;
    QString m_projectFile;
    QString m_importDir;
    ToolTipClass *toolTip = nullptr;

    // --- project file (txchart_project.cpp) ---
    // Reads or writes a project file without dialogs; the slots and the converter
    // share them. Success leaves the document exactly as after "Open Project" / "Save Project".
    TaskResult loadProjectFile(const QString &path, TaskHost &host);
    TaskResult saveProjectFile(const QString &path, TaskHost &host);

    // --- import (txchart_import.cpp) ---
    // Runs an import of the given file without file dialogs: the reader, the
    // companion files, activation of the lines, the import folder and the chart.
    // Questions and progress go to the host. Shared by the importers and the converter.
    TaskResult loadBinaryLog(const QString &path, TaskHost &host);
    TaskResult loadZelmaticCsv(const QString &path, TaskHost &host);
    TaskResult loadDryMateCsv(const QString &path, TaskHost &host);

    // --- chart building, legend, pan, zoom, state band (txchart_build.cpp) ---

    // --- printing (txchart_print.cpp) ---
};
