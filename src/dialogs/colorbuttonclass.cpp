#include "colorbuttonclass.h"

#include <QPaintEvent>
#include <QPainter>

ColorButtonClass::ColorButtonClass(QWidget *parent)
    : QPushButton(parent)
{
    setAutoFillBackground(true);
}

void ColorButtonClass::setColor(uint32_t color)
{
    m_color = color;
    update();
}

void ColorButtonClass::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    // Lines are always drawn opaque, so the swatch ignores alpha too.
    painter.fillRect(event->rect().adjusted(4, 4, -4, -4), QColor(QRgb(m_color)));
    event->accept();
}
