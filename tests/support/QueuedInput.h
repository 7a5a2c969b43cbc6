#pragma once
// Input that waits in the event queue the way a person's does: the events are
// posted to the window from a thread of their own at the chosen moment, so
// they are queued then whether or not the UI thread is handling events, and
// the window handles them only when it next processes its events.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QueuedInput
{
public:
    using Clock = std::chrono::steady_clock;

    // An event for receiver, made on the posting thread when it is posted.
    struct Posting
    {
        QPointer<QObject> receiver;
        std::function<QEvent*()> make;
    };
    using Postings = std::vector<Posting>;

    // A left click at the centre of widget (press, then release), as its
    // top-level window receives it from the window system. The events come
    // from a mouse of their own: an event made ahead shares its point with
    // the device's current one, which the events of other mice change.
    Postings clickOn(QWidget* widget)
    {
        QWidget* top = widget->window();
        const QPointF local = widget->mapTo(top, widget->rect().center());
        const QPointF global = widget->mapToGlobal(widget->rect().center());
        const QPointingDevice* mouse = m_mouse.get();
        Postings events;
        events.push_back({top->windowHandle(), [=] {
                              return new QMouseEvent(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton,
                                                     Qt::LeftButton, Qt::NoModifier, mouse);
                          }});
        events.push_back({top->windowHandle(), [=] {
                              return new QMouseEvent(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton,
                                                     Qt::NoButton, Qt::NoModifier, mouse);
                          }});
        return events;
    }

    // A click on the close box of window, as the window system reports it.
    static Postings closeOf(QWidget* window)
    {
        return {{window->windowHandle(), [] { return new QCloseEvent; }}};
    }

    QueuedInput() = default;
    ~QueuedInput() { join(); }
    QueuedInput(const QueuedInput&) = delete;
    QueuedInput& operator=(const QueuedInput&) = delete;

    // Posts events as soon as ready() answers true; ready is asked every
    // millisecond on the posting thread, so it must be safe to call there.
    void postWhen(std::function<bool()> ready, Postings events)
    {
        join();
        m_cancel = false;
        m_posted = false;
        m_events = std::move(events);
        m_thread = std::thread([this, ready = std::move(ready)] {
            while (!m_cancel.load()) {
                if (ready()) {
                    m_postedAt = Clock::now();
                    for (Posting& posting : m_events) {
                        if (posting.receiver)
                            QCoreApplication::postEvent(posting.receiver, posting.make());
                    }
                    m_posted = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }

    // Posts events once delay has passed from now.
    void postAfter(std::chrono::milliseconds delay, Postings events)
    {
        const Clock::time_point at = Clock::now() + delay;
        postWhen([at] { return Clock::now() >= at; }, std::move(events));
    }

    // Whether the events were posted, and when (valid once posted()).
    bool posted() const { return m_posted.load(); }
    Clock::time_point postedAt() const { return m_postedAt; }

    // Ends the posting thread; events not posted yet are dropped.
    void join()
    {
        m_cancel = true;
        if (m_thread.joinable())
            m_thread.join();
        m_events.clear();
    }

private:
    std::unique_ptr<QPointingDevice> m_mouse = std::make_unique<QPointingDevice>(
        QStringLiteral("queued mouse"), 4711, QInputDevice::DeviceType::Mouse, QPointingDevice::PointerType::Generic,
        QInputDevice::Capability::Position, 1, 3);
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_posted{false};
    Clock::time_point m_postedAt{};
    Postings m_events;
};
