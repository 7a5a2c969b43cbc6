#pragma once
// A network block written as an exclusion word, A.B.C.D/N: four numbers of
// one to three digits up to 255 and a prefix length of 0 to 32. No address
// text holds a '/', so such a word never matched anything as a mask or a
// regular expression; as a block it matches every address in the block.
// Bits of A.B.C.D beyond the prefix are ignored (10.1.2.3/8 is 10.0.0.0/8).

#include <QStringView>

#include <cstdint>
#include <optional>
#include <string_view>

class NetworkBlock
{
public:
    // The block a word spells exactly (no blanks, nothing after N), or nothing.
    static std::optional<NetworkBlock> parse(QStringView word);
    // The block of prefix length (0 to 32) that holds base.
    static NetworkBlock of(uint32_t base, int prefix) { return NetworkBlock(base, prefix); }

    // The value of four dot-separated decimal numbers of one to three digits
    // each, up to 255 (leading zeros allowed: 010 is ten), or nothing.
    static std::optional<uint32_t> addressValue(std::string_view address)
    {
        uint32_t value = 0;
        std::size_t i = 0;
        const std::size_t n = address.size();
        for (int part = 0; part < 4; ++part) {
            if (part > 0) {
                if (i >= n || address[i] != '.')
                    return std::nullopt;
                ++i;
            }
            unsigned number = 0;
            const std::size_t start = i;
            while (i < n && i - start < 4 && unsigned(address[i] - '0') < 10)
                number = number * 10 + unsigned(address[i++] - '0');
            if (i == start || i - start > 3 || number > 255)
                return std::nullopt;
            value = value << 8 | number;
        }
        if (i != n)
            return std::nullopt;
        return value;
    }

    bool contains(uint32_t address) const { return (address & m_mask) == m_base; }
    bool contains(std::string_view address) const
    {
        const std::optional<uint32_t> value = addressValue(address);
        return value && contains(*value);
    }

    uint32_t base() const { return m_base; }
    uint32_t mask() const { return m_mask; }
    int prefixLength() const { return m_prefix; }

private:
    NetworkBlock(uint32_t base, int prefix);

    uint32_t m_base;
    uint32_t m_mask;
    int m_prefix;
};
