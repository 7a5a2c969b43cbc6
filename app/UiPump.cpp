#include "app/UiPump.h"

#include "core/RunFlags.h"

#include <QCoreApplication>
#include <QThread>

#include <time.h>

namespace {

constexpr long long kIntervalNs = 4'000'000;
thread_local long long t_lastPassNs = 0;

// The coarse clock costs a few nanoseconds (the pump is called twice per
// address); its steps of a few milliseconds are fine for pacing the pump.
long long nowNs()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

void uiPump()
{
    const long long now = nowNs();
    if (now - t_lastPassNs < kIntervalNs)
        return;
    t_lastPassNs = now;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    QCoreApplication::processEvents();
}

} // namespace

void installUiPump()
{
    SetMessagePump(&uiPump);
}
