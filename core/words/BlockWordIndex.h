#pragma once
// The network-block words of a list (A.B.C.D/N), looked up instead of tried:
// for an address value, the first list position at or after a given one of a
// block word that contains it, in one search per prefix length in use,
// however many blocks there are.
//
// Per prefix length the blocks are one sorted array of (base, position), 8
// bytes a word; a long array has a table by the base's top bits beside it,
// so a search reads only a few entries.

#include "core/words/NetworkBlock.h"

#include <cstdint>
#include <vector>

class BlockWordIndex
{
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // Room for count blocks of prefix length, so that the arrays are made
    // at their size.
    void reserve(int prefix, std::size_t count);
    // Positions may come in any order; finish() before the first look-up.
    void add(const NetworkBlock& block, uint32_t position);
    // A word that holds every address outside blocks (which must outlive the
    // index): tested against those few blocks at each look-up.
    void addOutside(const std::vector<NetworkBlock>& blocks, uint32_t position);
    void finish();

    bool empty() const { return m_groups.empty() && m_outside.empty(); }

    // The lowest position >= from of a block word that contains address, or kNone.
    uint32_t firstContaining(uint32_t address, uint32_t from) const;

private:
    struct Entry
    {
        uint32_t base;
        uint32_t position;
    };
    struct Group
    {
        int prefix = 0;
        uint32_t mask = 0;
        std::vector<Entry> entries; // by base, then position
        // entries[buckets[k]] is the first entry whose base's top bits are k.
        std::vector<uint32_t> buckets;
        int bucketShift = 32;
    };

    Group& groupOf(int prefix);
    uint32_t firstIn(const Group& group, uint32_t address, uint32_t from) const;

    std::vector<Group> m_groups; // by prefix length, only the lengths in use
    struct Outside
    {
        const std::vector<NetworkBlock>* blocks;
        uint32_t position;
    };
    std::vector<Outside> m_outside; // by position
};
