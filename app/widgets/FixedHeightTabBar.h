#pragma once
// A tab bar whose tabs all have one designed height.

#include <QTabBar>

class FixedHeightTabBar : public QTabBar
{
public:
    FixedHeightTabBar(int tabHeight, QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;

private:
    int m_tabHeight;
};
