#include "UiPump.h"

#include "RunFlags.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <time.h>

namespace {

std::atomic<long long> g_intervalNs{4'000'000};
thread_local long long t_lastPassNs = 0;

// The coarse clock costs a few nanoseconds (the pump is called twice per
// address); its steps of a few milliseconds are fine for pacing the pump.
long long NowNs()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

void UiPump()
{
    const long long now = NowNs();
    if (now - t_lastPassNs < g_intervalNs.load(std::memory_order_relaxed))
        return;
    t_lastPassNs = now;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    QCoreApplication::processEvents();
}

} // namespace

void InstallUiPump()
{
    SetMessagePump(&UiPump);
}

void SetUiPumpInterval(std::chrono::microseconds interval)
{
    g_intervalNs = std::chrono::nanoseconds(interval).count();
}
