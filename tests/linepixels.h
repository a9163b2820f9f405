// Finding a chart's lines in a rendered picture (a PNG, a rasterised PDF page).
#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QVector>
#include <cmath>

// The colours that each fill at least share of area: the plot's background and
// its bands. A line, even a long one, fills far less.
inline QVector<QRgb> backgroundColours(const QImage &rgb, const QRect &area, double share = 0.01)
{
    QHash<QRgb, int> count;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++count[rgb.pixel(x, y) & 0xffffff];
    QVector<QRgb> colours;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() >= share * area.width() * area.height())
            colours << it.key();
    return colours;
}

// Whether pixel is colour laid over background with at least half cover. An
// antialiased line of one pixel's width covers one of the two pixels it
// crosses at least half, so each column it passes has such a pixel.
inline bool linePixel(QRgb pixel, QRgb colour, QRgb background)
{
    const double c[3] = { double(qRed(colour) - qRed(background)),
        double(qGreen(colour) - qGreen(background)), double(qBlue(colour) - qBlue(background)) };
    const double p[3] = { double(qRed(pixel) - qRed(background)), double(qGreen(pixel) - qGreen(background)),
        double(qBlue(pixel) - qBlue(background)) };
    const double cc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    if (cc < 1)
        return false;
    const double cover = (p[0] * c[0] + p[1] * c[1] + p[2] * c[2]) / cc;
    if (cover < 0.5 || cover > 1.05)
        return false;
    double rest = 0;
    for (int i = 0; i < 3; ++i)
        rest += (p[i] - cover * c[i]) * (p[i] - cover * c[i]);
    return std::sqrt(rest) <= 16;
}

// The share (0..1) of the columns of area in which a line of colour is drawn.
// A line across the plot shows in nearly all of them; a legend swatch, an axis
// or a text fills only a few, and another line's colour does not count.
inline double columnsWithLine(const QImage &image, QRgb colour, const QRect &area)
{
    const QRect r = area & image.rect();
    if (r.isEmpty())
        return 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QVector<QRgb> backgrounds = backgroundColours(rgb, r);
    int columns = 0;
    for (int x = r.left(); x <= r.right(); ++x) {
        bool found = false;
        for (int y = r.top(); y <= r.bottom() && !found; ++y)
            for (QRgb b : backgrounds)
                found = found || linePixel(rgb.pixel(x, y), colour, b);
        columns += found;
    }
    return double(columns) / r.width();
}
