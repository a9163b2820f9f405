/*
 * Shrinks a wanted window rectangle to the room on the screen, then shifts it inside.
 */
#include "windowfit.h"

#include <QtGlobal>

QRect fitWindow(const QRect &want, const QRect &available, const QMargins &frame)
{
    if (available.isEmpty())
        return want;
    const QRect room = available.marginsRemoved(frame);
    QRect r = want;
    r.setWidth(qMin(r.width(), room.width()));
    r.setHeight(qMin(r.height(), room.height()));
    // QRect's right() is left + width - 1, hence the + 1: room from 0 to 99 and a width of 40
    // allow left edges 0 to 60.
    r.moveLeft(qBound(room.left(), r.left(), room.right() - r.width() + 1));
    r.moveTop(qBound(room.top(), r.top(), room.bottom() - r.height() + 1));
    return r;
}
