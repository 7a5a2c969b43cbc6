#include "net/UpdateCheck.h"

#include "core/util/Trim.h"
#include "platform/FileVersion.h"
#include "res/BuildSettings.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// The longest the end of the application object waits for cancelled
// workers. httpGet notices a cancel within about 50 ms; this only bounds a
// worker that, against expectation, does not.
constexpr std::chrono::seconds kEndWaitLimit{2};

std::atomic<int> g_runningChecks{0};

// What the workers of one application object share with its delivery object.
// Held by shared pointers, so it outlives whichever of them ends last.
struct CheckRegistry
{
    std::mutex mutex;
    std::condition_variable idle;
    QObject* hub = nullptr; // guarded by mutex; null once the application object ends
    int running = 0;        // guarded by mutex
    std::atomic<bool> ending{false};
};

// Lives on the UI thread as a child of the application object: results are
// queued calls on it, and its destruction (with the application object)
// cancels the running workers and waits for them.
class UpdateCheckHub : public QObject
{
public:
    explicit UpdateCheckHub(QObject* application)
        : QObject(application)
        , m_registry(std::make_shared<CheckRegistry>())
    {
        m_registry->hub = this;
    }

    ~UpdateCheckHub() override
    {
        std::unique_lock lock(m_registry->mutex);
        m_registry->hub = nullptr;
        m_registry->ending = true;
        m_registry->idle.wait_for(lock, kEndWaitLimit, [this] { return m_registry->running == 0; });
    }

    UpdateCheckHub(const UpdateCheckHub&) = delete;
    UpdateCheckHub& operator=(const UpdateCheckHub&) = delete;

    const std::shared_ptr<CheckRegistry>& registry() const { return m_registry; }

private:
    std::shared_ptr<CheckRegistry> m_registry;
};

QPointer<UpdateCheckHub> g_hub; // UI thread only

// Queues the callback's call on the hub; the hub cannot be destroyed while
// the call is being queued, and a queued call dies with the hub.
void deliver(CheckRegistry& registry, UpdateCallback& callback, const UpdateCheckResult& result)
{
    const std::lock_guard lock(registry.mutex);
    if (!registry.hub)
        return;
    QMetaObject::invokeMethod(
        registry.hub, [callback = std::move(callback), result] { callback(result.outcome, result.versionText); },
        Qt::QueuedConnection);
}

void finished(CheckRegistry& registry)
{
    const std::lock_guard lock(registry.mutex);
    --registry.running;
    --g_runningChecks;
    registry.idle.notify_all();
}

void updateThreadProc(std::shared_ptr<CheckRegistry> registry, UpdateCheckRequest request, UpdateCallback callback)
{
    {
        UpdateCheckResult result;
        try {
            result = checkForNewVersion(request, [&registry, &request] {
                return registry->ending.load() || request.closing.closing();
            });
        } catch (...) {
            // Exceptions never leave the worker: the check simply failed.
            result = UpdateCheckResult{};
        }
        try {
            deliver(*registry, callback, result);
        } catch (...) {
            // Out of memory while queuing: nothing can be delivered.
        }
        // The request and the callback go here, before the end is announced,
        // so nothing of this worker is left but the shared registry.
        request = {};
        callback = nullptr;
    }
    finished(*registry);
}

UpdateCheckHub* currentHub()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return nullptr;
    if (!g_hub || g_hub->parent() != application)
        g_hub = new UpdateCheckHub(application);
    return g_hub;
}

} // namespace

UpdateSettings defaultUpdateSettings()
{
    UpdateSettings settings;
    settings.host = QByteArrayLiteral(QUILLON_UPDATE_HOST);
    settings.path = QByteArray(kUpdatePath);
    settings.productPageUrl = QStringLiteral("https://" QUILLON_PRODUCT_PAGE_HOST "/products/quillon/");
    settings.useHttps = true;
    settings.timeoutSeconds = kUpdateTimeoutSeconds;
    return settings;
}

UpdateCheckRequest updateCheckRequest(const UpdateSettings& settings)
{
    UpdateCheckRequest request;
    request.host = settings.host;
    request.path = settings.path;
    request.useHttps = settings.useHttps;
    request.timeoutSeconds = settings.timeoutSeconds;
    request.network = settings.network;
    if (QCoreApplication::instance())
        request.executablePath = QCoreApplication::applicationFilePath();
    return request;
}

bool startUpdateCheck(const UpdateSettings& settings, UpdateCallback callback, const StopToken& closing)
{
    UpdateCheckHub* hub = currentHub();
    if (!hub || !callback)
        return false;
    const std::shared_ptr<CheckRegistry>& registry = hub->registry();
    UpdateCheckRequest request = updateCheckRequest(settings);
    request.closing = closing;
    {
        const std::lock_guard lock(registry->mutex);
        ++registry->running;
        ++g_runningChecks;
    }
    try {
        std::thread(updateThreadProc, registry, std::move(request), callback).detach();
    } catch (const std::system_error&) {
        finished(*registry);
        // Reported like any other failure, and just as late: never inside this call.
        QMetaObject::invokeMethod(
            hub, [callback = std::move(callback)] { callback(UpdateCheckOutcome::Failed, QString()); },
            Qt::QueuedConnection);
    }
    return true;
}

UpdateCheckResult checkForNewVersion(const UpdateCheckRequest& request, const HttpCancelTest& cancelled)
{
    const QByteArray body =
        httpGet(request.host, request.path, QByteArray(), QByteArrayLiteral("Connection: close"),
                QByteArrayLiteral("GET"), request.useHttps, request.timeoutSeconds, 0, cancelled, request.totalLimit,
                request.network);
    return evaluateVersionDocument(body, getFileVersionString(request.executablePath));
}

UpdateCheckResult evaluateVersionDocument(const QByteArray& body, const QString& ownVersion)
{
    const QString versionText = trimControl(QString::fromUtf8(body));
    if (countOccurrences(u".", versionText) != 3)
        return {UpdateCheckOutcome::Failed, QString()};
    if (versionText == trimControl(ownVersion))
        return {UpdateCheckOutcome::UpToDate, QString()};
    return {UpdateCheckOutcome::NewVersion, versionText};
}

int countOccurrences(QStringView substring, QStringView text)
{
    if (substring.isEmpty())
        return 0;
    int count = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype hit = text.indexOf(substring, from);
        if (hit < 0)
            break;
        ++count;
        from = hit + substring.size();
    }
    return count;
}

int runningUpdateChecks()
{
    return g_runningChecks.load();
}
