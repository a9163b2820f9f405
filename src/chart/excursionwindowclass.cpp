/*
 * Shows the limit excursions of the visible time window in two sortable tables, one row per line
 * above and one per excursion below, and copies or exports them as text. A change of the
 * document's window starts a zero-interval timer, whose timeout builds a fresh report, turns it
 * into cells and sort keys and hands both to the models. The models keep their rows in the order
 * shown, so the clipboard and CSV text follow the user's sorting. A double click on an excursion
 * sends its span back to the document as a zoom.
 */
#include "excursionwindowclass.h"

#include "core/cursorfigures.h"
#include "core/safefile.h"
#include "txchartclass.h"
#include "ui/dialogseam.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

// Rows of text with a sort key per cell; sorting by a column orders the rows by
// their keys (times and durations by value, not by text).
class ExcursionTableModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Column c of the view shows cells[c] and sorts by keys[c], so both lists must keep the same
    // column order.
    struct Row {
        QStringList cells;
        QVector<QVariant> keys;
        qint64 begin = 0; // the excursion's span, for the zoom
        qint64 end = 0;
    };

    // The sort column and direction survive the call: the new rows are ordered by them inside the
    // reset, so a refresh during a drag keeps the user's sorting.
    void setRows(const QStringList &head, QVector<Row> rows)
    {
        beginResetModel();
        m_head = head;
        m_rows = std::move(rows);
        sortRows();
        endResetModel();
    }
    const Row &row(int r) const { return m_rows[r]; }
    QStringList head() const { return m_head; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows.size();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_head.size();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_head.size())
            return {};
        // value() gives an empty string where a row has fewer cells than the head.
        if (role == Qt::DisplayRole)
            return m_rows[index.row()].cells.value(index.column());
        if (role == Qt::TextAlignmentRole && index.column() > 1)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return m_head.value(section);
        return QAbstractTableModel::headerData(section, o, role);
    }
    void sort(int column, Qt::SortOrder order) override
    {
        m_column = column;
        m_order = order;
        emit layoutAboutToBeChanged();
        sortRows();
        emit layoutChanged();
    }

private:
    // With no column chosen the rows stay as they are. The sort is stable, so rows with equal keys
    // keep their former order: sorting by one column and then by another leaves the first as the
    // tie-breaker.
    void sortRows()
    {
        if (m_column < 0)
            return;
        const int c = m_column;
        const bool up = m_order == Qt::AscendingOrder;
        std::stable_sort(m_rows.begin(), m_rows.end(), [c, up](const Row &a, const Row &b) {
            // The kind of comparison follows the left key alone, so one column must hold strings
            // throughout or numbers throughout. A missing key is an invalid QVariant and counts as
            // 0.
            const QVariant &x = a.keys.value(c), &y = b.keys.value(c);
            const bool less = x.type() == QVariant::String ? x.toString().localeAwareCompare(y.toString()) < 0
                                                           : x.toDouble() < y.toDouble();
            const bool more = x.type() == QVariant::String ? y.toString().localeAwareCompare(x.toString()) < 0
                                                           : y.toDouble() < x.toDouble();
            // Descending order has its own strict comparison. Negating less would put equal rows
            // before each other both ways, which std::stable_sort does not allow.
            return up ? less : more;
        });
    }

    QStringList m_head;
    QVector<Row> m_rows;
    int m_column = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};

