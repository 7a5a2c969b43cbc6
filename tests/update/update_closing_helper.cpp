// A program that ends its application object while an update check is
// still running (or its result is still queued), as the real program does
// when its window closes. Used by tst_UpdateClosing.
//
// Arguments: MODE PORT, where MODE is
//   running     the check waits for an answer that never comes (no time
//               limit); the program ends after a line on standard input
//   answered    the check has ended and its result is queued, undelivered
//   appclosing  the check waits as in "running"; after the line on standard
//               input the window's close is told to the check and events
//               are handled until the result arrives
// Standard output: "delivered CODE" for each result, then "ended N" with the
// number of update checks still running after the application object ended.

#include "core/util/StopToken.h"
#include "net/UpdateCheck.h"
#include "tests/support/TestHttpServer.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

int main(int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    const std::string mode = argv[1];
    const int port = std::atoi(argv[2]);
    auto application = std::make_unique<QApplication>(argc, argv);

    clearProxyEnvironment();
    UpdateSettings settings = defaultUpdateSettings();
    settings.host = "127.0.0.1";
    settings.timeoutSeconds = 0; // no limit: only a cancel ends a check that gets no answer
    settings.network.trustedCertificates = testCaCertificate();
    settings.network.tlsPort = port;

    bool delivered = false;
    const StopToken window; // the window whose close ends the check
    const bool started = startUpdateCheck(
        settings,
        [&delivered](UpdateCheckOutcome outcome, const QString&) {
            std::printf("delivered %d\n", int(outcome));
            std::fflush(stdout);
            delivered = true;
        },
        window);
    if (!started)
        return 3;

    if (mode == "answered") {
        while (runningUpdateChecks() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } else {
        std::string line;
        std::getline(std::cin, line);
        if (mode == "appclosing") {
            window.requestClose();
            while (!delivered) {
                QApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }

    application.reset();
    std::printf("ended %d\n", runningUpdateChecks());
    std::fflush(stdout);
    return 0;
}
