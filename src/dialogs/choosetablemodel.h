#pragma once

#include "model/chartdata.h"

#include <QAbstractTableModel>
#include <QVector>

// The samples of a document as a table: one row per sample of line 0, a time
// column and one column per shown line. Cells are formatted when a view asks
// for them, so a table of 262144 rows costs nothing to set up.
class ChooseTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ChooseTableModel(QObject *parent = nullptr);

    // Takes the lines in use and their buffers (null where a line has none).
    // Rows and times come from line 0; no line 0 buffer gives no rows.
    void setLines(const ChartSetup &setup, const LineData *const lines[kLineCount]);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Line index shown in column c (c >= 1).
    int lineOfColumn(int c) const { return c >= 1 && c <= m_lines.size() ? m_lines.at(c - 1).line : -1; }
    // Time stamps of the rows, ms since 1970; null when there are no rows.
    const int64_t *times() const { return m_times; }

private:
    struct Column {
        int line;
        QString name;
        QString unit;
        int decimals;
        const LineData *data;
    };
    QVector<Column> m_lines; // one per value column
    const int64_t *m_times = nullptr;
    int m_rows = 0;
};
