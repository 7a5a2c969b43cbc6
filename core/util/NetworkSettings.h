#pragma once
// Where a request goes when its URL names no port, and which certificates it
// trusts. Plain data handed to every request by whoever starts it (a run's
// context, an update check), so two runs may use different settings side by
// side. Default-constructed: the standard ports and the system's store.

#include <QByteArray>

struct NetworkSettings
{
    // Certificates (PEM) trusted instead of the system's store; empty: the system's store.
    QByteArray trustedCertificates;
    // The port used when a URL names none.
    int plainPort = 80;
    int tlsPort = 443;

    int defaultPort(bool useTls) const { return useTls ? tlsPort : plainPort; }
};
