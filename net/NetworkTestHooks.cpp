/*
 * Process-wide overrides for trusted certificates and default ports, usable from several threads:
 * the byte array is guarded by a mutex, the two ports are atomics.
 */
#include "net/NetworkTestHooks.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace {
QMutex g_mutex;
QByteArray g_trusted; // guarded by g_mutex
std::atomic<int> g_plainPort{0};
std::atomic<int> g_tlsPort{0};
} // namespace

void setTestTrustedCertificates(const QByteArray& pem)
{
    const QMutexLocker lock(&g_mutex);
    g_trusted = pem;
}

QByteArray testTrustedCertificates()
{
    const QMutexLocker lock(&g_mutex);
    // The copy is made while the lock is still held.
    return g_trusted;
}

void setTestDefaultPorts(int plainPort, int tlsPort)
{
    g_plainPort = plainPort;
    g_tlsPort = tlsPort;
}

int defaultPort(bool useTls)
{
    const int port = useTls ? g_tlsPort.load() : g_plainPort.load();
    // Zero and negative values alike fall back to the standard port.
    if (port > 0)
        return port;
    return useTls ? 443 : 80;
}
