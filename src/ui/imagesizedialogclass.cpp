/*
 * Lays out two spin boxes for width and height and reads them back as one size. Both boxes are
 * children of the dialog, so imageSize still works after the dialog has closed, as long as the
 * object itself lives.
 */
#include "imagesizedialogclass.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

static QSpinBox *sideBox(QWidget *parent, int value)
{
    auto *box = new QSpinBox(parent);
    box->setRange(ImageSizeDialogClass::kMinSide, ImageSizeDialogClass::kMaxSide);
    box->setSuffix(QStringLiteral(" px"));
    // The range has to be set first: a new spin box ends at 99 and setValue clamps, so an offered
    // 1920 would turn into 99.
    box->setValue(value);
    return box;
}

ImageSizeDialogClass::ImageSizeDialogClass(QWidget *parent, const QString &title, QSize initial)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Size of the image (the chart's fonts follow its width):"), this));
    auto *form = new QFormLayout();
    spinWidth = sideBox(this, initial.width());
    spinHeight = sideBox(this, initial.height());
    form->addRow(tr("Width:"), spinWidth);
    form->addRow(tr("Height:"), spinHeight);
    layout->addLayout(form);
    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttonBox);
    spinWidth->setFocus();
    spinWidth->selectAll();
}

QSize ImageSizeDialogClass::imageSize() const
{
    return QSize(spinWidth->value(), spinHeight->value());
}
