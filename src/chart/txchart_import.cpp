// The three importers of the chart document: file dialog, wait cursor and
// progress window around the readers, then the companion files, the line
// widgets, the import folder and the chart.
#include "ui/dialogseam.h"
#include "core/safefile.h"
#include "txchartclass.h"
#include "analysis/core/limitsmemory.h"
#include "core/samplingread.h"
#include "ui/guitaskhost.h"
#include "ui/progressdialogclass.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QSignalBlocker>

bool TXChartClass::importBinaryLog()
{
    return importSampling(SamplingFormat::BinaryLog);
}
bool TXChartClass::importZelmaticCsv()
{
    return importSampling(SamplingFormat::ZelmaticCsv);
}
bool TXChartClass::importDryMateCsv()
{
    return importSampling(SamplingFormat::DryMateCsv);
}

TaskResult TXChartClass::loadBinaryLog(const QString &path, TaskHost &host)
{
    return loadSampling(SamplingFormat::BinaryLog, path, host);
}

TaskResult TXChartClass::loadZelmaticCsv(const QString &path, TaskHost &host)
{
    return loadSampling(SamplingFormat::ZelmaticCsv, path, host);
}

TaskResult TXChartClass::loadDryMateCsv(const QString &path, TaskHost &host)
{
    return loadSampling(SamplingFormat::DryMateCsv, path, host);
}

bool TXChartClass::importSamplingFile(FileKind kind, const QString &path)
{
    switch (kind) {
    case FileKind::BinaryLog:
        return importSampling(SamplingFormat::BinaryLog, path);
    case FileKind::ZelmaticCsv:
        return importSampling(SamplingFormat::ZelmaticCsv, path);
    case FileKind::DryMateCsv:
        return importSampling(SamplingFormat::DryMateCsv, path);
    case FileKind::Project:
        break;
    }
    return false;
}

QString TXChartClass::askSamplingFile(FileKind kind, QWidget *parent, const QString &dir)
{
    switch (kind) {
    case FileKind::BinaryLog:
        return DialogSeam::getOpenFileName(
            parent, tr("Open Zelmatic Sampling File"), dir, tr("Zelmatic Sampling (*.log *.LOG)"));
    case FileKind::ZelmaticCsv:
        return DialogSeam::getOpenFileName(
            parent, tr("Open Zelmatic Sampling File"), dir, tr("Zelmatic Sampling (*.csv *.CSV)"));
    case FileKind::DryMateCsv:
        return DialogSeam::getOpenFileName(
            parent, tr("Open dryMate-Vis Sampling File"), dir, tr("dryMate-Vis Sampling (*.csv *.CSV)"));
    case FileKind::Project:
        break;
    }
    return askProjectFile(parent, dir);
}

bool TXChartClass::importSampling(SamplingFormat format, const QString &givenPath)
{
    QString detail;
    FileKind kind = FileKind::ZelmaticCsv;
    switch (format) {
    case SamplingFormat::BinaryLog:
        detail = tr("Binary Zelmatic Data");
        kind = FileKind::BinaryLog;
        break;
    case SamplingFormat::ZelmaticCsv:
        detail = tr("CSV Zelmatic Data");
        break;
    case SamplingFormat::DryMateCsv:
        detail = tr("CSV dryMate-Vis Data");
        kind = FileKind::DryMateCsv;
        break;
    }
    const QString path = givenPath.isEmpty() ? askSamplingFile(kind, dialogParent, m_importDir) : givenPath;
    if (path.isEmpty())
        return false;
    const QString notAFile = SafeFile::notRegularFileReason(path);
    if (!notAFile.isEmpty()) {
        DialogSeam::critical(dialogParent, tr("Trendolyx Error"), notAFile);
        return false;
    }
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            DialogSeam::critical(dialogParent, tr("Trendolyx Error"), tr("Error reading file!"));
            return false;
        }
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto *progress = new ProgressDialogClass(dialogParent, tr("Importing Sampling Data..."), detail);
    GuiTaskHost host(dialogParent, progress);
    const TaskResult result = loadSampling(format, path, host);
    if (!result.ok())
        GuiTaskHost::show(dialogParent, result);
    progress->deleteLater();
    QApplication::restoreOverrideCursor();
    return result.ok();
}

TaskResult TXChartClass::loadSampling(SamplingFormat format, const QString &path, TaskHost &host)
{
    FileKind kind = FileKind::ZelmaticCsv;
    if (format == SamplingFormat::BinaryLog)
        kind = FileKind::BinaryLog;
    else if (format == SamplingFormat::DryMateCsv)
        kind = FileKind::DryMateCsv;
    bool companions = false;
    TaskResult result = SamplingRead::read(kind, path, *this, host, &companions);
    if (!result.ok())
        return result;
    activateLines();
    if (companions)
        activateCompanionLines();
    else if (kind == FileKind::DryMateCsv)
        activateDryMate();
    // Lost input is told once the import has succeeded, through the seam, so the
    // converter reports it too.
    for (const QString &note : result.notes)
        DialogSeam::warning(dialogParent, result.title, note);
    result.notes.clear();
    // Lines of a name and unit the user gave limits before start with them.
    if (limitsMemory)
        limitsMemory->apply(setup);
    buildChart(this, false);
    m_samplingFile = path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    m_importDir = slash >= 0 ? path.left(slash) : QString();
    return result;
}

// The widget side of a loaded companion set; the reader has already given lines
// 0 to 11 their dryMate names, units and ranges and hidden the zone lines.
void TXChartClass::activateCompanionLines()
{
    // The boxes follow the record without signals, which leaves it as a click
    // would, without rebuilding the chart once per box.
    for (int i = 6; i < 12; ++i) {
        const QSignalBlocker blocker(lineCheck[i]);
        lineCheck[i]->setChecked(false);
    }
    for (int i = 0; i < 12; ++i)
        lineCheck[i]->setText(fieldText(setup.lineName[i], 32));
    activateDryMate();
}
