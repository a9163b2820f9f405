/*
 * Shows daily statistics as a table and hands the same cells out as clipboard text or a CSV file.
 * showTable turns the data into strings once and keeps them in m_cells; the table widget, Copy and
 * the export all work from that copy, so they agree even if the chart data changes later. Row 0 of
 * m_cells is the header, so a size of 1 or less means there is nothing to copy or export.
 * clearTable empties the cells and the widget together and disables both buttons.
 */
#include "dailystatswindowclass.h"

#include "chart/core/safefile.h"
#include "ui/dialogseam.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

DailyStatsWindowClass::DailyStatsWindowClass(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_period(new QLabel(this))
    , m_table(new QTableWidget(this))
    , m_copy(new QPushButton(this))
    , m_export(new QPushButton(this))
    , m_close(new QPushButton(this))
{
    setObjectName(QStringLiteral("DailyStatsWindow"));
    m_table->setObjectName(QStringLiteral("tableDaily"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_copy->setObjectName(QStringLiteral("buttonCopy"));
    m_export->setObjectName(QStringLiteral("buttonExport"));
    m_close->setObjectName(QStringLiteral("buttonClose"));

    auto *buttons = new QHBoxLayout();
    buttons->addWidget(m_copy);
    buttons->addWidget(m_export);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_period);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    resize(900, 420);

    connect(m_copy, &QPushButton::clicked, this, &DailyStatsWindowClass::s_copy);
    connect(m_export, &QPushButton::clicked, this, &DailyStatsWindowClass::s_exportCsv);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // The texts are set here once and again on a language change. clearTable then puts the new
    // window into its state without a project, with Copy and Export disabled.
    retranslate();
    clearTable();
}

void DailyStatsWindowClass::retranslate()
{
    setWindowTitle(tr("Daily Statistics"));
    m_copy->setText(tr("Copy"));
    m_export->setText(tr("Export as CSV..."));
    m_close->setText(tr("Close"));
}

// Qt sends LanguageChange when a translator is installed or removed. The base class still gets the
// event.
void DailyStatsWindowClass::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void DailyStatsWindowClass::clearTable()
{
    m_cells.clear();
    // QTableWidget::clear() drops items and headers but keeps the dimensions, so both counts are
    // set to 0 separately.
    m_table->clear();
    m_table->setRowCount(0);
    m_table->setColumnCount(0);
    m_period->setText(tr("No project is open."));
    m_copy->setEnabled(false);
    m_export->setEnabled(false);
}

void DailyStatsWindowClass::showTable(const ChartData &data, const DailyTable &table, const QString &period,
    const DailyWords &words, const QLocale &locale)
{
    m_cells = dailyCells(data, table, locale, words);
    m_period->setText(period);
    // value(0) gives an empty list when there are no cells, where an index would be out of range.
    const QStringList header = m_cells.value(0);
    m_table->clear();
    m_table->setColumnCount(header.size());
    m_table->setRowCount(m_cells.size() - 1);
    // The header words on a line of their own below the line's name.
    QStringList titles = header;
    // Must match the number of columns dailyCells makes for a line. Column 0 stands before the
    // lines, so with limits the second line (j = 1) starts at column 1 + 1 * 6 = 7.
    const int perLine = table.anyLimits() ? 6 : 4;
    for (int j = 0; j < table.lines.size(); ++j) {
        const int i = table.lines[j];
        const QString name = fieldText(data.setup.lineName[i], sizeof data.setup.lineName[i]);
        for (int c = 0; c < perLine; ++c) {
            QString &t = titles[1 + j * perLine + c];
            // "Temp Min" becomes "Temp" above "Min"; a title that does not start with the name and
            // a space stays as it is. The change is made in titles, so the header in m_cells keeps
            // its single line for Copy and CSV.
            if (t.startsWith(name + QLatin1Char(' ')))
                t = name + QLatin1Char('\n') + t.mid(name.size() + 1);
        }
    }
    m_table->setHorizontalHeaderLabels(titles);
    for (int j = 0; j < table.lines.size(); ++j) {
        // Colours the header cells of a line like its curve. The header items exist only after
        // setHorizontalHeaderLabels, so this loop must follow it.
        const QColor color(QRgb(data.setup.lineColor[table.lines[j]]));
        for (int c = 0; c < perLine; ++c)
            if (QTableWidgetItem *item = m_table->horizontalHeaderItem(1 + j * perLine + c))
                item->setForeground(color);
    }
    for (int r = 1; r < m_cells.size(); ++r)
        for (int c = 0; c < m_cells[r].size(); ++c) {
            auto *item = new QTableWidgetItem(m_cells[r][c]);
            item->setTextAlignment(
                c == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter));
            // The table takes ownership of the item. Row r of m_cells is row r - 1 here because
            // the header is not a table row.
            m_table->setItem(r - 1, c, item);
        }
    const bool any = m_cells.size() > 1;
    m_copy->setEnabled(any);
    m_export->setEnabled(any);
}

void DailyStatsWindowClass::s_copy()
{
    if (m_cells.size() > 1)
        QApplication::clipboard()->setText(dailyText(m_cells, QLatin1Char('\t')));
}

bool DailyStatsWindowClass::writeCsv(const QString &path) const
{
    SafeFile::Replace file(SafeFile::resolvedTarget(path));
    if (!file.open())
        return false;
    // UTF-8 with its mark: spreadsheets then read the units' "°" right.
    const QByteArray bytes = "\xEF\xBB\xBF" + dailyText(m_cells, QLatin1Char(';')).toUtf8();
    // A short write counts as a failure too. The replacement is cancelled before returning, so a
    // partial file is not committed.
    if (file.device().write(bytes) != bytes.size()) {
        file.cancel();
        return false;
    }
    return file.commit();
}

void DailyStatsWindowClass::s_exportCsv()
{
    if (m_cells.size() <= 1)
        return;
    const QString name = DialogSeam::getSaveFileName(this, tr("Export Daily Statistics as CSV"),
        QDir(exportDir).filePath(tr("daily") + QStringLiteral(".csv")), tr("CSV Files (*.csv)"),
        QStringLiteral("csv"));
    // An empty name means that no file was chosen, which is not an error.
    if (name.isEmpty())
        return;
    if (!writeCsv(name))
        DialogSeam::critical(this, tr("Trendolyx Error"), tr("Error while writing file!"));
}
