/*
 * Swaps in the fixed-height tab bar at construction, before a page can be added.
 */
#include "app/widgets/FixedHeightTabWidget.h"

#include "app/widgets/FixedHeightTabBar.h"

FixedHeightTabWidget::FixedHeightTabWidget(int tabHeight, QWidget* parent)
    : QTabWidget(parent)
{
    setTabBar(new FixedHeightTabBar(tabHeight, this));
    setDocumentMode(false);
}
