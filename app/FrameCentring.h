#pragma once
// Centring a window by its outer frame, title bar and borders included. The
// window manager frames a window only once it is on screen and tells the
// frame's size then, so a window centred before that is centred again as
// soon as its frame is known.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

// What a frame is centred over and kept within.
struct FramePlacement
{
    // The frame is centred over this rectangle.
    QRect reference;
    // It never goes left of or above these bounds' left and top edges...
    QRect bounds;
    // ...and, with keepInside and where it fits, never past their right and bottom edges.
    bool keepInside = false;
};

// The top-left corner of the client area (the window's geometry) that
// centres the frame of a window whose client area has clientSize and whose
// frame adds the margins frame.
QPoint centredClientTopLeft(const FramePlacement& placement, const QSize& clientSize, const QMargins& frame);

// Places window (a top-level widget) so with the frame known now; then, while
// it is showing, once more when it learns of another frame, until it has
// been placed with a frame the window system reported.
void placeCentred(QWidget& window, std::function<FramePlacement()> placement);

// The frame the window system reports for a window; null while unknown.
using FrameSource = std::function<QMargins(const QWidget& window)>;
// Tests stand in for the window system; an empty source restores it.
void setFrameSource(FrameSource source);
