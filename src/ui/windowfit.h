// Fitting a window onto the screen it opens on.
#pragma once

#include <QMargins>
#include <QRect>

// Room the window manager's frame takes around a window before it is shown
// and can be asked: a title bar and thin edges.
constexpr QMargins kWindowFrame { 8, 32, 8, 8 };

// The geometry (without frame) nearest to want whose framed rectangle lies
// inside available: shrunk where it is larger, then moved inside.
QRect fitWindow(const QRect &want, const QRect &available, const QMargins &frame = kWindowFrame);
