#pragma once
// A plain tab widget whose tab bar has one designed tab height (setTabBar is
// protected, hence the subclass). Pages are addressed by index.

#include <QTabWidget>

class FixedHeightTabWidget : public QTabWidget
{
public:
    FixedHeightTabWidget(int tabHeight, QWidget* parent = nullptr);
};
