#include "splinecurve.h"

#include <cmath>
#include <vector>

// The first control points a[0 .. n) solve the tridiagonal system that makes
// the first and second derivatives meet at every inner point, with a free
// (zero bend) end on the left and Qt's end condition on the right:
//   2 a[0] + a[1]                 = p[0] + 2 p[1]
//   a[i - 1] + 4 a[i] + a[i + 1]  = 4 p[i] + 2 p[i + 1]
//   2 a[n - 2] + 7 a[n - 1]       = 8 p[n - 1] + p[n]
// The second control point of piece i mirrors the next piece's first one
// about p[i + 1]; the last one lies halfway between a[n - 1] and p[n].
// The system is affine: it gives the same curve in values as in pixels. The
// times are taken from the first point's, so that their size costs no digits.
QVector<QPointF> splineControls(const QVector<QPointF> &points)
{
    const int n = points.size() - 1; // pieces
    if (n < 1)
        return {};
    const QPointF origin(points[0].x(), 0);
    auto p = [&](int k) { return points[k] - origin; };
    QVector<QPointF> controls(2 * n);
    if (n == 1) {
        const QPointF a = (2 * p(0) + p(1)) / 3;
        controls[0] = a + origin;
        controls[1] = 2 * a - p(0) + origin;
        return controls;
    }
    // Thomas' algorithm: eliminate below the diagonal, then substitute back.
    std::vector<double> upper(n); // the eliminated rows' upper entries, diagonal 1
    std::vector<QPointF> a(n);
    double diagonal = 2;
    a[0] = (p(0) + 2 * p(1)) / diagonal;
    upper[0] = 1 / diagonal;
    for (int i = 1; i < n; ++i) {
        const bool last = i == n - 1;
        const double sub = last ? 2 : 1;
        const QPointF rhs = last ? 8 * p(n - 1) + p(n) : 4 * p(i) + 2 * p(i + 1);
        diagonal = (last ? 7 : 4) - sub * upper[i - 1];
        upper[i] = 1 / diagonal;
        a[i] = (rhs - sub * a[i - 1]) / diagonal;
    }
    for (int i = n - 2; i >= 0; --i)
        a[i] -= upper[i] * a[i + 1];
    for (int i = 0; i < n; ++i) {
        controls[2 * i] = a[i] + origin;
        controls[2 * i + 1] = (i < n - 1 ? 2 * p(i + 1) - a[i + 1] : (p(n) + a[n - 1]) / 2) + origin;
    }
    return controls;
}

int cubicPieces(const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3, double tolerance)
{
    // A polyline of m equal steps in t stays within |B''| / (8 m^2) of the
    // cubic, and |B''| is at most 6 times the larger second difference of the
    // control polygon.
    const QPointF d1 = p0 - 2 * c1 + c2, d2 = c1 - 2 * c2 + p3;
    const double dd = std::fmax(QPointF::dotProduct(d1, d1), QPointF::dotProduct(d2, d2));
    if (!std::isfinite(dd) || !(tolerance > 0))
        return 1;
    // Most pieces of a chart line are shorter than a pixel: one step, no roots.
    const double one = tolerance / 0.75;
    if (dd <= one * one)
        return 1;
    const double m = std::ceil(std::sqrt(0.75 * std::sqrt(dd) / tolerance));
    return m <= 1 ? 1 : m >= kMaxCubicPieces ? kMaxCubicPieces : int(m);
}

void cubicPoints(
    const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3, int pieces, QPointF *out)
{
    // B(t) = p0 + t (b + t (c + t d)): the power form, one step per point.
    const QPointF b = 3 * (c1 - p0), c = 3 * (p0 - 2 * c1 + c2), d = p3 - p0 + 3 * (c1 - c2);
    for (int k = 1; k < pieces; ++k) {
        const double t = double(k) / pieces;
        out[k - 1] = p0 + t * (b + t * (c + t * d));
    }
    if (pieces >= 1)
        out[pieces - 1] = p3;
}
