#pragma once

#include <QPushButton>
#include <cstdint>

// The colour swatch of the settings dialogs: a push button filled with its colour.
class ColorButtonClass : public QPushButton
{
    Q_OBJECT

public:
    explicit ColorButtonClass(QWidget *parent = nullptr);

    uint32_t color() const { return m_color; } // 0xAARRGGBB
    void setColor(uint32_t color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    uint32_t m_color = 0;
};
