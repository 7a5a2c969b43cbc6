/*
 * Keeps a fixed table from names starting with '@' to IPv4 network blocks. It is built on the
 * first lookup that needs it: the plain names are parsed from block words, their blocks are pooled
 * as @bogon, and @public is computed as what that pool leaves uncovered. Both public lookups
 * return pointers into this table, which doesn't change afterwards.
 */
#include "core/words/NamedRange.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace {

struct Named
{
    const char16_t* name;
    std::vector<NetworkBlock> blocks;
    std::vector<NetworkBlock> outside = {}; // the blocks of @bogon, for @public
};

std::vector<NetworkBlock> blocks(std::initializer_list<const char16_t*> words)
{
    std::vector<NetworkBlock> blocks;
    // Each literal must spell a block exactly, as the parsed value is used without a test.
    for (const char16_t* word : words)
        blocks.push_back(*NetworkBlock::parse(QStringView(word)));
    return blocks;
}

// The fewest blocks that cover every address outside blocks.
std::vector<NetworkBlock> complement(std::vector<NetworkBlock> blocks)
{
    std::sort(blocks.begin(), blocks.end(),
              [](const NetworkBlock& a, const NetworkBlock& b) { return a.base() < b.base(); });
    std::vector<NetworkBlock> outside;
    // Covers [from, to) with aligned blocks, largest first.
    const auto cover = [&](uint64_t from, uint64_t to) {
        while (from < to) {
            int prefix = 32;
            while (prefix > 0) {
                const uint64_t size = uint64_t(1) << (32 - (prefix - 1));
                if (from % size != 0 || from + size > to)
                    break;
                --prefix;
            }
            outside.push_back(NetworkBlock::of(uint32_t(from), prefix));
            from += uint64_t(1) << (32 - prefix);
        }
    };
    uint64_t next = 0;
    for (const NetworkBlock& block : blocks) {
        cover(next, block.base());
        next = std::max<uint64_t>(next, uint64_t(block.base()) + (uint64_t(1) << (32 - block.prefixLength())));
    }
    cover(next, uint64_t(1) << 32);
    return outside;
}

std::vector<Named> makeNames()
{
    std::vector<Named> names = {
        {u"@this-network", blocks({u"0.0.0.0/8"})},
        {u"@private", blocks({u"10.0.0.0/8", u"172.16.0.0/12", u"192.168.0.0/16"})},
        {u"@cgnat", blocks({u"100.64.0.0/10"})},
        {u"@loopback", blocks({u"127.0.0.0/8"})},
        {u"@link-local", blocks({u"169.254.0.0/16"})},
        {u"@protocol", blocks({u"192.0.0.0/24"})},
        {u"@documentation", blocks({u"192.0.2.0/24", u"198.51.100.0/24", u"203.0.113.0/24"})},
        {u"@6to4-relay", blocks({u"192.88.99.0/24"})},
        {u"@benchmark", blocks({u"198.18.0.0/15"})},
        {u"@multicast", blocks({u"224.0.0.0/4"})},
        {u"@reserved", blocks({u"240.0.0.0/4"})},
    };
    std::vector<NetworkBlock> bogon;
    for (const Named& named : names)
        bogon.insert(bogon.end(), named.blocks.begin(), named.blocks.end());
    std::vector<NetworkBlock> outside = complement(bogon);
    // Takes a copy, since the next line moves bogon away.
    names.push_back({u"@bogon", bogon, {}});
    names.push_back({u"@public", std::move(outside), std::move(bogon)});
    return names;
}

const std::vector<Named>& names()
{
    // A local static is initialized once, even when several threads arrive together.
    static const std::vector<Named> names = makeNames();
    return names;
}

} // namespace

namespace {
// Ordinary words are turned away before the table is touched. Adding a longer name means raising
// the 14.
const Named* findNamed(QStringView word)
{
    // The longest name is "@documentation".
    if (!NamedRange::looksNamed(word) || word.size() > 14)
        return nullptr;
    for (const Named& named : names()) {
        if (word.compare(QStringView(named.name), Qt::CaseInsensitive) == 0)
            return &named;
    }
    return nullptr;
}
} // namespace

const std::vector<NetworkBlock>* NamedRange::find(QStringView word)
{
    const Named* named = findNamed(word);
    return named ? &named->blocks : nullptr;
}

const std::vector<NetworkBlock>* NamedRange::outside(QStringView word)
{
    const Named* named = findNamed(word);
    return named && !named->outside.empty() ? &named->outside : nullptr;
}
