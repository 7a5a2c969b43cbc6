#include "app/FrameCentring.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

FrameSource g_frameSource;

QMargins frameOf(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    const QMargins frame = g_frameSource ? g_frameSource(window) : handle ? handle->frameMargins() : QMargins();
    // While the window manager is still framing the window, X11 can report
    // margins measured against its half-made frame; no frame is negative.
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return QMargins();
    return frame;
}

// Watches a window from its placement until it has been placed with a frame
// the window system reported. On X11 the window manager frames a window when
// it maps it, so the frame is known from its first exposure on.
class FrameCentring : public QObject
{
public:
    FrameCentring(QWidget& window, std::function<FramePlacement()> placement)
        : QObject(&window)
        , m_window(&window)
        , m_placement(std::move(placement))
    {
        setObjectName(QStringLiteral("FrameCentring"));
        window.windowHandle()->installEventFilter(this);
    }

    void place()
    {
        const FramePlacement placement = m_placement();
        if (!placement.reference.isValid())
            return; // no screen to centre on
        const QMargins frame = frameOf(*m_window);
        const QSize size = m_window->size();
        m_window->setGeometry(QRect(centredClientTopLeft(placement, size, frame), size));
        m_placedWith = frame;
        if (!frame.isNull())
            deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Hide:
            deleteLater();
            break;
        case QEvent::Show:
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
            // A window the user has maximized or minimized meanwhile stays so.
            if (m_window->windowState() != Qt::WindowNoState)
                deleteLater();
            else if (m_window->isVisible() && frameOf(*m_window) != m_placedWith)
                place();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
    std::function<FramePlacement()> m_placement;
    QMargins m_placedWith;
};

// The start of a centred span of length within [start, start + available).
int centred(int start, int available, int length)
{
    return start + (available - length) / 2;
}

} // namespace

QPoint centredClientTopLeft(const FramePlacement& placement, const QSize& clientSize, const QMargins& frame)
{
    const QSize frameSize = clientSize.grownBy(frame);
    const QRect& reference = placement.reference;
    const QRect& bounds = placement.bounds;
    int left = centred(reference.left(), reference.width(), frameSize.width());
    int top = centred(reference.top(), reference.height(), frameSize.height());
    if (placement.keepInside) {
        left = qMin(left, bounds.right() + 1 - frameSize.width());
        top = qMin(top, bounds.bottom() + 1 - frameSize.height());
    }
    left = qMax(left, bounds.left());
    top = qMax(top, bounds.top());
    return QPoint(left + frame.left(), top + frame.top());
}

void placeCentred(QWidget& window, std::function<FramePlacement()> placement)
{
    // A placement made before replaces any earlier one still watching.
    delete window.findChild<FrameCentring*>(QStringLiteral("FrameCentring"), Qt::FindDirectChildrenOnly);
    // The window system's window is made now, so its frame is known as soon
    // as the window system knows it.
    window.winId();
    auto* centring = new FrameCentring(window, std::move(placement));
    centring->place();
}

void setFrameSource(FrameSource source)
{
    g_frameSource = std::move(source);
}
