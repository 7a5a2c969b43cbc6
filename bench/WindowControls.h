#pragma once
// The headless window's controls as the window benchmarks reach them: by the
// object name of their tab and their role, as the window tests do.

#include <QTabWidget>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

// The control named role inside the tab named tab (tab nullptr: the window).
// A missing control ends the benchmark: it would measure nothing.
template <class T>
T* tabControl(const QWidget& window, const char* tab, const char* role)
{
    const QObject* scope = tab ? window.findChild<QWidget*>(QLatin1String(tab)) : &window;
    T* control = scope ? scope->findChild<T*>(QLatin1String(role)) : nullptr;
    if (!control) {
        std::fprintf(stderr, "no control \"%s\" in %s\n", role, tab ? tab : "the window");
        std::exit(2);
    }
    return control;
}

// Brings the tab named tab forward, as a click on its caption does.
inline void showTab(const QWidget& window, const char* tab)
{
    tabControl<QTabWidget>(window, nullptr, "tabs")->setCurrentWidget(tabControl<QWidget>(window, nullptr, tab));
}
