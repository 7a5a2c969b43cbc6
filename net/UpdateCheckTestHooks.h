#pragma once
// A setting that only the tests use, so that the program's own starters can
// be pointed at a server the tests start on 127.0.0.1 (the port and the
// trusted certificate come from NetworkTestHooks.h). The program never calls
// it; without it setUpdateSettings uses the host chosen in the build.

#include <QByteArray>

// The host setUpdateSettings puts into UpdateHost; empty restores the build's.
void setTestUpdateHost(const QByteArray& host);
