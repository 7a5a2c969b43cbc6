/*
 * Keeps lines as one text with a table of line starts and a duplicate index that may lag behind.
 * All text grows through append(), which notes the start, then writes to the one-byte buffer or
 * turns the store into UTF-16 until clear(). addNew() leaves its line out of the index, so
 * look-ups and the indexed adds first call indexNewLines() to catch up. Readers turn line numbers
 * into offsets through the start table, which fits either buffer.
 */
#include "app/models/ResultLines.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>
#include <tuple>

namespace {

bool isAscii(std::string_view value)
{
    return std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isLatin1(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// Lines from which giving the memory back is left to another thread.
constexpr qsizetype kFreeAsideFrom = 1000000;

// Gives the memory of parts back on a thread of its own: for millions of
// lines the system takes a good part of a second to take the pages back,
// which the UI thread (a run clearing its box) must not wait for.
template <typename... Parts>
void freeAside(Parts&&... parts)
{
    auto held = std::make_shared<std::tuple<std::decay_t<Parts>...>>(std::move(parts)...);
    try {
        std::thread([held]() mutable { held.reset(); }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: freed here after all.
    }
}

} // namespace

qsizetype ResultLines::indexOf(std::string_view value)
{
    indexNewLines();
    return m_index.find(value);
}

qsizetype ResultLines::add(std::string_view value)
{
    indexNewLines();
    // Indexed before the append, while count() is still the new line's number. Without the
    // catch-up above, ++m_indexed would pass over a line that addNew() left out.
    m_index.insert(value, count());
    ++m_indexed;
    return append(value);
}

qsizetype ResultLines::addIfMissing(std::string_view value, std::optional<uint32_t> key)
{
    indexNewLines();
    // On a miss the value is now entered under count(), so the append below must follow or the
    // index would name a line that is not there.
    if (m_index.findOrInsert(value, key, count()) != -1)
        return -1;
    ++m_indexed;
    return append(value);
}

qsizetype ResultLines::addNew(std::string_view value)
{
    return append(value);
}

void ResultLines::indexNewLines()
{
    for (; m_indexed < count(); ++m_indexed) {
        const QByteArray value = line(m_indexed).toUtf8();
        const std::string_view view(value.constData(), std::size_t(value.size()));
        m_index.findOrInsert(view, AddressIndex::plainAddressValue(view), m_indexed);
    }
}

qsizetype ResultLines::append(std::string_view value)
{
    m_textCacheValid = false;
    // Must come before the writes: size() is still the end of the old text, which is where this
    // line starts.
    m_starts.push_back(size());
    if (!m_wide && isAscii(value)) {
        m_narrow.append(value.data(), value.size());
        m_narrow.append("\r\n", 2);
        return qsizetype(value.size());
    }
    const QString line = QString::fromUtf8(value.data(), qsizetype(value.size()));
    if (!m_wide && isLatin1(line)) {
        const QByteArray latin1 = line.toLatin1();
        m_narrow.append(latin1.constData(), std::size_t(latin1.size()));
        m_narrow.append("\r\n", 2);
        return line.size();
    }
    becomeWide();
    m_wideText.append(line);
    m_wideText.append(u"\r\n");
    return line.size();
}

void ResultLines::becomeWide()
{
    if (m_wide)
        return;
    // Each Latin-1 byte becomes one UTF-16 unit, so the offsets in m_starts stay right.
    m_wideText = QString::fromLatin1(m_narrow.data(), qsizetype(m_narrow.size()));
    m_narrow.clear();
    m_textCache = QString();
    m_wide = true;
}

void ResultLines::clear()
{
    if (count() >= kFreeAsideFrom) {
        freeAside(std::move(m_narrow), std::move(m_starts), std::move(m_index), std::move(m_wideText),
                  std::move(m_textCache));
        // The old index was moved away; a new one with the same growth mode as the member's
        // initializer replaces it.
        m_index = AddressIndex(AddressIndex::Growth::Spread);
    }
    m_narrow.clear();
    m_wideText = QString();
    m_wide = false;
    m_starts.clear();
    m_index.clear();
    m_indexed = 0;
    m_textCache = QString();
    m_textCacheValid = false;
}

const QString& ResultLines::text() const
{
    if (m_wide)
        return m_wideText;
    if (!m_textCacheValid) {
        m_textCache = QString::fromLatin1(m_narrow.data(), qsizetype(m_narrow.size()));
        m_textCacheValid = true;
    }
    return m_textCache;
}

QString ResultLines::mid(qsizetype start, qsizetype length) const
{
    // start is clamped first because the room left for length depends on it.
    start = qBound<qsizetype>(0, start, size());
    length = qBound<qsizetype>(0, length, size() - start);
    if (m_wide)
        return m_wideText.mid(start, length);
    if (start == 0 && length == size())
        return text(); // shared with the whole text
    return QString::fromLatin1(m_narrow.data() + start, length);
}

qsizetype ResultLines::lineStart(qsizetype line) const
{
    return line < count() ? m_starts[std::size_t(line)] : size();
}

qsizetype ResultLines::lineEnd(qsizetype line) const
{
    if (line >= count())
        return size();
    const qsizetype next = line + 1 < count() ? m_starts[std::size_t(line + 1)] : size();
    return next - 2;
}

QString ResultLines::line(qsizetype line) const
{
    return mid(lineStart(line), lineEnd(line) - lineStart(line));
}

qsizetype ResultLines::lineOf(qsizetype position) const
{
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    const qsizetype line = qsizetype(it - m_starts.begin()) - 1;
    if (line < 0)
        return 0;
    // Past the last line's break: the empty line after it.
    if (line == count() - 1 && position > lineEnd(line) + 1)
        return count();
    return line;
}
