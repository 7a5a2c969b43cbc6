#include "cli/CliOnly.h"

#include "cli/CliWordFiles.h"
#include "core/ExcludeList.h"
#include "core/Exclusion.h"
#include "core/ExclusionFilter.h"
#include "core/InvalidMaskError.h"
#include "core/NetworkBlock.h"
#include "core/WordSieve.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// The words never change once the run starts, so one sieve and one verdict
// per distinct address serve the whole run; a folder run may test from its
// worker, hence the lock.
struct OnlyWords
{
    ExcludeList list;
    ExcludeList::Snapshot snapshot;
    // Block words by prefix length, each a set of block bases: an address
    // needs one look-up per length in use, however many blocks there are.
    std::vector<std::pair<NetworkBlock, std::unordered_set<uint32_t>>> blocks;
    ExcludeList::WordVector words; // the other words, through the sieve
    WordSieve sieve;
    std::unordered_map<std::string, bool> verdicts; // grows with the distinct addresses only
    QMutex mutex;
};

OnlyWords& Only()
{
    static OnlyWords only;
    return only;
}

bool WordMatches(const ExcludeWord& word, std::string_view address, const AsciiChars& chars)
{
    if (word.MaskFilter().MayPass(address, chars)) {
        try {
            if (word.MaskMatches(address))
                return true;
        } catch (const InvalidMaskError&) {
            // Not a mask: only its regular expression can keep the address.
        }
    }
    return word.RegExFilter().MayPass(address, chars) && word.RegExMatchesFiltered(address);
}

bool AnyWordMatches(OnlyWords& only, std::string_view address)
{
    if (!only.blocks.empty()) {
        if (const std::optional<uint32_t> value = NetworkBlock::AddressValue(address)) {
            for (const auto& [length, bases] : only.blocks)
                if (bases.contains(*value & length.Mask()))
                    return true;
        }
    }
    const ExcludeList::WordVector& words = only.words;
    const AsciiChars chars(address);
    const AddressShape shape(address);
    for (std::size_t block = 0; block * 64 < words.size(); ++block) {
        uint64_t candidates = shape.Known() ? only.sieve.Candidates(block, shape) : ~uint64_t(0);
        while (candidates != 0) {
            const std::size_t i = block * 64 + std::size_t(std::countr_zero(candidates));
            candidates &= candidates - 1;
            if (i < words.size() && WordMatches(*words[i], address, chars))
                return true;
        }
    }
    return false;
}

ExclusionVerdict OnlyTest(std::string_view address)
{
    const ExclusionVerdict verdict = TestCliWords(address);
    if (verdict != ExclusionVerdict::Kept)
        return verdict;
    OnlyWords& only = Only();
    QMutexLocker lock(&only.mutex);
    const std::string key(address);
    const auto known = only.verdicts.find(key);
    const bool keep = known != only.verdicts.end() ? known->second : AnyWordMatches(only, address);
    if (known == only.verdicts.end())
        only.verdicts.emplace(key, keep);
    return keep ? ExclusionVerdict::Kept : ExclusionVerdict::Excluded;
}

} // namespace

QString ApplyCliOnly(const CliExclusion& options, void (*warn)(const QString& text))
{
    if (options.words.isEmpty() && options.files.isEmpty())
        return QString();
    OnlyWords& only = Only();
    // Read as the exclusion words are read, into a list of their own.
    if (const QString error = LoadCliWordFiles(options.files, only.list, warn); !error.isEmpty())
        return error;
    for (const QString& word : options.words)
        only.list.Add(word);
    only.snapshot = only.list.CurrentSnapshot();
    for (const auto& word : *only.snapshot.words) {
        const std::optional<NetworkBlock> block = NetworkBlock::Parse(word->Text());
        if (!block) {
            only.words.push_back(word);
            continue;
        }
        auto slot = std::find_if(only.blocks.begin(), only.blocks.end(), [&](const auto& entry) {
            return entry.first.PrefixLength() == block->PrefixLength();
        });
        if (slot == only.blocks.end())
            slot = only.blocks.insert(only.blocks.end(), {*block, {}});
        slot->second.insert(block->Base());
    }
    only.sieve.Reset(&only.words);

    if (warn) {
        for (const auto& word : only.words) {
            try {
                WildcardMask check(word->Text());
            } catch (const InvalidMaskError&) {
                warn(QStringLiteral("--only word '%1' is not a valid wildcard mask: only its regular expression is "
                                    "tried")
                         .arg(word->Text()));
            }
        }
    }
    SetStoppableExclusionTest(&OnlyTest);
    return QString();
}
