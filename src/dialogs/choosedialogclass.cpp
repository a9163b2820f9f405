/*
 * Lets the user pick a time range as a block of table rows. The caller passes the line buffers
 * with setLineData, then calls fillTable, which loads the model and selects the rows of the
 * present range. OK writes the selected block into the dialog's copy of the setup, which the
 * caller reads through chartSetup(); Cancel leaves that copy unapplied.
 */
#include "choosedialogclass.h"

#include "choosetablemodel.h"
#include "dialogs/core/setuprules.h"
#include "ui/dialogseam.h"
#include "ui/progressdialogclass.h"
#include "ui_chooseDialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <cstring>

ChooseDialogClass::ChooseDialogClass(QWidget *parent, const ChartSetup *setup)
    : QDialog(parent)
    , m_parent(parent)
    , ui(new Ui::chooseDialog)
    , m_model(new ChooseTableModel(this))
{
    ui->setupUi(this);
    // Changes go to this copy, so the caller's setup stays as it is until the caller takes the
    // result.
    std::memcpy(&m_setup, setup, sizeof m_setup);
    ui->tableChoose->setModel(m_model);
    // Room for names broken onto two lines (see the model's header).
    QHeaderView *header = ui->tableChoose->horizontalHeader();
    header->setMinimumHeight(2 * header->fontMetrics().lineSpacing() + 8);
    connect(ui->buttonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
        &ChooseDialogClass::s_okPressed);
    connect(ui->buttonBox->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
        &ChooseDialogClass::s_cancelPressed);
    connect(ui->buttonBox->button(QDialogButtonBox::Help), &QPushButton::clicked, this,
        &ChooseDialogClass::s_helpPressed);
}

ChooseDialogClass::~ChooseDialogClass()
{
    // The form object is no QObject and has no parent to delete it; the widgets and the model are
    // children of the dialog and go with it.
    delete ui;
}

// Stores the pointer without copying, so the buffer must outlive the dialog. Call it before
// fillTable, which hands the pointers to the model; an index out of range is ignored.
void ChooseDialogClass::setLineData(int index, const LineData *data)
{
    if (index >= 0 && index < kLineCount)
        m_lines[index] = data;
}

void ChooseDialogClass::fillTable()
{
    auto *progress = new ProgressDialogClass(m_parent, tr("Creating Table..."), tr("Chart Data..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    progress->setProgress(1);
    progress->setDetailProgress(1);

    m_model->setLines(m_setup, m_lines);
    const int rows = m_model->rowCount();
    const RowBlock block = preselectedRows(m_model->times(), rows, m_setup.rangeBegin, m_setup.rangeEnd);
    // Kept for s_okPressed, which passes it on together with the new selection.
    m_preselected = block;

    progress->setProgress(255);
    progress->setDetailProgress(255);
    delete progress;
    QApplication::restoreOverrideCursor();

    // Tested after the progress window and wait cursor are gone, so leaving early doesn't strand
    // them.
    if (block.isEmpty())
        return;
    const QModelIndex top = m_model->index(block.top, 0);
    ui->tableChoose->selectionModel()->select(
        QItemSelection(top, m_model->index(block.bottom, m_model->columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect);
    // Keyboard and shift-click selections start where the chosen range starts.
    ui->tableChoose->selectionModel()->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
    ui->tableChoose->scrollTo(top, QAbstractItemView::PositionAtTop);
}

void ChooseDialogClass::s_okPressed()
{
    const QItemSelection selection = ui->tableChoose->selectionModel()->selection();
    // Only a single connected block is applied. With no selection or several separate blocks the
    // dialog still closes with OK and the range stays as it was.
    if (selection.size() == 1) {
        const QItemSelectionRange &r = selection.first();
        // Both ends count, so a block has bottom - top + 1 rows. With a minimum of 16, rows 10 to
        // 25 differ by 15 and pass; rows 10 to 24 differ by 14 and are refused.
        if (r.bottom() - r.top() < kMinChosenRows - 1) {
            DialogSeam::critical(this, tr("Trendolyx Error"), tr("Please select at least 16 rows !"));
            return;
        }
        applyChosenRows(m_setup, m_model->times(), m_model->rowCount(), r.top(), r.bottom(), m_preselected);
    }
    accept();
}

void ChooseDialogClass::s_cancelPressed()
{
    reject();
}

void ChooseDialogClass::s_helpPressed()
{
    emit m_showHelp(this, &m_helpPage);
}

void ChooseDialogClass::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    QTableView *table = ui->tableChoose;
    const QMargins margins = ui->verticalLayout->contentsMargins();
    // Takes off frame, margins and one spare pixel. A width of 800 with a frame of 1 and margins
    // of 9 leaves 800 - 2 - 1 - 18 = 779, less the scroll bar if it is visible.
    int w = event->size().width() - 2 * table->frameWidth() - 1 - margins.left() - margins.right();
    if (table->verticalScrollBar()->isVisible())
        w -= table->verticalScrollBar()->geometry().width();
    const int n = 1 + shownLineCount(m_setup);
    const int width = sharedColumnWidth(w, n);
    // Sets all columns but the last, whose width is not touched here.
    for (int c = 0; c < n - 1; ++c)
        table->setColumnWidth(c, width);
    event->accept();
}
