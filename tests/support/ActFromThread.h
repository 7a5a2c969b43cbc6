#pragma once
// Acts from a thread of its own, as a user would while the test's thread is
// busy in a run: once ready() holds (looked at every few milliseconds), it
// calls action once. The object's end stops the looking and waits for it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class ActFromThread
{
public:
    ActFromThread(std::function<bool()> ready, std::function<void()> action)
        : m_thread([this, ready = std::move(ready), action = std::move(action)] {
            std::unique_lock lock(m_mutex);
            while (!m_ended) {
                if (ready()) {
                    action();
                    m_acted = true;
                    return;
                }
                m_wake.wait_for(lock, std::chrono::milliseconds(2));
            }
        })
    {
    }
    ~ActFromThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    ActFromThread(const ActFromThread&) = delete;
    ActFromThread& operator=(const ActFromThread&) = delete;

    bool acted() const { return m_acted; }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ended = false;
    std::atomic<bool> m_acted{false};
    std::thread m_thread; // last: starts once the rest is made
};
