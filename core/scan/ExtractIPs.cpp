#include "core/scan/ExtractIPs.h"

#include "core/scan/ExtractionRun.h"
#include "core/scan/Ipv4Stream.h"
#include "core/scan/Pcre2Ipv4Matcher.h"

#include <algorithm>

void extractIPs(QStringView text, ResultList& results, const RunContext& context)
{
    try {
        ExtractionRun run(results, context);
        Ipv4Stream stream(run, std::size_t(1) << 16, context.rules);
        const char16_t* units = text.utf16();
        qsizetype left = text.size();
        while (left > 0) {
            const std::size_t n = std::min<std::size_t>(std::size_t(left), stream.pieceSize());
            char* out = stream.space();
            // Only ASCII digits and dots take part in a match; every other
            // character becomes a byte that only separates: a UTF-8 lead
            // byte, or a continuation byte for a surrogate pair's second
            // unit, so that places count each character once.
            for (std::size_t i = 0; i < n; ++i)
                out[i] = units[i] < 0x80 ? char(units[i]) : (units[i] & 0xFC00) == 0xDC00 ? char(0x80) : char(0xC0);
            units += n;
            left -= qsizetype(n);
            if (!stream.commit(n))
                return;
        }
        stream.finish();
    } catch (...) {
        // The run ends quietly; the lines added so far stay.
    }
}

void extractIPsFromText(QStringView text, ResultList& results, const RunContext& context)
{
    extractIPs(text, results, context);
}

void extractIPsWithPcre2(QStringView text, ResultList& results, const RunContext& context)
{
    try {
        const QByteArray utf8 = text.toUtf8();
        const std::string_view subject(utf8.constData(), std::size_t(utf8.size()));
        const Pcre2Ipv4Matcher matcher;
        ExtractionRun run(results, context);
        std::size_t offset = 0;
        Ipv4Match match;
        while (matcher.next(subject, offset, match)) {
            if (!run.offer(subject.substr(match.start, match.length)))
                return;
            offset = match.start + match.length;
        }
    } catch (...) {
    }
}
