#pragma once
// The update check: asks the update server for the number of the latest
// version and compares it with the running executable's own file version.
//
// One worker thread per check, never waited for by the window. Each check
// works from a snapshot of the settings taken when it starts, and its result
// travels with its own version text to the UI thread, as one queued call on
// an object owned by the application object. So checks that overlap neither
// lose nor mix up results, and a check still running when the application
// object is destroyed is cancelled (httpGet gives up within about 50 ms) and
// waited for there, so no worker is left inside the network library while
// the process ends.

#include "core/util/StopToken.h"
#include "net/HttpGet.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <chrono>
#include <functional>

// What one check found out, numbered as the check's results always were.
enum class UpdateCheckOutcome : int {
    Failed = 4917,     // no usable version document
    UpToDate = 4918,   // the server's version text equals the own one
    NewVersion = 4919, // the server's version text differs from the own one
};

inline constexpr char kUpdatePath[] = "/updates/quillon/version.ini";
inline constexpr int kUpdateTimeoutSeconds = 3;

// Where a check asks and what a new version offers. Held by whoever starts
// checks (the window); startUpdateCheck copies them, so changing them never
// affects a running check.
struct UpdateSettings
{
    QByteArray host;        // host name of the update server
    QByteArray path;        // path of the version document
    QString productPageUrl; // opened when the user accepts a new version
    bool useHttps = true;   // HTTPS on the default port, else plain HTTP
    int timeoutSeconds = kUpdateTimeoutSeconds; // seconds, the limit of each network step
    NetworkSettings network;                    // default ports and trusted certificates
};

// The values every check of the program uses (hosts from the build settings).
UpdateSettings defaultUpdateSettings();

// Called once per check on the UI thread: the outcome, and the server's
// version text for NewVersion (empty otherwise).
using UpdateCallback = std::function<void(UpdateCheckOutcome outcome, const QString& versionText)>;

// Starts one check with a snapshot of settings and returns at once; UI
// thread only, with an application object. The callback runs exactly once,
// from the UI thread's event processing and never inside this call, unless
// the application object is destroyed first (then it never runs). A worker
// that cannot be started is reported as Failed. False when there is no
// application object on this thread to deliver to (nothing will be called).
// A close of closing's owner (the window) cancels the check as well.
bool startUpdateCheck(const UpdateSettings& settings, UpdateCallback callback,
                      const StopToken& closing = StopToken());

// What one check works from.
struct UpdateCheckRequest
{
    QByteArray host;
    QByteArray path;
    bool useHttps = true;
    int timeoutSeconds = kUpdateTimeoutSeconds;
    NetworkSettings network;
    // The whole fetch, as for a page: a server that trickles cannot keep a
    // check (and the answer to the menu item) waiting for ever.
    std::chrono::milliseconds totalLimit = kHttpTotalLimit;
    QString executablePath; // whose file version is the own version
    StopToken closing;      // its close cancels the check
};

struct UpdateCheckResult
{
    UpdateCheckOutcome outcome = UpdateCheckOutcome::Failed;
    QString versionText; // the server's version text with NewVersion, else empty
};

// What a check started with settings works from (the running executable included).
UpdateCheckRequest updateCheckRequest(const UpdateSettings& settings);

// Fetches the version document and compares it with the own version; runs
// on a worker. A cancelled fetch gives Failed.
UpdateCheckResult checkForNewVersion(const UpdateCheckRequest& request, const HttpCancelTest& cancelled = {});

// The judgement on one fetched body: decoded, trimmed, valid with exactly
// three dots, then compared with the (trimmed) own version as exact text.
UpdateCheckResult evaluateVersionDocument(const QByteArray& body, const QString& ownVersion);

// Non-overlapping occurrences of substring in text; 0 for an empty substring.
int countOccurrences(QStringView substring, QStringView text);

// Checks whose worker has not finished yet, in the whole process.
int runningUpdateChecks();
