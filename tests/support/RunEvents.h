#pragma once
// Helpers of the window tests that act while a run goes on. They watch only
// what a person sees and act from the event loop, so they work the same
// whether a click on Scan returns after the run (the run handling events
// inside it) or at once (the run ending later): an action fires at the first
// pass of the loop at which its condition holds.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

// Runs action once, at the first pass of the event loop at which condition holds.
class WhenTrue
{
public:
    WhenTrue(std::function<bool()> condition, std::function<void()> action)
        : m_condition(std::move(condition))
        , m_action(std::move(action))
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this]() {
            if (m_fired || !m_condition())
                return;
            m_fired = true;
            m_timer.stop();
            m_action();
        });
        m_timer.start();
    }
    WhenTrue(const WhenTrue&) = delete;
    WhenTrue& operator=(const WhenTrue&) = delete;

    bool fired() const { return m_fired; }

private:
    std::function<bool()> m_condition;
    std::function<void()> m_action;
    QTimer m_timer;
    bool m_fired = false;
};

// The values that read() takes over time, each change once, as a person
// watching the window would see them at every pass of the event loop.
template <typename T>
class ChangeLog
{
public:
    explicit ChangeLog(std::function<T()> read)
        : m_read(std::move(read))
    {
        m_values.append(m_read());
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this]() { look(); });
        m_timer.start();
    }
    ChangeLog(const ChangeLog&) = delete;
    ChangeLog& operator=(const ChangeLog&) = delete;

    // Takes a look now, as a person would just before acting.
    void look()
    {
        T value = m_read();
        if (!(value == m_values.last()))
            m_values.append(std::move(value));
    }

    // Takes a last look (say, once the run has ended) and stops watching.
    const QList<T>& stop()
    {
        look();
        m_timer.stop();
        return m_values;
    }

private:
    std::function<T()> m_read;
    QList<T> m_values;
    QTimer m_timer;
};

// A page on 127.0.0.1 that is held: a request for it gets no answer until the
// test releases the page, so a Scan URLs run waits there for as long as the
// test needs to act. It lives on the test's thread and is served by its event
// loop (nested in a run or not).
class HeldPage
{
public:
    HeldPage()
    {
        if (!m_server.listen(QHostAddress::LocalHost))
            qFatal("HeldPage: cannot listen on 127.0.0.1");
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this]() {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                take(socket);
        });
    }
    HeldPage(const HeldPage&) = delete;
    HeldPage& operator=(const HeldPage&) = delete;

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/held").arg(m_server.serverPort()); }
    // Requests received so far (their heads complete).
    int requests() const { return m_requests; }

    // Answers the requests waiting and every later one with body.
    void release(const QByteArray& body)
    {
        m_body = body;
        m_released = true;
        for (const QPointer<QTcpSocket>& socket : std::exchange(m_waiting, {}))
            if (socket)
                answer(socket);
    }

private:
    void take(QTcpSocket* socket)
    {
        auto head = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head]() {
            const bool complete = head->contains("\r\n\r\n");
            head->append(socket->readAll());
            if (complete || !head->contains("\r\n\r\n"))
                return;
            ++m_requests;
            if (m_released)
                answer(socket);
            else
                m_waiting.append(socket);
        });
    }

    void answer(QTcpSocket* socket) const
    {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
        socket->disconnectFromHost();
    }

    QList<QPointer<QTcpSocket>> m_waiting;
    QByteArray m_body;
    bool m_released = false;
    int m_requests = 0;
    QTcpServer m_server; // last: it goes first, with its connections
};
