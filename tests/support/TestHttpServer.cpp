/*
 * Answers HTTP requests on loopback with scripted replies, and makes ports that leave a connection
 * attempt hanging or refuse it. TestHttpServer is the test thread's handle: it starts a thread,
 * moves a TestHttpServerCore there and waits until that listens. On the server thread a
 * connection's bytes gather until the request head is complete; the head is recorded, a route is
 * looked up, and answer() plays the reply's kind. Routes and records are shared between the
 * threads under one mutex. On teardown the core is deleted on its own thread before that thread
 * stops.
 */
#include "tests/support/TestHttpServer.h"

#include "tests/TestPaths.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A fixture that cannot be opened aborts the whole test program, so callers need no error check.
QByteArray readFixture(const char* name)
{
    QFile file(QStringLiteral(QUILLON_SOURCE_DIR "/tests/net/fixtures/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read fixture %s", name);
    return file.readAll();
}

// Hands out QSslSockets through the normal pending queue, so the core treats plain and TLS
// connections alike as QTcpSocket.
class TlsServer : public QTcpServer
{
public:
    explicit TlsServer(QObject* parent)
        : QTcpServer(parent)
    {
        m_config = QSslConfiguration::defaultConfiguration();
        m_config.setLocalCertificate(QSslCertificate(readFixture("server-cert.pem")));
        m_config.setPrivateKey(QSslKey(readFixture("server-key.pem"), QSsl::Ec));
        // Clients are not asked for a certificate of their own.
        m_config.setPeerVerifyMode(QSslSocket::VerifyNone);
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // The certificate and key must be in place before the handshake starts. The socket is
        // queued without waiting for the handshake, so a client that rejects the certificate still
        // counts as a connection.
        socket->setSslConfiguration(m_config);
        socket->startServerEncryption();
        addPendingConnection(socket);
    }

private:
    QSslConfiguration m_config;
};

// One HTTP chunk: the size in hex, the data, and a line end after each. 256 * 1024 is 262144
// bytes, so the piece starts with "40000".
QByteArray endlessPiece()
{
    const QByteArray data(256 * 1024, 'a');
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

} // namespace

// The part that lives on the server thread, where its socket handlers run. The test thread calls
// route() and the three getters directly, so what those touch is guarded by m_mutex.
class TestHttpServerCore : public QObject
{
public:
    // The server and its connections go first, while the members they reach still stand.
    ~TestHttpServerCore() override { delete m_server; }

    // Must run on the server thread, because the QTcpServer made here belongs to the thread that
    // creates it. Port 0 lets the system choose a free one.
    quint16 listen(bool tls)
    {
        m_server = tls ? new TlsServer(this) : new QTcpServer(this);
        QObject::connect(m_server, &QTcpServer::newConnection, this, &TestHttpServerCore::onConnection);
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            qFatal("test server cannot listen");
        return m_server->serverPort();
    }

    // A second call for the same target replaces its reply; a request already looked up keeps the
    // one it got.
    void route(const QByteArray& target, const TestHttpServer::Reply& reply)
    {
        const QMutexLocker lock(&m_mutex);
        m_routes.insert(target, reply);
    }

    // Returns a copy, so the caller can walk the list while the server thread goes on appending.
    QList<QByteArray> requests() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_requests;
    }

    QList<QByteArray> targets() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_targets;
    }

    int connections() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_connections;
    }

