/*
 * Serves chart samples to a table view straight from the line buffers, without copying the values.
 * setLines keeps the time and value pointers plus a short description of each shown line, and
 * data() formats a cell from them on request. The buffers must therefore stay alive and in place
 * while the model uses them.
 */
#include "choosetablemodel.h"

#include "model/localtime.h"

#include <QCoreApplication>
#include <QDateTime>

ChooseTableModel::ChooseTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void ChooseTableModel::setLines(const ChartSetup &setup, const LineData *const lines[kLineCount])
{
    // The reset pair tells attached views to drop their indexes and read the new row and column
    // counts.
    beginResetModel();
    m_lines.clear();
    const LineData *line0 = setup.lineCount > 0 ? lines[0] : nullptr;
    m_times = line0 ? line0->time : nullptr;
    m_rows = line0 ? qBound(0, line0->count, kMaxSamples) : 0;
    const int n = qBound(0, setup.lineCount, kLineCount);
    for (int i = 0; i < n; ++i) {
        if (!(setup.lineFlags[i] & kLineShown))
            continue;
        m_lines.append({ i, fieldText(setup.lineName[i], 32), fieldText(setup.lineUnit[i], 8),
            setup.lineDecimals[i], lines[i] });
    }
    endResetModel();
}

int ChooseTableModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children in a flat table, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_rows;
}

int ChooseTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1 + m_lines.size();
}

QVariant ChooseTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    const int k = index.row();
    if (index.column() == 0)
        return localTimeText(m_times[k], QStringLiteral("dd.MM.yyyy hh:mm"));
    const Column &c = m_lines.at(index.column() - 1);
    if (!c.data)
        return QVariant();
    const double v = c.data->value[k];
    if (isMissingValue(v))
        return QCoreApplication::translate("ChooseDialogClass", "Invalid Data");
    // Written with a decimal point whatever the locale: 21.456 with two decimals and unit °C gives
    // "21.46 °C".
    return QStringLiteral("%1 %2").arg(v, 0, 'f', c.decimals).arg(c.unit);
}

QVariant ChooseTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers use Qt's default, the row number counted from 1.
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A name wider than its column breaks onto a second line instead of losing
    // its first and last letters; the full name is in the hint as well.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter | Qt::TextWordWrap);
    // The time column has no hint; its section 0 falls through to the empty result.
    if (role == Qt::ToolTipRole && section > 0 && section - 1 < m_lines.size())
        return m_lines.at(section - 1).name;
    if (role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return QCoreApplication::translate("ChooseDialogClass", "Date/Time");
    if (section - 1 < m_lines.size())
        return m_lines.at(section - 1).name;
    return QVariant();
}

Qt::ItemFlags ChooseTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No editable flag, so the table can be selected from but not changed.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
