// Asks for the pixel size of an exported chart image.
#pragma once

#include <QDialog>
#include <QSize>

class QSpinBox;

class ImageSizeDialogClass : public QDialog
{
    Q_OBJECT

public:
    // Sides from 16 to 10000 pixels; `initial` is offered.
    ImageSizeDialogClass(QWidget *parent, const QString &title, QSize initial);

    QSize imageSize() const;

    static constexpr int kMinSide = 16;
    static constexpr int kMaxSide = 10000; // 400 MB of pixels at most

private:
    QSpinBox *spinWidth;
    QSpinBox *spinHeight;
};
