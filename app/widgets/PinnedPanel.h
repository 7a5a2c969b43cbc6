#pragma once
// A panel whose children keep designed pixel positions: each child is pinned
// to the left or the right edge, or to both and then stretches with the
// panel, as a form designer's anchors do. The sizes are in device-independent
// pixels, so Qt's scaling handles other screen densities.

#include <QList>
#include <QWidget>

class PinnedPanel : public QWidget
{
public:
    explicit PinnedPanel(QWidget* parent = nullptr);

    // Pinned to the left edge: x from the left, fixed width.
    void placeLeft(QWidget* child, int x, int y, int width, int height);
    // Pinned to the right edge: rightGap from the right edge to the child's right side.
    void placeRight(QWidget* child, int rightGap, int y, int width, int height);
    // Pinned to both: x from the left, rightGap from the right; the width follows the panel.
    void placeStretched(QWidget* child, int x, int rightGap, int y, int height);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Pin { Left, Right, Both };
    struct Placement
    {
        QWidget* child;
        Pin pin;
        int x;        // left edge (Left, Both)
        int rightGap; // distance to the right edge (Right, Both)
        int y;
        int width; // Left, Right
        int height;
    };

    void place(const Placement& placement);
    void apply(const Placement& placement);

    QList<Placement> m_placements;
};