private:
    void onConnection()
    {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            {
                const QMutexLocker lock(&m_mutex);
                ++m_connections;
            }
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void onReadyRead(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        // A null buffer marks a socket seen for the first time. Its entry goes when the socket
        // does, or a later socket at the same address would inherit the old bytes.
        if (buffer.isNull())
            QObject::connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        // The head may arrive in several reads, so wait for its blank line. Each connection gets
        // one answer; bytes after that are ignored.
        if (end < 0 || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        const QByteArray head = buffer.left(end);
        // "GET /a?x=1 HTTP/1.1" gives "/a?x=1"; a request line without a second word gives an
        // empty target.
        const QByteArray target = head.left(head.indexOf("\r\n")).split(' ').value(1);
        TestHttpServer::Reply reply;
        {
            // Recorded before the answer goes out, so a test that has its reply finds the request
            // listed. The reply is copied, so answer() runs without the lock.
            const QMutexLocker lock(&m_mutex);
            m_requests.append(head);
            m_targets.append(target);
            const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
            // For "/a?x=1" the exact target is tried first, then "/a", then the 404 page.
            reply = m_routes.value(
                target, m_routes.value(path, TestHttpServer::page("<html>no such page</html>", "404 Not Found")));
        }
        answer(socket, reply);
    }

    static void answer(QTcpSocket* socket, const TestHttpServer::Reply& reply)
    {
        using Kind = TestHttpServer::Reply::Kind;
        // The socket stays open, so the client waits until it gives up itself.
        if (reply.kind == Kind::Silent)
            return;
        QByteArray out = "HTTP/1.1 " + reply.status + "\r\nConnection: close\r\n" + reply.headers;
        switch (reply.kind) {
        case Kind::Silent:
            return;
        case Kind::Respond:
            if (reply.chunkSize > 0) {
                out += "Transfer-Encoding: chunked\r\n\r\n";
                // Five bytes with a chunkSize of 2 go out as pieces of 2, 2 and 1. The zero-size
                // chunk after the loop ends the body; an empty body is that chunk alone.
                for (qsizetype at = 0; at < reply.body.size(); at += reply.chunkSize) {
                    const QByteArray piece = reply.body.mid(at, reply.chunkSize);
                    out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
                }
                out += "0\r\n\r\n";
            } else {
                out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body;
            }
            socket->write(out);
            // Closes only after the queued bytes have been written.
            socket->disconnectFromHost();
            return;
        case Kind::Stall:
            // Promises 100000 bytes more than it sends and keeps the connection open, so the
            // client waits for the rest.
            out += "Content-Length: " + QByteArray::number(reply.body.size() + 100000) + "\r\n\r\n" + reply.body;
            socket->write(out);
            return;
        case Kind::Endless:
            out += "Transfer-Encoding: chunked\r\n\r\n";
            socket->write(out);
            // Refills as the client reads. Adding a piece only below 1 MiB keeps the queue bounded
            // when the client is slow.
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
                if (socket->bytesToWrite() < 1024 * 1024)
                    socket->write(endlessPiece());
            });
            socket->write(endlessPiece());
            return;
        case Kind::Trickle: {
            out += "Transfer-Encoding: chunked\r\n\r\n";
            // An empty body must be skipped: a chunk of size 0 would end the transfer.
            if (!reply.body.isEmpty())
                out += QByteArray::number(reply.body.size(), 16) + "\r\n" + reply.body + "\r\n";
            socket->write(out);
            // Each byte comes well within the client's stall limit, so only a
            // limit on the whole request ends the transfer.
            auto* timer = new QTimer(socket);
            // A chunk holding a single space. The timer is the socket's child, so it ends with the
            // connection.
            QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("1\r\n \r\n"); });
            timer->start(reply.intervalMs);
            return;
        }
        }
    }

    // Null until listen() runs; deleting it then does nothing.
    QTcpServer* m_server = nullptr;
    QHash<QTcpSocket*, QByteArray> m_buffers; // server thread only
    mutable QMutex m_mutex;
    QHash<QByteArray, TestHttpServer::Reply> m_routes; // guarded by m_mutex
    QList<QByteArray> m_requests;                      // guarded by m_mutex
    QList<QByteArray> m_targets;                       // guarded by m_mutex
    int m_connections = 0;                             // guarded by m_mutex
};

TestHttpServer::Reply TestHttpServer::page(const QByteArray& body, const QByteArray& status)
{
    Reply reply;
    reply.status = status;
    reply.headers = "Content-Type: text/html\r\n";
    reply.body = body;
    return reply;
}

// A chunkSize of 0 or less makes answer() send a Content-Length instead of chunks.
TestHttpServer::Reply TestHttpServer::chunked(const QByteArray& body, int chunkSize)
{
    Reply reply = page(body);
    reply.chunkSize = chunkSize;
    return reply;
}

TestHttpServer::Reply TestHttpServer::redirect(const QByteArray& location)
{
    Reply reply = page("<html>moved 10.66.66.66</html>", "302 Found");
    // Appended, so the Content-Type line from page() stays.
    reply.headers += "Location: " + location + "\r\n";
    return reply;
}

