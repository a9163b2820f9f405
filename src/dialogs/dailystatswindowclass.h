// The daily statistics window: the daily table of the visible window, one row
// a day, with Copy (tab-separated, for a spreadsheet) and Export as CSV.
#pragma once

#include "analysis/core/dailystats.h"

#include <QLocale>
#include <QVector>
#include <QWidget>

class QLabel;
class QTableWidget;
class QPushButton;

class DailyStatsWindowClass : public QWidget
{
    Q_OBJECT

public:
    explicit DailyStatsWindowClass(QWidget *parent = nullptr);

    // Shows table of data, for the window named by period, in locale's numbers.
    void showTable(const ChartData &data, const DailyTable &table, const QString &period,
        const DailyWords &words, const QLocale &locale);
    // No document: an empty table.
    void clearTable();

    // The table as shown, header row first.
    QVector<QStringList> cells() const { return m_cells; }
    // Writes the table as a CSV file (";" between fields, the interface's
    // numbers), whole or not at all; false on a failure.
    bool writeCsv(const QString &path) const;

    // The folder an export is offered in first; the main window sets it.
    QString exportDir;

public slots:
    void s_copy();
    void s_exportCsv();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *m_period;
    QTableWidget *m_table;
    QPushButton *m_copy;
    QPushButton *m_export;
    QPushButton *m_close;
    QVector<QStringList> m_cells;
};
