/*
 * Wraps getUrlText so that a failed and an abandoned fetch both give empty text.
 */
#include "runs/UrlFetch.h"

#include "net/GetUrlText.h"

QString fetchUrlText(const QString& url, const StopToken& stop, const NetworkSettings& network,
                     std::chrono::milliseconds timeLimit)
{
    QString text;
    try {
        text = getUrlText(
            url, network, [&stop] { return stop.stopping(); }, timeLimit);
    } catch (...) {
        // The page simply brings nothing.
        return {};
    }
    // A Stop may come after the fetch's last poll; its text is dropped too.
    if (stop.stopping())
        return {};
    return text;
}
