// Exports of what the chart shows: the chart as a PNG image and the visible
// window of the displayed lines as a Zelmatic CSV sampling.
#include "core/safefile.h"
#include "import/core/zelmaticcsvwriter.h"
#include "txchartclass.h"
#include "ui/dialogseam.h"
#include "ui/guitaskhost.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>

namespace
{

// A failed save's message with what became of a file written in place.
QString withNote(const QString &message, const SafeFile::Replace &file)
{
    const QString note = SafeFile::failureNote(file);
    return note.isEmpty() ? message : message + QStringLiteral("\n\n") + note;
}

} // namespace

QString TXChartClass::exportPath(const QString &suffix) const
{
    if (m_projectFile.isEmpty())
        return m_projectDir;
    const QFileInfo project(m_projectFile);
    return project.path() + QLatin1Char('/') + project.completeBaseName() + QLatin1Char('.') + suffix;
}

QImage TXChartClass::chartImage(QSize size)
{
    if (size == this->size() && chart())
        return grab().toImage();
    // A chart of its own, laid out at the new size: its fonts follow the width as
    // on screen, and the view on screen keeps its size and scroll position.
    auto *view = new QChartView();
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->setFrameStyle(frameStyle());
    view->resize(size);
    view->show(); // never on screen, but laid out like a window that is
    buildChart(view, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Once more: the value axes take their room from the first layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QImage image = view->grab().toImage();
    // That build gave the hover box and the band outlines to the new chart; the
    // screen chart takes them back before the new one goes.
    buildChart(this, false);
    view->deleteLater();
    return image;
}

void TXChartClass::s_exportImage()
{
    const QString title = tr("Export Chart as PNG");
    const QSize size = DialogSeam::getImageSize(dialogParent, title, this->size());
    if (size.isEmpty())
        return;
    const QString name = DialogSeam::getSaveFileName(dialogParent, title, exportPath(QStringLiteral("png")),
        tr("PNG Image (*.png)"), QStringLiteral("png"));
    if (name.isEmpty())
        return;
    const QString refused = SafeFile::refusedLinkReason(name);
    if (!refused.isEmpty()) {
        DialogSeam::critical(dialogParent, tr("Trendolyx Error"), refused);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QImage image = chartImage(size);
    SafeFile::Replace file(SafeFile::resolvedTarget(name));
    const bool written = file.open() && image.save(&file.device(), "PNG") && file.commit();
    if (!written)
        file.cancel();
    QApplication::restoreOverrideCursor();
    if (!written)
        DialogSeam::critical(
            dialogParent, tr("Trendolyx Error"), withNote(tr("Error while writing file!"), file));
}

TaskResult TXChartClass::saveVisibleCsv(const QString &path, TaskHost &host)
{
    const QString refused = SafeFile::refusedLinkReason(path);
    if (!refused.isEmpty())
        return TaskResult::critical(refused, tr("Trendolyx Error"));
    SafeFile::Replace file(SafeFile::resolvedTarget(path));
    if (!file.open())
        return TaskResult::critical(tr("Error while writing file!"), tr("Trendolyx Error"));
    TaskResult result
        = writeZelmaticCsv(file.device(), *this, exportLines(setup), setup.viewBegin, setup.viewEnd, host);
    if (result.ok() && file.commit())
        return result;
    file.cancel();
    if (result.ok())
        result = TaskResult::critical(tr("Error while writing file!"), tr("Trendolyx Error"));
    result.message = withNote(result.message, file);
    return result;
}

void TXChartClass::s_exportCsv()
{
    const QString name = DialogSeam::getSaveFileName(dialogParent, tr("Export Visible Data as CSV"),
        exportPath(QStringLiteral("csv")), tr("Zelmatic Sampling (*.csv *.CSV)"), QStringLiteral("csv"));
    if (name.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GuiTaskHost host(dialogParent, nullptr);
    const TaskResult result = saveVisibleCsv(name, host);
    QApplication::restoreOverrideCursor();
    if (!result.ok())
        GuiTaskHost::show(dialogParent, result);
}
