// Geometry of the hover box's pointer: the two base points on the box from which
// the pointer runs to the anchor.
#pragma once

#include <QPointF>
#include <QRectF>

struct PointerBase {
    bool needed = false; // false: the anchor lies inside the box, no pointer
    QPointF first;
    QPointF second;
};

// Base points for a box frame (its top left at the item's origin) pointing at
// anchor. The base sits on the side facing the anchor, 10 to 20 pixels from the
// nearer corner; for an anchor off a corner it sits on the left or right side
// when the anchor is further off horizontally, else on the top or bottom.
PointerBase pointerBase(const QRectF &frame, const QPointF &anchor);
