/*
 * Defines a tab bar that keeps Qt's tab widths but fixes the height, and a tab widget that
 * installs this bar before it has pages.
 */
#include "app/widgets/PageControl.h"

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

PageControl::PageControl(int tabHeight, QWidget* parent)
    : QTabWidget(parent)
{
    setTabBar(new FixedHeightTabBar(tabHeight, this));
    setDocumentMode(false);
}
