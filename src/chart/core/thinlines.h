// Antialiased lines one pixel wide, drawn straight into an image. QPainter
// blends such a line pixel by pixel through its span functions; a chart line
// of thousands of steep segments then costs milliseconds. Here each pixel is
// one integer blend.
#pragma once

#include <QImage>
#include <QPointF>

// Draws the polyline through points[0..count) with the opaque colour rgb onto
// layer (Format_ARGB32_Premultiplied), source over what is there. Pixel (i, j)
// covers [i, i + 1) x [j, j + 1). Each column (or row, where the segment is
// steeper than 45 degrees) gets the line's full coverage, shared between the
// two pixels nearest to the line's centre. Points far outside the layer and
// points that are not finite are safe: nothing outside the layer is written.
void drawThinPolyline(QImage &layer, const QPointF *points, int count, QRgb rgb);
