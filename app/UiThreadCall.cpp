#include "UiThreadCall.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

std::atomic<bool> g_uiFinished{false};

bool UiGone()
{
    return g_uiFinished.load() || QCoreApplication::closingDown();
}

struct CallState
{
    QSemaphore finished;
    std::optional<qsizetype> answer; // written before finished is released
};

} // namespace

std::optional<qsizetype> CallOnUiThread(QObject* target, std::function<qsizetype()> call)
{
    if (!target)
        return std::nullopt;
    if (QThread::currentThread() == target->thread())
        return call();
    if (UiGone())
        return std::nullopt;

    auto state = std::make_shared<CallState>();
    // Released when the queued call has run or when Qt drops it unrun
    // (its target was destroyed first): either way the waiter wakes.
    std::shared_ptr<void> release(nullptr, [state](void*) { state->finished.release(); });
    const bool posted = QMetaObject::invokeMethod(
        target, [state, release, call = std::move(call)]() { state->answer = call(); }, Qt::QueuedConnection);
    release.reset();
    if (!posted)
        return std::nullopt;
    while (!state->finished.tryAcquire(1, 10)) {
        if (UiGone())
            return std::nullopt;
    }
    return state->answer;
}

void MarkUiFinished()
{
    g_uiFinished = true;
}
