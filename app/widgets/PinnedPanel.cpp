/*
 * Positions children from stored placements instead of a layout: place() records one per child and
 * applies it at once, and resizeEvent() applies the whole list again. The list holds plain
 * pointers and drops an entry only when its child is placed again, so a placed child must live as
 * long as the panel gets resized.
 */
#include "app/widgets/PinnedPanel.h"

#include <QResizeEvent>

PinnedPanel::PinnedPanel(QWidget* parent)
    : QWidget(parent)
{
}

void PinnedPanel::placeLeft(QWidget* child, int x, int y, int width, int height)
{
    place({child, Pin::Left, x, 0, y, width, height});
}

void PinnedPanel::placeRight(QWidget* child, int rightGap, int y, int width, int height)
{
    place({child, Pin::Right, 0, rightGap, y, width, height});
}

void PinnedPanel::placeStretched(QWidget* child, int x, int rightGap, int y, int height)
{
    place({child, Pin::Both, x, rightGap, y, 0, height});
}

void PinnedPanel::place(const Placement& placement)
{
    if (placement.child->parentWidget() != this)
        placement.child->setParent(this);
    // A child placed again keeps only its new placement.
    m_placements.removeIf([&](const Placement& earlier) { return earlier.child == placement.child; });
    m_placements.append(placement);
    apply(placement);
}

void PinnedPanel::apply(const Placement& p)
{
    const int panelWidth = width();
    switch (p.pin) {
    case Pin::Left:
        p.child->setGeometry(p.x, p.y, p.width, p.height);
        break;
    case Pin::Right:
        // In a panel 300 wide, a gap of 10 and a width of 80 give x 210.
        p.child->setGeometry(panelWidth - p.rightGap - p.width, p.y, p.width, p.height);
        break;
    case Pin::Both:
        // Never negative in a panel narrower than x plus rightGap.
        p.child->setGeometry(p.x, p.y, qMax(0, panelWidth - p.rightGap - p.x), p.height);
        break;
    }
}

void PinnedPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (const Placement& placement : m_placements)
        apply(placement);
}
