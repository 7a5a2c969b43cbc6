#pragma once
// A tab widget whose tabs have one designed height, like a page control with
// a fixed tab height. Pages are addressed by index.

#include <QTabBar>
#include <QTabWidget>

class FixedHeightTabBar : public QTabBar
{
public:
    FixedHeightTabBar(int tabHeight, QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;

private:
    int m_tabHeight;
};

class PageControl : public QTabWidget
{
public:
    PageControl(int tabHeight, QWidget* parent = nullptr);
};
