#include "importdialogclass.h"

#include "ui_importDialog.h"

ImportDialogClass::ImportDialogClass(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::importDialog)
{
    ui->setupUi(this);
    connect(ui->buttonImportBIN, &QToolButton::clicked, this, &ImportDialogClass::s_datPressed);
    connect(ui->buttonImportCSV, &QToolButton::clicked, this, &ImportDialogClass::s_csvPressed);
    connect(ui->buttonImportVIS, &QToolButton::clicked, this, &ImportDialogClass::s_visPressed);
}

ImportDialogClass::~ImportDialogClass() { delete ui; }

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
