// The smooth curve of a spline chart: cubic Bezier pieces between the points,
// whose control points make the curve's slope and bend continuous at every
// point (the curve Qt's spline series draws), and the polylines that follow
// those pieces closely enough to draw them or to find them under the pointer.
#pragma once

#include <QPointF>
#include <QVector>

// Control points of the curve through points: two per piece, so piece k from
// points[k] to points[k + 1] has controls [2k] and [2k + 1]. Empty below two
// points; two points give the straight line between them.
QVector<QPointF> splineControls(const QVector<QPointF> &points);

constexpr int kMaxCubicPieces = 256;

// Straight pieces (1 .. kMaxCubicPieces) that keep the cubic p0, c1, c2, p3
// within tolerance of its polyline; 1 for a cubic that is not finite.
int cubicPieces(const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3, double tolerance);

// Writes the cubic's points at t = 1 / pieces, 2 / pieces, ..., 1 (the last
// is p3) to out[0 .. pieces).
void cubicPoints(
    const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3, int pieces, QPointF *out);