TestHttpServer::Reply TestHttpServer::silent()
{
    Reply reply;
    reply.kind = Reply::Kind::Silent;
    return reply;
}

TestHttpServer::Reply TestHttpServer::stall(const QByteArray& firstPart)
{
    Reply reply = page(firstPart);
    reply.kind = Reply::Kind::Stall;
    return reply;
}

TestHttpServer::Reply TestHttpServer::endless()
{
    Reply reply;
    reply.kind = Reply::Kind::Endless;
    return reply;
}

TestHttpServer::Reply TestHttpServer::trickle(const QByteArray& firstPart, int intervalMs)
{
    Reply reply = page(firstPart);
    reply.kind = Reply::Kind::Trickle;
    reply.intervalMs = intervalMs;
    return reply;
}

TestHttpServer::TestHttpServer(Mode mode)
    : m_mode(mode)
    , m_thread(std::make_unique<QThread>())
{
    // The thread's event loop has to run for the blocking call below to be served. The core gets
    // no parent, since an object with one cannot be moved to another thread.
    m_thread->start();
    m_core = new TestHttpServerCore;
    m_core->moveToThread(m_thread.get());
    // Blocks until listen() has returned, so m_port is set before a test can ask for url().
    QMetaObject::invokeMethod(
        m_core, [this] { m_port = m_core->listen(m_mode == Mode::Tls); }, Qt::BlockingQueuedConnection);
}

TestHttpServer::~TestHttpServer()
{
    // The sockets and timers belong to the server thread and must be destroyed there, while its
    // loop still runs. Waiting after quit() matters too: destroying a running QThread aborts the
    // program.
    QMetaObject::invokeMethod(
        m_core, [this] { delete m_core; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

// The target is appended as it is, so it should start with '/'.
QString TestHttpServer::url(const QString& target) const
{
    const QString scheme = m_mode == Mode::Tls ? QStringLiteral("https") : QStringLiteral("http");
    return scheme + QStringLiteral("://127.0.0.1:") + QString::number(m_port) + target;
}

void TestHttpServer::route(const QByteArray& target, const Reply& reply)
{
    m_core->route(target, reply);
}

QList<QByteArray> TestHttpServer::requests() const
{
    return m_core->requests();
}

QList<QByteArray> TestHttpServer::targets() const
{
    return m_core->targets();
}

int TestHttpServer::connections() const
{
    return m_core->connections();
}

QByteArray testCaCertificate()
{
    return readFixture("test-ca.pem");
}

void clearProxyEnvironment()
{
    // Names are case-sensitive on Unix, so both spellings are removed.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
}

namespace {

// Address and port are stored in network byte order. Port 0 makes bind() pick a free one, which
// boundPort() then reads back.
sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

quint16 boundPort(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        qFatal("getsockname failed");
    return ntohs(address.sin_port);
}

} // namespace

UnansweredPort::UnansweredPort()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 0) != 0)
        qFatal("cannot make an unanswered port");
    m_port = boundPort(m_listener);
    // Connections that are never accepted fill the queue.
    address = loopback(m_port);
    // Non-blocking, because a connect to a full queue would otherwise hold up the constructor. The
    // sockets stay open to keep the queue full while the object lives.
    for (int& filler : m_fillers) {
        filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    // Gives the connection attempts time to reach the queue before a test uses the port.
    QThread::msleep(50);
}

UnansweredPort::~UnansweredPort()
{
    for (int filler : m_fillers) {
        // A filler whose socket could not be made is -1; the listener cannot be, since the
        // constructor aborts then.
        if (filler >= 0)
            ::close(filler);
    }
    ::close(m_listener);
}

quint16 refusingPort()
{
    // Bound but never set to listen: this only has the system name a free port.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        qFatal("cannot find a free port");
    const quint16 port = boundPort(fd);
    ::close(fd);
    return port;
}

QByteArray TestHttpServer::headerValue(const QByteArray& head, const QByteArray& name)
{
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // The colon keeps "Accept" from matching "Accept-Encoding: gzip". For "Host" and "host:
        // a", five characters are cut and "a" is left. The first matching line wins.
        if (trimmed.toLower().startsWith(QByteArray(name.toLower() + ':')))
            return trimmed.mid(name.size() + 1).trimmed();
    }
    return {};
}
