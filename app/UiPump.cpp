#include "UiPump.h"

#include "RunFlags.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<long long> g_intervalUs{4000};
Clock::time_point g_lastPass; // UI thread only

void UiPump()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    const Clock::time_point now = Clock::now();
    if (now - g_lastPass < std::chrono::microseconds(g_intervalUs.load(std::memory_order_relaxed)))
        return;
    g_lastPass = now;
    QCoreApplication::processEvents();
}

} // namespace

void InstallUiPump()
{
    SetMessagePump(&UiPump);
}

void SetUiPumpInterval(std::chrono::microseconds interval)
{
    g_intervalUs = interval.count();
}
