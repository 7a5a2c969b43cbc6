/*
 * Parses a word of the form A.B.C.D/N into a base, a mask and a prefix length.
 */
#include "core/words/NetworkBlock.h"

// Prefix 0 is handled apart because shifting a 32-bit value by 32 is undefined; prefix 12 gives
// 0xFFF00000.
NetworkBlock::NetworkBlock(uint32_t base, int prefix)
    : m_mask(prefix == 0 ? 0 : ~uint32_t(0) << (32 - prefix))
    , m_prefix(prefix)
{
    // Set in the body because m_base is declared before m_mask and would be initialized first.
    m_base = base & m_mask;
}

std::optional<NetworkBlock> NetworkBlock::parse(QStringView word)
{
    const qsizetype slash = word.indexOf(QLatin1Char('/'));
    // The shortest block is 0.0.0.0/0, the longest 255.255.255.255/32.
    if (slash < 7 || slash > 15 || word.size() - slash - 1 < 1 || word.size() - slash - 1 > 2)
        return std::nullopt;
    char address[16];
    for (qsizetype i = 0; i < slash; ++i) {
        const char16_t c = word[i].unicode();
        if (c != u'.' && (c < u'0' || c > u'9'))
            return std::nullopt;
        address[i] = char(c);
    }
    const std::optional<uint32_t> base = addressValue(std::string_view(address, std::size_t(slash)));
    if (!base)
        return std::nullopt;
    int prefix = 0;
    for (qsizetype i = slash + 1; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Two digits at most, so this can't exceed 99.
        prefix = prefix * 10 + int(c - u'0');
    }
    if (prefix > 32)
        return std::nullopt;
    return NetworkBlock(*base, prefix);
}
