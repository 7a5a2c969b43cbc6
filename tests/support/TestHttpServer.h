#pragma once
// A small HTTP/1.1 server for tests, on 127.0.0.1 at a free port, running on
// a thread of its own so that the test thread may block in a request. It
// answers each request by the route of its target and records every request
// head it receives. With TLS it presents the certificate of
// tests/net/fixtures (signed by the test CA there).

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QThread;
class TestHttpServerCore;

class TestHttpServer
{
public:
    struct Reply
    {
        enum class Kind {
            Respond, // status, headers and the whole body, then close
            Silent,  // read the request, never answer
            Stall,   // announce a longer body, send `body`, then nothing more
            Endless, // a chunked body that never ends
            Trickle, // a chunked body: `body`, then one byte every `intervalMs`, never ending
        };
        Kind kind = Kind::Respond;
        QByteArray status = "200 OK";
        QByteArray headers; // extra header lines, each ending in CR LF
        QByteArray body;
        int chunkSize = 0;  // > 0: chunked transfer in pieces of this size
        int intervalMs = 0; // Trickle: the pause before each further byte
    };

    static Reply page(const QByteArray& body, const QByteArray& status = "200 OK");
    static Reply chunked(const QByteArray& body, int chunkSize);
    static Reply redirect(const QByteArray& location);
    static Reply silent();
    static Reply stall(const QByteArray& firstPart);
    static Reply endless();
    static Reply trickle(const QByteArray& firstPart, int intervalMs);

    // The value of header name (any letter case) in a request head, or empty.
    static QByteArray headerValue(const QByteArray& head, const QByteArray& name);

    enum class Mode { Plain, Tls };
    explicit TestHttpServer(Mode mode = Mode::Plain);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT" + target (https for a TLS server).
    QString url(const QString& target) const;

    // Answers requests for target (matched exactly, query included, else by
    // the path alone) with reply; unknown targets get a 404 page.
    void route(const QByteArray& target, const Reply& reply);
    // Request heads in the order received (request line and headers).
    QList<QByteArray> requests() const;
    // The request targets in the order received.
    QList<QByteArray> targets() const;
    // Connections accepted so far, whether or not they brought a request.
    int connections() const;

private:
    Mode m_mode;
    quint16 m_port = 0;
    std::unique_ptr<QThread> m_thread;
    TestHttpServerCore* m_core = nullptr; // lives on m_thread
};

// The test CA's certificate (PEM), for NetworkSettings::trustedCertificates.
QByteArray testCaCertificate();

// Removes the proxy variables from this process's environment, so requests
// to the tests' own servers go straight to 127.0.0.1.
void clearProxyEnvironment();

// A port on 127.0.0.1 that accepts no more connections: its listen queue is
// full, so a connection attempt waits until the client's connect time-out.
class UnansweredPort
{
public:
    UnansweredPort();
    ~UnansweredPort();
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;

    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    int m_fillers[4] = {-1, -1, -1, -1};
    quint16 m_port = 0;
};

// A port on 127.0.0.1 where nothing listens: connections are refused.
quint16 refusingPort();