static QTableView *newTable(QWidget *parent, QAbstractItemModel *model)
{
    auto *t = new QTableView(parent);
    t->setModel(model);
    // Switching sorting on sorts at once by the header's current column, so the call with -1 has
    // to follow it.
    t->setSortingEnabled(true);
    t->sortByColumn(-1, Qt::AscendingOrder); // the report's order until the user sorts
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

ExcursionWindowClass::ExcursionWindowClass(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ExcursionWindow"));
    resize(900, 560);
    m_period = new QLabel(this);
    m_summaryModel = new ExcursionTableModel(this);
    m_excursionModel = new ExcursionTableModel(this);
    m_summary = newTable(this, m_summaryModel);
    m_summary->setObjectName(QStringLiteral("tableSummary"));
    m_excursions = newTable(this, m_excursionModel);
    m_excursions->setObjectName(QStringLiteral("tableExcursions"));
    m_copyButton = new QPushButton(this);
    m_csvButton = new QPushButton(this);
    m_closeButton = new QPushButton(this);
    auto *buttons = new QHBoxLayout();
    buttons->addWidget(m_copyButton);
    buttons->addWidget(m_csvButton);
    buttons->addStretch(1);
    buttons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_period);
    layout->addWidget(m_summary, 1);
    layout->addWidget(m_excursions, 3);
    layout->addLayout(buttons);

    // Steps of a drag come faster than a table is filled: one refresh per turn
    // of the event loop.
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(0);
    connect(m_refresh, &QTimer::timeout, this, &ExcursionWindowClass::s_refresh);
    connect(m_copyButton, &QPushButton::clicked, this, &ExcursionWindowClass::s_copy);
    connect(m_csvButton, &QPushButton::clicked, this, &ExcursionWindowClass::s_exportCsv);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_excursions, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (m_doc && index.isValid()) {
            // The index counts rows in sorted order, as the model's own list does, so the span
            // belongs to the row under the mouse even after sorting.
            const ExcursionTableModel::Row &row = m_excursionModel->row(index.row());
            m_doc->zoomToSpan(row.begin, row.end);
        }
    });
    // Sets the texts and also fills the tables for the first time, so labels, buttons and models
    // must exist by now.
    retranslate();
}

// Null detaches the window, and the refresh then works on an empty report. The former document's
// connections are dropped first, or its window changes would go on refreshing this window. The
// refresh runs at once, not through the timer, even while hidden.
void ExcursionWindowClass::setDocument(TXChartClass *doc)
{
    if (m_doc)
        disconnect(m_doc, nullptr, this, nullptr);
    m_doc = doc;
    if (doc)
        connect(doc, &TXChartClass::m_windowShown, this, &ExcursionWindowClass::scheduleRefresh);
    s_refresh();
}

// Starting a timer that already runs only restarts it, so a burst of signals ends in one refresh.
// A hidden window skips the work and keeps the tables of its last refresh.
void ExcursionWindowClass::scheduleRefresh()
{
    if (isVisible())
        m_refresh->start();
}

// The translation itself names the locale: a catalogue that turns en_GB into de_DE also brings the
// decimal comma.
QLocale ExcursionWindowClass::locale() const
{
    return QLocale(tr("en_GB", "the locale of numbers shown in this language"));
}

void ExcursionWindowClass::s_refresh()
{
    m_report = ExcursionReport();
    if (m_doc)
        m_report = m_doc->excursionReport(m_doc->setup.viewBegin, m_doc->setup.viewEnd);
    const ExcursionWords w = TXChartClass::excursionWords();
    const QLocale l = locale();
    if (!m_doc)
        m_period->setText(tr("No project is open."));
    else if (m_report.isEmpty())
        m_period->setText(tr("No shown line has limits. Set them in the settings of a line."));
    else
        m_period->setText(tr("Visible window: %1 to %2")
                              .arg(excursionTimeText(m_report.begin), excursionTimeText(m_report.end)));

    const QVector<QStringList> sums = summaryRows(m_report, w, l);
    QVector<ExcursionTableModel::Row> rows;
    // sums[0] is the head, so sums[i] belongs to lines[i - 1]; summaryRows has to give one row per
    // line in the report's order.
    for (int i = 1; i < sums.size(); ++i) {
        const LineExcursions &le = m_report.lines[i - 1];
        const ExcursionFigures &f = le.figures;
        ExcursionTableModel::Row r;
        r.cells = sums[i];
        // f.longest is an index into the excursions, negative when there is none. The key -1 then
        // sorts such a line below one whose longest excursion lasts 0 ms.
        const qint64 longest = f.longest >= 0 ? f.excursions[f.longest].durationMs : -1;
        // One key per column, in the order of the cells. A missing limit gets -1e308, so it comes
        // first in ascending order. The times above and below stand twice because two neighbouring
        // columns sort by the same duration.
        r.keys = { le.name, le.limits.hasLower ? QVariant(le.limits.lower) : QVariant(-1e308),
            le.limits.hasUpper ? QVariant(le.limits.upper) : QVariant(-1e308), double(le.limits.delayMinutes),
            double(f.excursions.size()), double(f.timeAboveMs), double(f.timeAboveMs), double(f.timeBelowMs),
            double(f.timeBelowMs), double(longest) };
        rows.push_back(r);
    }
    m_summaryModel->setRows(sums.value(0), rows);

    const QVector<QStringList> list = excursionRows(m_report, w, l);
    rows.clear();
    rows.reserve(list.size());
    // Starts behind the head and runs on through both loops: with two excursions on the first line
    // and one on the second, they take list[1], list[2] and list[3]. excursionRows must therefore
    // use this same nested order.
    int at = 1;
    for (const LineExcursions &le : m_report.lines)
        for (const Excursion &x : le.figures.excursions) {
            ExcursionTableModel::Row r;
            r.cells = list[at++];
            // The second column sorts by its cell text; times go in as milliseconds, because their
            // text need not sort by time.
            r.keys = { le.name, r.cells[1], double(x.begin), double(x.end), double(x.durationMs), x.extreme,
                double(x.extremeTime) };
            r.begin = x.begin;
            r.end = x.end;
            rows.push_back(r);
        }
    // value(0) gives an empty head when the list is empty, where list[0] would be out of range.
    m_excursionModel->setRows(list.value(0), std::move(rows));
    m_copyButton->setEnabled(!m_report.isEmpty());
    m_csvButton->setEnabled(!m_report.isEmpty());
}

