#pragma once
// A quick necessary condition of a text test, learnt when the test is
// compiled: when it says no, the test cannot succeed and need not run. It
// looks only at the length, the two end characters and one character that
// must occur, which rules out most words for most addresses at the cost of a
// few comparisons. Defined here so that it inlines: it runs for every word
// tried on every new address.

#include <cstdint>
#include <limits>
#include <string_view>

// The ASCII characters that occur in a text, for testing many filters
// against one text.
class AsciiChars
{
public:
    explicit AsciiChars(std::string_view text)
    {
        uint64_t low = 0;
        uint64_t high = 0;
        for (char c : text) {
            const unsigned u = static_cast<unsigned char>(c);
            const uint64_t bit = uint64_t(1) << (u % 64);
            low |= u < 64 ? bit : 0;
            high |= u >= 64 && u < 128 ? bit : 0;
        }
        m_bits[0] = low;
        m_bits[1] = high;
    }
    bool has(unsigned c) const { return c < 128 && (m_bits[c / 64] >> (c % 64) & 1) != 0; }

private:
    uint64_t m_bits[2] = {0, 0};
};

class AsciiPrefilter
{
public:
    // Lets every text through.
    AsciiPrefilter() = default;
    // Lets no text through.
    static AsciiPrefilter never()
    {
        AsciiPrefilter filter;
        filter.m_minLength = std::numeric_limits<std::size_t>::max();
        return filter;
    }

    void setLengths(std::size_t minLength, std::size_t maxLength)
    {
        m_minLength = minLength;
        m_maxLength = maxLength;
    }
    // Characters from 0x80 on always pass the end tests: the filter only
    // knows the ASCII range.
    template <typename Accepts>
    void setFirst(Accepts accepts)
    {
        learn(m_first, accepts);
    }
    template <typename Accepts>
    void setLast(Accepts accepts)
    {
        learn(m_last, accepts);
    }
    // A character every passing text holds; at most two are kept.
    void addRequired(char c)
    {
        const int u = static_cast<unsigned char>(c);
        if (m_required[0] < 0 || m_required[0] == u)
            m_required[0] = u;
        else if (m_required[1] < 0)
            m_required[1] = u;
    }

    bool lengthAccepts(std::size_t length) const { return length >= m_minLength && length <= m_maxLength; }
    bool firstAccepts(unsigned c) const { return has(m_first, c); }
    bool lastAccepts(unsigned c) const { return has(m_last, c); }
    // A required character (index 0 or 1), or -1.
    int required(int index) const { return m_required[index]; }

    template <typename Char>
    bool mayPass(const Char* text, std::size_t length) const
    {
        if (length < m_minLength || length > m_maxLength)
            return false;
        if (length > 0 && (!has(m_first, unsigned(text[0])) || !has(m_last, unsigned(text[length - 1]))))
            return false;
        for (int required : m_required) {
            if (required < 0)
                continue;
            bool found = false;
            for (std::size_t i = 0; i < length && !found; ++i)
                found = unsigned(text[i]) == unsigned(required);
            if (!found)
                return false;
        }
        return true;
    }
    bool mayPass(std::string_view text) const
    {
        return mayPass(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    // The same, with the characters of text known already.
    bool mayPass(std::string_view text, const AsciiChars& chars) const
    {
        const std::size_t length = text.size();
        if (length < m_minLength || length > m_maxLength)
            return false;
        if (length > 0
            && (!has(m_first, static_cast<unsigned char>(text.front()))
                || !has(m_last, static_cast<unsigned char>(text.back()))))
            return false;
        return (m_required[0] < 0 || chars.has(unsigned(m_required[0])))
               && (m_required[1] < 0 || chars.has(unsigned(m_required[1])));
    }

private:
    template <typename Accepts>
    static void learn(uint64_t (&bits)[2], Accepts accepts)
    {
        bits[0] = bits[1] = 0;
        for (unsigned c = 0; c < 128; ++c)
            if (accepts(char16_t(c)))
                bits[c / 64] |= uint64_t(1) << (c % 64);
    }
    static bool has(const uint64_t (&bits)[2], unsigned c) { return c >= 128 || (bits[c / 64] >> (c % 64) & 1) != 0; }

    std::size_t m_minLength = 0;
    std::size_t m_maxLength = std::numeric_limits<std::size_t>::max();
    uint64_t m_first[2] = {~uint64_t(0), ~uint64_t(0)};
    uint64_t m_last[2] = {~uint64_t(0), ~uint64_t(0)};
    int m_required[2] = {-1, -1};
};
