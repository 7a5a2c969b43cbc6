#include "cli/CountingResultList.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>

namespace {

// The value of an address as the words read it: four decimal numbers, leading
// zeros allowed, so 010.0.0.1 and 10.0.0.1 are one value.
std::uint32_t addressValue(std::string_view address)
{
    std::uint32_t value = 0;
    unsigned number = 0;
    for (const char c : address) {
        if (c == '.') {
            value = value << 8 | (number & 0xFF);
            number = 0;
        } else {
            number = number * 10 + unsigned(c - '0');
        }
    }
    return value << 8 | (number & 0xFF);
}

// The numbers 0 to 255 as an address writes them, each with a dot after it.
struct OctetText
{
    char text[4];
    std::size_t length; // without the dot
};
constexpr std::array<OctetText, 256> octetTexts()
{
    std::array<OctetText, 256> octets{};
    for (unsigned n = 0; n < 256; ++n) {
        OctetText& octet = octets[n];
        std::size_t at = 0;
        if (n >= 100)
            octet.text[at++] = char('0' + n / 100);
        if (n >= 10)
            octet.text[at++] = char('0' + n / 10 % 10);
        octet.text[at++] = char('0' + n % 10);
        octet.text[at] = '.';
        octet.length = at;
    }
    return octets;
}
constexpr std::array<OctetText, 256> kOctets = octetTexts();

// Lines formatted at a time: a few hundred kilobytes of --json, so that the
// blocks in flight are few pages to fault in and stay in the cache.
constexpr std::size_t kBlockLines = std::size_t(1) << 12;
// From this many lines on, they are formatted on a thread of their own while
// this one writes the blocks formatted before: a record of --json is several
// times its address long, and formatting and writing the records take about
// as long each.
constexpr std::size_t kFormatAsideFrom = std::size_t(1) << 16;
// Blocks formatted and not yet written.
constexpr std::size_t kBlocksAhead = 4;

// The bytes of a block of lines, written through a raw pointer: appending to
// a string checked its room for every piece of every record.
class LineBlock
{
public:
    void clear() { m_size = 0; }
    // Room for n more bytes at end(); what is written there is kept by grow().
    char* room(std::size_t n)
    {
        if (n > m_capacity - m_size) {
            const std::size_t capacity = std::max(m_size + n, m_capacity * 2);
            auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
            if (m_size > 0)
                std::memcpy(bytes.get(), m_bytes.get(), m_size);
            m_bytes = std::move(bytes);
            m_capacity = capacity;
        }
        return m_bytes.get() + m_size;
    }
    void grow(char* end) { m_size = std::size_t(end - m_bytes.get()); }
    const char* data() const { return m_bytes.get(); }
    std::size_t size() const { return m_size; }

private:
    std::unique_ptr<char[]> m_bytes;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
};

// Writes `lines` lines, formatted in blocks by format(from, to, block), which
// appends lines [from, to) to block; false when a write failed.
bool writeBlocks(std::FILE* out, std::size_t lines,
                 const std::function<void(std::size_t, std::size_t, LineBlock&)>& format)
{
    const std::size_t blocks = (lines + kBlockLines - 1) / kBlockLines;
    const auto blockEnd = [lines](std::size_t block) { return std::min(lines, (block + 1) * kBlockLines); };
    const auto write = [out](const LineBlock& bytes) {
        return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    };
    LineBlock buffers[kBlocksAhead];
    std::mutex mutex;
    std::condition_variable formatted; // a block is ready, or the formatter failed
    std::condition_variable written;   // a buffer is free again, or the writing ended
    std::size_t ready = 0;             // blocks formatted
    std::size_t taken = 0;             // blocks written
    bool ended = false;                // the writing ended
    std::exception_ptr error;
    std::thread formatter;
    if (lines >= kFormatAsideFrom) {
        try {
            formatter = std::thread([&] {
                try {
                    for (std::size_t block = 0; block < blocks; ++block) {
                        {
                            std::unique_lock lock(mutex);
                            written.wait(lock, [&] { return ended || block - taken < kBlocksAhead; });
                            if (ended)
                                return;
                        }
                        LineBlock& buffer = buffers[block % kBlocksAhead];
                        buffer.clear();
                        format(block * kBlockLines, blockEnd(block), buffer);
                        {
                            std::lock_guard lock(mutex);
                            ready = block + 1;
                        }
                        formatted.notify_one();
                    }
                } catch (...) {
                    {
                        std::lock_guard lock(mutex);
                        error = std::current_exception();
                    }
                    formatted.notify_one();
                }
            });
        } catch (const std::system_error&) {
            // No thread to spare: formatted here, as a short list is.
        }
    }
    if (!formatter.joinable()) {
        for (std::size_t block = 0; block < blocks; ++block) {
            buffers[0].clear();
            format(block * kBlockLines, blockEnd(block), buffers[0]);
            if (!write(buffers[0]))
                return false;
        }
        return true;
    }
    bool ok = true;
    for (std::size_t block = 0; block < blocks && ok; ++block) {
        {
            std::unique_lock lock(mutex);
            formatted.wait(lock, [&] { return ready > block || error; });
            if (ready <= block)
                break; // the formatter failed
        }
        ok = write(buffers[block % kBlocksAhead]);
        {
            std::lock_guard lock(mutex);
            taken = block + 1;
        }
        written.notify_one();
    }
    {
        std::lock_guard lock(mutex);
        ended = true;
    }
    written.notify_one();
    formatter.join();
    if (error)
        std::rethrow_exception(error);
    return ok;
}

} // namespace

