#include "cli/CliOnly.h"

#include "cli/CliWordFiles.h"
#include "core/results/AddressIndex.h"
#include "core/words/ExcludeList.h"
#include "core/words/ExclusionFilter.h"
#include "core/words/InvalidMaskError.h"
#include "core/words/NetworkBlock.h"
#include "core/words/VerdictCache.h"
#include "core/words/WordIndex.h"
#include "core/words/WordSieve.h"

#include <bit>
#include <memory>
#include <optional>

namespace {

// The words never change once the run starts: one split of them serves every
// thread, read without a lock.
struct OnlyWords
{
    ExcludeList list;
    std::unique_ptr<const WordIndex> index;
};

// What one thread keeps: the sieve of the other words, and a verdict per
// address value, as the exclusion filter keeps them.
struct OnlyThread
{
    const WordIndex* index = nullptr; // what sieve and verdicts are of
    WordSieve sieve;
    VerdictCache verdicts; // 1 keeps, 0 leaves out
};
thread_local OnlyThread t_only;

OnlyThread& threadState(const WordIndex& index)
{
    OnlyThread& state = t_only;
    if (state.index != &index) {
        state.index = &index;
        state.sieve.reset(&index.others());
        state.verdicts.reset(1, 1);
    }
    return state;
}

bool wordMatches(const ExcludeWord& word, std::string_view address, const AsciiChars& chars)
{
    if (word.maskFilter().mayPass(address, chars)) {
        try {
            if (word.maskMatches(address))
                return true;
        } catch (const InvalidMaskError&) {
            // Not a mask: only its regular expression can keep the address.
        }
    }
    return word.regExFilter().mayPass(address, chars) && word.regExMatchesFiltered(address);
}

// Any word will do, so the order of the words does not matter: the block
// words are looked up first.
bool anyWordMatches(const WordIndex& index, WordSieve& sieve, std::string_view address, std::optional<uint32_t> value)
{
    if (!index.blocks().empty()) {
        if (!value)
            value = NetworkBlock::addressValue(address);
        if (value && index.blocks().firstContaining(*value, 0) != BlockWordIndex::kNone)
            return true;
    }
    const ExcludeList::WordVector& words = index.others();
    if (words.empty())
        return false;
    const AsciiChars chars(address);
    const AddressShape shape(address);
    for (std::size_t block = 0; block * 64 < words.size(); ++block) {
        uint64_t candidates = shape.known() ? sieve.candidates(block, shape) : ~uint64_t(0);
        while (candidates != 0) {
            const std::size_t i = block * 64 + std::size_t(std::countr_zero(candidates));
            candidates &= candidates - 1;
            if (i < words.size() && wordMatches(*words[i], address, chars))
                return true;
        }
    }
    return false;
}

// After the filter it wraps (the exclusion words, when there are any), only
// the addresses that one of the words matches are kept.
class OnlyFilter final : public AddressFilter
{
public:
    OnlyFilter(std::shared_ptr<const AddressFilter> inner, std::unique_ptr<OnlyWords> words)
        : m_inner(std::move(inner))
        , m_words(std::move(words))
    {
    }

    ExclusionVerdict test(std::string_view address, const StopToken& stop) const override
    {
        if (m_inner) {
            const ExclusionVerdict verdict = m_inner->test(address, stop);
            if (verdict != ExclusionVerdict::Kept)
                return verdict;
        }
        OnlyThread& state = threadState(*m_words->index);
        // Only addresses written the usual way are remembered, as by the filter.
        const std::optional<uint32_t> key = AddressIndex::plainAddressValue(address);
        qsizetype keep = key ? state.verdicts.find(*key) : -1;
        if (keep < 0) {
            keep = anyWordMatches(*state.index, state.sieve, address, key) ? 1 : 0;
            if (key)
                state.verdicts.insert(*key, keep);
        }
        return keep ? ExclusionVerdict::Kept : ExclusionVerdict::Excluded;
    }

    void prefetch(uint32_t plainValue) const override
    {
        if (m_inner)
            m_inner->prefetch(plainValue);
        threadState(*m_words->index).verdicts.prefetch(plainValue);
    }

private:
    std::shared_ptr<const AddressFilter> m_inner;
    std::unique_ptr<OnlyWords> m_words;
};

} // namespace

QString makeCliOnly(const CliExclusion& options, void (*warn)(const QString& text),
                    std::shared_ptr<const AddressFilter>& filter)
{
    if (options.words.isEmpty() && options.files.isEmpty())
        return QString();
    auto words = std::make_unique<OnlyWords>();
    OnlyWords& only = *words;
    // Read as the exclusion words are read, into a list of their own.
    if (const QString error = loadCliWordFiles(options.files, only.list, warn); !error.isEmpty())
        return error;
    for (const QString& word : options.words)
        only.list.add(word);
    only.index = std::make_unique<const WordIndex>(only.list.currentSnapshot());

    if (warn) {
        for (const auto& word : only.index->others()) {
            try {
                WildcardMask check(word->text());
            } catch (const InvalidMaskError&) {
                warn(QStringLiteral("--only word '%1' is not a valid wildcard mask: only its regular expression is "
                                    "tried")
                         .arg(word->text()));
            }
        }
    }
    filter = std::make_shared<const OnlyFilter>(std::move(filter), std::move(words));
    return QString();
}
