/*
 * Finds the lowest position, not below a given one, of a word that covers an address; a word is a
 * network block or everything outside a list of blocks. Blocks are grouped by prefix length, so
 * containment becomes equality of masked bases, found by binary search. Call finish after the last
 * add and before any look-up, since it sorts the entries and builds the buckets. The lists given
 * to addOutside are kept by pointer and must outlive the look-ups.
 */
#include "core/words/BlockWordIndex.h"

#include <algorithm>
#include <bit>

BlockWordIndex::Group& BlockWordIndex::groupOf(int prefix)
{
    auto group = std::find_if(m_groups.begin(), m_groups.end(), [&](const Group& g) { return g.prefix == prefix; });
    if (group == m_groups.end()) {
        group = m_groups.insert(m_groups.end(), Group{});
        group->prefix = prefix;
        // Shifting 32 bits by 32 is undefined, so prefix 0 gets its mask separately; prefix 24
        // gives 0xFFFFFF00.
        group->mask = prefix == 0 ? 0 : ~uint32_t(0) << (32 - prefix);
    }
    return *group;
}

void BlockWordIndex::reserve(int prefix, std::size_t count)
{
    groupOf(prefix).entries.reserve(count);
}

void BlockWordIndex::add(const NetworkBlock& block, uint32_t position)
{
    groupOf(block.prefixLength()).entries.push_back(Entry{block.base(), position});
}

void BlockWordIndex::addOutside(const std::vector<NetworkBlock>& blocks, uint32_t position)
{
    m_outside.push_back(Outside{&blocks, position});
}

void BlockWordIndex::finish()
{
    std::sort(m_outside.begin(), m_outside.end(),
              [](const Outside& a, const Outside& b) { return a.position < b.position; });
    // Longer prefixes first: they are the many, and a look-up of a short one
    // is cheap anyway.
    std::sort(m_groups.begin(), m_groups.end(), [](const Group& a, const Group& b) { return a.prefix > b.prefix; });
    for (Group& group : m_groups) {
        std::sort(group.entries.begin(), group.entries.end(), [](const Entry& a, const Entry& b) {
            return a.base != b.base ? a.base < b.base : a.position < b.position;
        });
        group.buckets.clear();
        // About four entries to a bucket, up to 2^16 buckets, no more top
        // bits than the prefix has.
        const std::size_t n = group.entries.size();
        if (n < 64)
            continue;
        // With 1000 entries of prefix 24, bit_width(250) is 8, which makes 256 buckets. Prefix 0
        // gives no bits and is searched whole.
        const int bits = std::min({group.prefix, 16, int(std::bit_width(n / 4))});
        if (bits == 0)
            continue;
        group.bucketShift = 32 - bits;
        // The extra slot holds n, so bucket k ends at buckets[k + 1] even for the last one; an
        // empty bucket has equal ends.
        group.buckets.assign((std::size_t(1) << bits) + 1, 0);
        std::size_t e = 0;
        for (std::size_t k = 0; k < (std::size_t(1) << bits); ++k) {
            group.buckets[k] = uint32_t(e);
            while (e < n && (group.entries[e].base >> group.bucketShift) == k)
                ++e;
        }
        group.buckets.back() = uint32_t(n);
    }
}

uint32_t BlockWordIndex::firstIn(const Group& group, uint32_t address, uint32_t from) const
{
    const uint32_t base = address & group.mask;
    auto begin = group.entries.begin();
    auto end = group.entries.end();
    if (!group.buckets.empty()) {
        const std::size_t k = base >> group.bucketShift;
        end = begin + std::ptrdiff_t(group.buckets[k + 1]);
        begin += std::ptrdiff_t(group.buckets[k]);
    }
    // Equal bases are ordered by position, so this lands on the block's earliest entry at or after
    // from; a different base there means none is left.
    const auto found = std::lower_bound(begin, end, Entry{base, from}, [](const Entry& a, const Entry& b) {
        return a.base != b.base ? a.base < b.base : a.position < b.position;
    });
    return found != end && found->base == base ? found->position : kNone;
}

uint32_t BlockWordIndex::firstContaining(uint32_t address, uint32_t from) const
{
    uint32_t first = kNone;
    for (const Group& group : m_groups)
        first = std::min(first, firstIn(group, address, from));
    for (const Outside& word : m_outside) {
        // Positions ascend, so no later word can beat the one already found.
        if (word.position >= first)
            break;
        if (word.position >= from
            && std::none_of(word.blocks->begin(), word.blocks->end(),
                            [&](const NetworkBlock& block) { return block.contains(address); })) {
            first = word.position;
            break;
        }
    }
    return first;
}
