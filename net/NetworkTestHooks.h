#pragma once
// Settings that only the tests use, so that they can talk to servers they
// start themselves on 127.0.0.1. The program never calls these; without them
// every request goes to the standard ports and trusts the system's store.

#include <QByteArray>

// Certificates (PEM) trusted instead of the system's store; empty restores it.
void setTestTrustedCertificates(const QByteArray& pem);
QByteArray testTrustedCertificates();

// The port used when a URL names none; 0 restores 80 (plain) and 443 (TLS).
void setTestDefaultPorts(int plainPort, int tlsPort);
int defaultPort(bool useTls);