qsizetype CountingResultList::indexOf(std::string_view value)
{
    const qsizetype position = m_index.find(value);
    if (position >= 0 && m_countRepeats)
        countRepeat(std::size_t(position));
    return position;
}

void CountingResultList::add(std::string_view value)
{
    m_index.insert(value, qsizetype(m_keys.size()));
    append(value, AddressIndex::plainAddressValue(value));
}

bool CountingResultList::addIfMissing(std::string_view value, std::optional<uint32_t> plainValue)
{
    const qsizetype position = m_index.findOrInsert(value, plainValue, qsizetype(m_keys.size()));
    if (position >= 0) {
        if (m_countRepeats)
            countRepeat(std::size_t(position));
        return false;
    }
    append(value, plainValue);
    return true;
}

void CountingResultList::addFinds(std::string_view value, std::optional<uint32_t> plainValue, std::uint64_t count)
{
    const qsizetype position = m_index.findOrInsert(value, plainValue, qsizetype(m_keys.size()));
    if (position >= 0) {
        raiseCount(std::size_t(position), count);
        return;
    }
    append(value, plainValue);
    m_counts[m_counts.size() - 1] = 0;
    raiseCount(m_counts.size() - 1, count);
}

void CountingResultList::settleCounts() const
{
    for (std::size_t i = 0; i < m_lateHeld; ++i)
        raiseCount(m_late[i], 1);
    m_lateHeld = 0;
    m_lateNext = 0;
}

void CountingResultList::append(std::string_view value, std::optional<uint32_t> plainValue)
{
    const std::size_t position = m_keys.size();
    if (position % 64 == 0)
        m_other.push_back(0);
    if (plainValue) {
        m_keys.push_back(*plainValue);
    } else {
        m_other[position / 64] |= std::uint64_t(1) << (position % 64);
        m_keys.push_back(std::uint32_t(m_otherEnds.size()));
        m_otherText.append(value.data(), value.size());
        m_otherEnds.push_back(m_otherText.size());
    }
    m_longestAddress = std::max(m_longestAddress, value.size());
    m_counts.push_back(1);
    if (m_places) {
        if (m_inputs.empty())
            m_inputs.emplace_back();
        const TextPlace& place = nextPlace();
        if (place.line < kFar && place.column <= UINT32_MAX) [[likely]] {
            m_firstFinds.push_back(
                {std::uint32_t(m_inputs.size() - 1), std::uint32_t(place.line), std::uint32_t(place.column)});
        } else {
            m_firstFinds.push_back({std::uint32_t(m_inputs.size() - 1), kFar, 0});
            m_farPlaces[position] = place;
        }
    }
}

