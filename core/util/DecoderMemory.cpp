/*
 * Keeps one process-wide count of the bytes that decoders have reserved. reserve() adds to it
 * under the mutex, waiting while the budget has no room, and the destructor takes the share off
 * and wakes the waiters.
 */
#include "core/util/DecoderMemory.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

std::mutex g_mutex;
std::condition_variable g_roomMade;
std::uint64_t g_held = 0; // guarded by g_mutex

thread_local DecoderMemory::WaitPolicy t_policy;

// The policy is asked this often while waiting: whether a reader may go
// ahead changes without the memory's lock (the file being listed moves on).
constexpr auto kAskEvery = std::chrono::milliseconds(20);

} // namespace

DecoderMemory::DecoderMemory(WaitPolicy policy)
    : m_policy(std::move(policy))
{
}

DecoderMemory::~DecoderMemory()
{
    if (m_share == 0)
        return;
    {
        std::lock_guard lock(g_mutex);
        g_held -= m_share;
    }
    // Waiters may need different amounts, so all of them look again.
    g_roomMade.notify_all();
}

DecoderMemory::Outcome DecoderMemory::reserve(std::uint64_t bytes)
{
    if (bytes <= m_share)
        return Outcome::Granted;
    if (bytes > kBudget)
        return Outcome::TooMuch;
    // Only the growth counts: a share of 8 MiB raised to 64 MiB needs 56 more.
    const std::uint64_t more = bytes - m_share;
    std::unique_lock lock(g_mutex);
    while (g_held + more > kBudget) {
        // The policy runs with g_mutex locked, so it must not call held(), which locks it too.
        const Wait wait = m_policy ? m_policy() : Wait::Wait;
        if (wait == Wait::GiveUp)
            return Outcome::GaveUp;
        if (wait == Wait::GoPast)
            break;
        g_roomMade.wait_for(lock, kAskEvery);
    }
    g_held += more;
    m_share = bytes;
    return Outcome::Granted;
}

void DecoderMemory::setThreadPolicy(WaitPolicy policy)
{
    t_policy = std::move(policy);
}

DecoderMemory::WaitPolicy DecoderMemory::threadPolicy()
{
    return t_policy;
}

std::uint64_t DecoderMemory::held()
{
    std::lock_guard lock(g_mutex);
    return g_held;
}
