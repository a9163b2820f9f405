/*
 * Picks, for an anchor outside a box, the side facing it and two base points ten pixels apart on
 * that side, using 0/1 flags as multipliers in place of branches.
 */
#include "tooltipgeometry.h"

#include <cmath>

PointerBase pointerBase(const QRectF &frame, const QPointF &a)
{
    PointerBase p;
    if (frame.contains(a))
        return p;
    p.needed = true;
    const double cx = frame.center().x(), cy = frame.center().y();
    const int left = a.x() <= frame.left();
    const int leftOfCentre = a.x() > frame.left() && a.x() <= cx;
    const int rightOfCentre = a.x() > cx && a.x() <= frame.right();
    const int right = a.x() > frame.right();
    const int above = a.y() <= frame.top();
    const int aboveCentre = a.y() > frame.top() && a.y() <= cy;
    const int belowCentre = a.y() > cy && a.y() <= frame.bottom();
    const int below = a.y() > frame.bottom();

    const double x = (right + rightOfCentre) * frame.width();
    const double y = (below + belowCentre) * frame.height();
    const bool corner = (above || below) && (left || right);
    // Off a corner the larger overshoot picks the side. With a 100 × 40 frame and the anchor at
    // (130, 50), 30 > 10 puts the base on the right side, at (100, 20) and (100, 30).
    const bool steep = std::fabs(a.x() - x) > std::fabs(a.y() - y);
    const int alongX = corner && !steep;
    const int alongY = corner && steep;

    p.first = QPointF(x + 10 * leftOfCentre - 20 * rightOfCentre + alongX * (10 * left - 20 * right),
        y + 10 * aboveCentre - 20 * belowCentre + alongY * (10 * above - 20 * below));
    p.second = QPointF(x + 20 * leftOfCentre - 10 * rightOfCentre + alongX * (20 * left - 10 * right),
        y + 20 * aboveCentre - 10 * belowCentre + alongY * (20 * above - 10 * below));
    return p;
}