std::string_view CountingResultList::addressAt(std::size_t position, char (&scratch)[16]) const
{
    const std::uint32_t key = m_keys[position];
    if (m_other[position / 64] >> (position % 64) & 1) {
        const std::size_t begin = key == 0 ? 0 : m_otherEnds[key - 1];
        return std::string_view(m_otherText.data() + begin, m_otherEnds[key] - begin);
    }
    // Each number with the dot after it, four bytes copied at a time.
    char* out = scratch;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const OctetText& octet = kOctets[key >> shift & 0xFF];
        std::memcpy(out, octet.text, 4);
        out += octet.length + 1;
    }
    return std::string_view(scratch, std::size_t(out - scratch - 1));
}

void CountingResultList::beginInput(const QByteArray& name)
{
    if (m_inputs.empty() || m_inputs.back() != name)
        m_inputs.push_back(name);
}

void CountingResultList::clear()
{
    m_index.clear();
    m_lateHeld = 0; // positions in the list that goes
    m_lateNext = 0;
    m_keys.clear();
    m_other.clear();
    m_otherText.clear();
    m_otherEnds.clear();
    m_longestAddress = 0;
    m_counts.clear();
    m_highCounts.clear();
    m_inputs.clear();
    m_firstFinds.clear();
    m_farPlaces.clear();
}

std::vector<std::uint32_t> CountingResultList::orderedPositions(ListOrder order) const
{
    settleCounts();
    std::vector<std::uint32_t> positions(m_keys.size());
    std::iota(positions.begin(), positions.end(), 0u);
    // Stable sorts: equal keys keep first-found order.
    if (order == ListOrder::Address) {
        std::vector<std::uint32_t> values(m_keys.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            char scratch[16];
            values[i] = addressValue(addressAt(i, scratch));
        }
        std::stable_sort(positions.begin(), positions.end(),
                         [&values](std::uint32_t a, std::uint32_t b) { return values[a] < values[b]; });
    } else if (order == ListOrder::Count) {
        std::stable_sort(positions.begin(), positions.end(),
                         [this](std::uint32_t a, std::uint32_t b) { return countAt(a) > countAt(b); });
    }
    return positions;
}

bool CountingResultList::print(std::FILE* out, ListOrder order, ListFormat format) const
{
    const bool places = m_places && (format == ListFormat::Json || format == ListFormat::Csv);
    std::vector<std::string> fields;
    if (places) {
        for (const QByteArray& input : m_inputs)
            fields.push_back(inputField(format, input));
    }
    std::size_t longestField = 0;
    for (const std::string& field : fields)
        longestField = std::max(longestField, field.size());
    // Room for the longest line any address can make.
    const std::size_t lineRoom = maxListLineLength(m_longestAddress, longestField);
    // First-found order is the order the addresses are kept in: no positions to look up.
    settleCounts();
    const bool sorted = order != ListOrder::FirstFound;
    const std::vector<std::uint32_t> positions = sorted ? orderedPositions(order) : std::vector<std::uint32_t>();
    const auto formatLines = [&](std::size_t from, std::size_t to, LineBlock& buffer) {
        FirstFind first;
        char scratch[16];
        for (std::size_t n = from; n < to; ++n) {
            const std::size_t i = sorted ? positions[n] : n;
            if (places) {
                const KeptFind& kept = m_firstFinds[i];
                first.inputField = fields[kept.input];
                first.place = kept.line != kFar ? TextPlace{kept.line, kept.column} : m_farPlaces.at(i);
            }
            buffer.grow(writeListLine(buffer.room(lineRoom), format, addressAt(i, scratch), countAt(i), first));
        }
    };
    const std::string_view header = listHeader(format);
    // A plain list has no header, and its empty view may hold no pointer at all.
    bool ok = header.empty() || std::fwrite(header.data(), 1, header.size(), out) == header.size();
    if (ok)
        ok = writeBlocks(out, m_keys.size(), formatLines);
    return ok && std::fflush(out) == 0;
}
