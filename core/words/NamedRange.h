#pragma once
// A named range written as an exclusion word: @private, @loopback, @bogon...
// (any letter case), standing for the blocks of the IPv4 special-purpose
// registry and the multicast space. No address text holds an '@', so such a
// word never matched anything as a mask or a regular expression; as a range
// it matches every address (read as decimal) in one of its blocks, looked up
// as block words are.

#include "core/words/NetworkBlock.h"

#include <QStringView>

#include <vector>

namespace NamedRange {

// The blocks of the name word spells exactly, or nullptr when it is no name.
const std::vector<NetworkBlock>* find(QStringView word);

// For a name that stands for every address outside a few blocks (@public):
// those blocks, a handful where the name's own blocks are a hundred over
// twenty prefix lengths; otherwise nullptr.
const std::vector<NetworkBlock>* outside(QStringView word);

// True when word could only have been meant as a name: it starts with '@'.
inline bool looksNamed(QStringView word)
{
    return !word.isEmpty() && word.front() == u'@';
}

} // namespace NamedRange
