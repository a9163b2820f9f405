/*
 * Offers the sampling formats as buttons and keeps the choice. Each slot stores its code before
 * accept() ends the dialog, so importType() is already set when the dialog reports acceptance. The
 * buttons are fitted once, after setupUi() has created them.
 */
#include "importdialogclass.h"

#include "ui_importDialog.h"

#include <algorithm>

ImportDialogClass::ImportDialogClass(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::importDialog)
{
    ui->setupUi(this);
    fitButtons();
    connect(ui->buttonImportBIN, &QToolButton::clicked, this, &ImportDialogClass::s_datPressed);
    connect(ui->buttonImportCSV, &QToolButton::clicked, this, &ImportDialogClass::s_csvPressed);
    connect(ui->buttonImportVIS, &QToolButton::clicked, this, &ImportDialogClass::s_visPressed);
}

ImportDialogClass::~ImportDialogClass() { delete ui; }

void ImportDialogClass::fitButtons()
{
    // The form's sizes suit short texts; a longer one (German, a larger font)
    // widens its button and the window rather than being cut.
    QToolButton *bin = ui->buttonImportBIN;
    QToolButton *csv = ui->buttonImportCSV;
    QToolButton *vis = ui->buttonImportVIS;
    const int margin = bin->x();
    // Measured before any button grows, so that the form's spacing survives: with margin 10, bin
    // 100 wide and csv at 120, the gap is 10, and a bin widened to 150 puts csv at 170.
    const int gap = csv->x() - (bin->x() + bin->width());
    for (QToolButton *b : { bin, csv, vis }) {
        const QSize hint = b->sizeHint();
        b->setFixedSize(qMax(b->width(), hint.width()), qMax(b->height(), hint.height()));
    }
    csv->move(margin + bin->width() + gap, csv->y());
    const int width
        = std::max({ minimumWidth(), csv->x() + csv->width() + margin, vis->width() + 2 * margin });
    vis->move((width - vis->width()) / 2, vis->y());
    setFixedSize(width, height());
}

void ImportDialogClass::s_datPressed()
{
    m_importType = BinaryLog;
    accept();
}

void ImportDialogClass::s_csvPressed()
{
    m_importType = ZelmaticCsv;
    accept();
}

void ImportDialogClass::s_visPressed()
{
    m_importType = DryMateVis;
    accept();
}
