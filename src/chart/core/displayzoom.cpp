/*
 * Steps the zoom mode and turns it into a page size in pixels. Fit modes are the negative ints, so
 * both step functions test for them before comparing percentages.
 */
#include "displayzoom.h"

#include <cstdint>

namespace DisplayZoom
{

int zoomedIn(int mode)
{
    // Without this early return a fit mode, being negative, would pass the test below and gain 10.
    if (isFitMode(mode))
        return 150;
    if (mode < 100)
        return mode + 10;
    if (mode < 1000)
        return mode + 50;
    return mode;
}

int zoomedOut(int mode)
{
    if (isFitMode(mode))
        return 90;
    if (mode > 100)
        return mode - 50;
    if (mode >= 1)
        return mode - 10;
    return mode;
}

static QSize nonNegative(int w, int h)
{
    return QSize(w < 0 ? 0 : w, h < 0 ? 0 : h);
}

QSize fitSize(int mode, int availW, int availH)
{
    int w, h;
    switch (mode) {
    case kFitWidth:
        w = availW;
        h = static_cast<int>(availW / kSqrt2);
        // Too tall, so the width gives up the scroll bar's 20 pixels: 1000 x 600 free first gives
        // height 707, then 980 x 692.
        if (h > availH) {
            w = availW - 20;
            h = static_cast<int>(w / kSqrt2);
        }
        break;
    case kFitHeight:
        h = availH;
        w = static_cast<int>(availH * kSqrt2);
        if (w > availW) {
            h = availH - 20;
            w = static_cast<int>(h * kSqrt2);
        }
        break;
    default:
        // Free space wider than the page proportion is bounded by its height, otherwise by its
        // width.
        if (static_cast<double>(availW) / availH > kSqrt2) {
            h = availH;
            w = static_cast<int>(availH * kSqrt2);
        } else {
            w = availW;
            h = static_cast<int>(availW / kSqrt2);
        }
        break;
    }
    return nonNegative(w, h);
}

QSize percentSize(int p, int fitWidth)
{
    if (p < 0 || fitWidth < 0)
        return QSize(0, 0);
    const uint32_t w = static_cast<uint32_t>(p) * static_cast<uint32_t>(fitWidth) / 100u;
    const int wi = w > 0x7fffffffu ? 0x7fffffff : static_cast<int>(w);
    return QSize(wi, static_cast<int>(wi / kSqrt2));
}

} // namespace DisplayZoom
