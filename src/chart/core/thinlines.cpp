#include "thinlines.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Source over with coverage a (0..256) of an opaque premultiplied colour.
inline void blend(uint32_t *p, uint32_t color, uint32_t a)
{
    const uint32_t d = *p;
    const uint32_t ia = 256 - a;
    const uint32_t rb = (((color & 0x00ff00ffu) * a + (d & 0x00ff00ffu) * ia) >> 8) & 0x00ff00ffu;
    const uint32_t ag = (((color >> 8) & 0x00ff00ffu) * a + ((d >> 8) & 0x00ff00ffu) * ia) & 0xff00ff00u;
    *p = rb | ag;
}

struct Layer {
    uchar *bits;
    qsizetype stride;
    int width;
    int height;
    uint32_t color;

    uint32_t *at(int x, int y) const { return reinterpret_cast<uint32_t *>(bits + y * stride) + x; }

    // One pixel-wide run along the major axis: for each major index m in
    // [from, to) the line's centre lies at minor + (m - from) * step (16.16
    // fixed point); its coverage is shared by the two nearest pixels across.
    template <bool Steep>
    void run(int from, int to, int64_t minor, int64_t step) const
    {
        const int across = Steep ? width : height;
        for (int m = from; m < to; ++m, minor += step) {
            const int64_t i = minor >> 16; // floor, also below zero
            if (i < -1 || i >= across)
                continue;
            const uint32_t a = uint32_t(((minor & 0xffff) + 128) >> 8); // 0..256 to the next pixel
            const int k = int(i);
            if (k >= 0)
                blend(Steep ? at(k, m) : at(m, k), color, 256 - a);
            if (k + 1 < across && a > 0)
                blend(Steep ? at(k + 1, m) : at(m, k + 1), color, a);
        }
    }

    // Pixel centres lie at whole numbers after the shift by half a pixel.
    // Each segment covers the columns (rows) in [ceil(a), ceil(b)): a polyline
    // going one way draws every joint once.
    void segment(QPointF p, QPointF q) const
    {
        double x0 = p.x() - 0.5, y0 = p.y() - 0.5, x1 = q.x() - 0.5, y1 = q.y() - 0.5;
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
            return;
        const bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
        if (steep) {
            std::swap(x0, y0);
            std::swap(x1, y1);
        }
        // Now along x (the major axis), |slope| <= 1.
        if (x0 > x1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        if (x1 == x0)
            return;
        const int major = steep ? height : width, across = steep ? width : height;
        const double from = std::fmax(std::ceil(x0), 0.0), to = std::fmin(std::ceil(x1), double(major));
        if (!(from < to))
            return;
        const double g = (y1 - y0) / (x1 - x0);
        const double start = y0 + (from - x0) * g;
        // With a slope of at most 1 a run that starts this far off stays off.
        const double reach = double(major) + double(across) + 2;
        if (!(start > -reach && start < reach))
            return;
        const int64_t minor = int64_t(std::llround(start * 65536.0));
        const int64_t step = int64_t(std::llround(g * 65536.0));
        if (steep)
            run<true>(int(from), int(to), minor, step);
        else
            run<false>(int(from), int(to), minor, step);
    }
};

} // namespace

void drawThinPolyline(QImage &layer, const QPointF *points, int count, QRgb rgb)
{
    if (layer.format() != QImage::Format_ARGB32_Premultiplied || layer.isNull() || count < 2)
        return;
    const Layer l { layer.bits(), layer.bytesPerLine(), layer.width(), layer.height(), rgb | 0xff000000u };
    // A segment shorter than a pixel either way may cover no column and no
    // row, and a dense line would show gaps where such a segment crosses into
    // the next column. Points within a pixel of the last one drawn to are
    // passed over, which moves the line by less than a pixel.
    QPointF last = points[0];
    bool skipped = false;
    for (int k = 1; k < count; ++k) {
        const QPointF q = points[k];
        if (std::fabs(q.x() - last.x()) < 1.0 && std::fabs(q.y() - last.y()) < 1.0) {
            skipped = true;
            continue;
        }
        l.segment(last, q);
        last = q;
        skipped = false;
    }
    if (skipped)
        l.segment(last, points[count - 1]);
}
