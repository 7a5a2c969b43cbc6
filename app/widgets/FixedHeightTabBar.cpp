/*
 * Keeps the width Qt works out for each tab and replaces the height with the one given at
 * construction.
 */
#include "app/widgets/FixedHeightTabBar.h"

FixedHeightTabBar::FixedHeightTabBar(int tabHeight, QWidget* parent)
    : QTabBar(parent)
    , m_tabHeight(tabHeight)
{
    setDrawBase(true);
    setExpanding(false);
    setUsesScrollButtons(true);
}

QSize FixedHeightTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    size.setHeight(m_tabHeight);
    return size;
}
