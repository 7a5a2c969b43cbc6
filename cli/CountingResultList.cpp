#include "cli/CountingResultList.h"

#include <algorithm>
#include <charconv>
#include <numeric>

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
    m_index.insert(value, qsizetype(m_counts.size()));
    append(value);
}

bool CountingResultList::addIfMissing(std::string_view value, std::optional<uint32_t> plainValue)
{
    const qsizetype position = m_index.findOrInsert(value, plainValue, qsizetype(m_counts.size()));
    if (position >= 0) {
        if (m_countRepeats)
            countRepeat(std::size_t(position));
        return false;
    }
    append(value);
    return true;
}

void CountingResultList::addFinds(std::string_view value, std::optional<uint32_t> plainValue, std::uint64_t count)
{
    const qsizetype position = m_index.findOrInsert(value, plainValue, qsizetype(m_counts.size()));
    if (position >= 0) {
        m_counts[std::size_t(position)] += count;
        return;
    }
    append(value);
    m_counts[m_counts.size() - 1] = count;
}

void CountingResultList::settleCounts() const
{
    for (std::size_t i = 0; i < m_lateHeld; ++i)
        ++m_counts[m_late[i]];
    m_lateHeld = 0;
    m_lateNext = 0;
}

void CountingResultList::append(std::string_view value)
{
    m_text.append(value.data(), value.size());
    m_ends.push_back(m_text.size());
    m_counts.push_back(1);
    if (m_places) {
        if (m_inputs.empty())
            m_inputs.emplace_back();
        m_firstInputs.push_back(std::uint32_t(m_inputs.size() - 1));
        m_firstPlaces.push_back(m_nextPlace);
    }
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
    m_text.clear();
    m_ends.clear();
    m_counts.clear();
    m_inputs.clear();
    m_firstInputs.clear();
    m_firstPlaces.clear();
}

std::vector<std::uint32_t> CountingResultList::orderedPositions(ListOrder order) const
{
    settleCounts();
    std::vector<std::uint32_t> positions(m_counts.size());
    std::iota(positions.begin(), positions.end(), 0u);
    // Stable sorts: equal keys keep first-found order.
    if (order == ListOrder::Address) {
        std::vector<std::uint32_t> values(m_counts.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
            values[i] = addressValue(std::string_view(m_text.data() + begin, m_ends[i] - begin));
        }
        std::stable_sort(positions.begin(), positions.end(),
                         [&values](std::uint32_t a, std::uint32_t b) { return values[a] < values[b]; });
    } else if (order == ListOrder::Count) {
        std::stable_sort(positions.begin(), positions.end(),
                         [this](std::uint32_t a, std::uint32_t b) { return m_counts[a] > m_counts[b]; });
    }
    return positions;
}

bool CountingResultList::print(std::FILE* out, ListOrder order, ListFormat format) const
{
    std::string buffer;
    buffer.reserve(1 << 16);
    buffer.append(listHeader(format));
    bool ok = true;
    const bool places = m_places && (format == ListFormat::Json || format == ListFormat::Csv);
    FirstFind first;
    std::vector<std::string> fields;
    if (places) {
        for (const QByteArray& input : m_inputs)
            fields.push_back(inputField(format, input));
    }
    const std::vector<std::uint32_t> positions = orderedPositions(order);
    for (std::size_t n = 0; n < positions.size() && ok; ++n) {
        const std::size_t i = positions[n];
        const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
        if (places) {
            first.inputField = fields[m_firstInputs[i]];
            first.place = m_firstPlaces[i];
        }
        appendListLine(buffer, format, std::string_view(m_text.data() + begin, m_ends[i] - begin), m_counts[i], first);
        if (buffer.size() >= (1 << 16) - 64) {
            ok = std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
            buffer.clear();
        }
    }
    if (ok && !buffer.empty())
        ok = std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
    return ok && std::fflush(out) == 0;
}
