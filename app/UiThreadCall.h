#pragma once
// Carries a call from a worker thread over to the UI thread and waits for it,
// as a synchronous window call must. The call is queued to the UI thread's
// event queue, so any event processing there serves it (the main loop, a
// modal box, the message pump of a running scan). The wait never outlives
// the UI: once the main loop has ended, or when the target object is gone,
// the caller stops waiting and gets false.

#include <QObject>

#include <functional>
#include <optional>

// Runs call on target's thread and waits for its answer; on that thread
// itself the call runs at once. Nothing when the call could not be carried
// out. The call may run after the caller has stopped waiting, so it must own
// everything it uses (capture by value).
std::optional<qsizetype> CallOnUiThread(QObject* target, std::function<qsizetype()> call);

// Marks the end of the UI's event processing (the main loop has returned);
// waiting calls give up from then on.
void MarkUiFinished();
