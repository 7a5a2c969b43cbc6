/*
 * Both ways of adding record the value in the index under the current count, then pass it to
 * print, which gathers lines in a buffer for flush to write. The count is thus also the next free
 * position. Once a write fails, the run is asked to stop and later lines are dropped.
 */
#include "cli/StdoutResultList.h"

#include <cerrno>
#include <cstring>

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}

StdoutResultList::StdoutResultList(std::FILE* out, const StopToken& stop, bool lineBuffered)
    : m_out(out)
    , m_stop(stop)
    , m_lineBuffered(lineBuffered)
{
    m_buffer.reserve(kBufferSize);
}

StdoutResultList::~StdoutResultList()
{
    flush();
}

qsizetype StdoutResultList::indexOf(std::string_view value)
{
    return m_index.find(value);
}

void StdoutResultList::add(std::string_view value)
{
    m_index.insert(value, m_count++);
    print(value);
}

bool StdoutResultList::addIfMissing(std::string_view value, std::optional<uint32_t> plainValue)
{
    if (m_index.findOrInsert(value, plainValue, m_count) != -1)
        return false;
    ++m_count;
    print(value);
    return true;
}

void StdoutResultList::print(std::string_view value)
{
    if (m_quiet) {
        m_stop.requestStop();
        return;
    }
    // The 1 is the newline: with 65,530 bytes held, a 6-byte value makes 65,537, so the buffer is
    // flushed first.
    if (m_buffer.size() + value.size() + 1 > kBufferSize) [[unlikely]]
        flush();
    m_buffer.insert(m_buffer.end(), value.begin(), value.end());
    m_buffer.push_back('\n');
    if (m_lineBuffered)
        flush();
}

void StdoutResultList::clear()
{
    // Lines already printed cannot be taken back; the list itself starts over.
    m_index.clear();
    m_count = 0;
}

qsizetype StdoutResultList::count() const
{
    return m_count;
}

void StdoutResultList::flush()
{
    const bool failedBefore = m_writeFailed;
    if (!m_writeFailed && !m_buffer.empty())
        m_writeFailed = std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_out) != m_buffer.size();
    // Emptied even after a failure, so the buffer cannot grow while the run winds down.
    m_buffer.clear();
    if (!m_writeFailed)
        m_writeFailed = std::fflush(m_out) != 0;
    // Only the first failure stores errno, before a later call can change it.
    if (m_writeFailed && !failedBefore)
        m_writeError = errno;
    if (m_writeFailed)
        m_stop.requestStop();
}