// Reads the model and not m_report, so the rows come out as sorted on screen, head first.
static QVector<QStringList> modelRows(const ExcursionTableModel *m)
{
    QVector<QStringList> rows;
    rows.push_back(m->head());
    for (int r = 0; r < m->rowCount(); ++r)
        rows.push_back(m->row(r).cells);
    return rows;
}

QVector<QStringList> ExcursionWindowClass::summaryTable() const
{
    return modelRows(m_summaryModel);
}

QVector<QStringList> ExcursionWindowClass::excursionTable() const
{
    return modelRows(m_excursionModel);
}

QString ExcursionWindowClass::tableText() const
{
    return rowsText(summaryTable(), QLatin1Char('\t')) + QLatin1Char('\n')
        + rowsText(excursionTable(), QLatin1Char('\t'));
}

void ExcursionWindowClass::s_copy()
{
    QApplication::clipboard()->setText(tableText());
}

// Returns false as soon as a step fails. commit() is reached only after the device took all the
// bytes, so a short write is not committed. The size compared is that of the UTF-8 bytes, not of
// the characters: "ü" counts as two.
bool ExcursionWindowClass::saveCsv(const QString &path) const
{
    const QByteArray bytes = (rowsText(summaryTable(), QLatin1Char(';')) + QLatin1Char('\n')
        + rowsText(excursionTable(), QLatin1Char(';')))
                                 .toUtf8();
    SafeFile::Replace file(SafeFile::resolvedTarget(path));
    if (!file.open())
        return false;
    if (file.device().write(bytes) != bytes.size())
        return false;
    return file.commit();
}

void ExcursionWindowClass::s_exportCsv()
{
    QString suggestion;
    if (m_doc) {
        // The project file gives the suggested name, or the sampling file where the project has
        // none.
        const QString base = !m_doc->projectFile().isEmpty() ? m_doc->projectFile() : m_doc->m_samplingFile;
        if (!base.isEmpty()) {
            const int dot = base.lastIndexOf(QLatin1Char('.'));
            // A dot counts as the start of a suffix only behind the last slash: "/data/run.txt"
            // gives "/data/run", while "/data.v2/run" stays whole instead of being cut to "/data".
            suggestion = (dot > base.lastIndexOf(QLatin1Char('/')) ? base.left(dot) : base)
                + tr("_excursions", "file name suffix") + QStringLiteral(".csv");
        }
    }
    const QString name = DialogSeam::getSaveFileName(
        this, tr("Export Excursions as CSV"), suggestion, tr("CSV File (*.csv)"), QStringLiteral("csv"));
    if (name.isEmpty())
        return;
    if (!saveCsv(name))
        DialogSeam::critical(this, tr("Trendolyx Error"), tr("Error while writing file!"));
}

void ExcursionWindowClass::retranslate()
{
    setWindowTitle(tr("Excursions"));
    m_copyButton->setText(tr("Copy"));
    m_csvButton->setText(tr("Export CSV…"));
    m_closeButton->setText(tr("Close"));
    // The table heads, the period text and the number format depend on the language too, so the
    // tables are built anew.
    s_refresh();
}

void ExcursionWindowClass::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed, so an open window changes its
    // language in place.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}
