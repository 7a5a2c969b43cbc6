#pragma once
// One exclusion word with its mask and regular expression compiled once, on
// first use, and shared read-only by every thread that tests it. The results
// are those of compiling afresh for every test, the failure of an invalid mask
// included: it is thrown again at every mask test.
//
// Until it is first tested a word holds only its text, so a rebuild of a long
// list costs no compiling, and a word whose text survives a rebuild keeps its
// object (see ExcludeList) and with it its compiled forms.
//
// Words are made by a Batch, packed with their texts into a few blocks of
// memory that the batch's words share: a block word takes some 50 bytes, where
// its own allocations for the object, the shared count and the text took about
// 130. The batch's memory goes with the last of its words, so a rebuild that
// keeps a few words of a long list keeps all of it until they go too.

#include "core/words/MaskMatches.h"
#include "core/words/NetworkBlock.h"
#include "core/words/RegExMatches.h"

#include <QString>
#include <QStringView>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class ExcludeWord
{
    struct Pool;

public:
    // Makes words: reserve() each text first, so that the blocks are made at
    // their size, then make() each (an unreserved text gets a block of its own).
    class Batch
    {
    public:
        void reserve(QStringView text) { m_reserved += footprintOf(text.size()); }
        std::shared_ptr<const ExcludeWord> make(QStringView text);

    private:
        std::shared_ptr<Pool> m_pool;
        std::size_t m_reserved = 0;
    };
    // One word in a batch of its own.
    static std::shared_ptr<const ExcludeWord> make(QStringView text);

    ~ExcludeWord();
    ExcludeWord(const ExcludeWord&) = delete;
    ExcludeWord& operator=(const ExcludeWord&) = delete;

    // The text sits right after the word, in the same block.
    QStringView text() const { return QStringView(reinterpret_cast<const char16_t*>(this + 1), m_size); }

    // The wildcard test; throws InvalidMaskError when the word is no valid mask.
    // For a network-block word (A.B.C.D/N) or a named range (@private) it is
    // the block test instead: as a mask such a word could never match an address.
    bool maskMatches(std::string_view address) const;
    // The regular-expression test; never throws.
    bool regExMatches(std::string_view address) const noexcept;
    // The same for an ASCII address that passes regExFilter().
    bool regExMatchesFiltered(std::string_view address) const noexcept;

    // What an ASCII address must look like for each test to be able to
    // succeed; an invalid mask lets every address through to its test, to fail.
    const AsciiPrefilter& maskFilter() const;
    const AsciiPrefilter& regExFilter() const;

    // The network block the word spells, if it spells one.
    const std::optional<NetworkBlock>& block() const { return get().block; }

    // True once the word has been compiled.
    bool isCompiled() const { return m_compiled.load(std::memory_order_acquire) != nullptr; }

private:
    explicit ExcludeWord(QStringView text);
    // Bytes taken in a block by a word of size code units, text included.
    static constexpr std::size_t footprintOf(qsizetype size)
    {
        return (sizeof(ExcludeWord) + std::size_t(size) * sizeof(char16_t) + alignof(ExcludeWord) - 1)
               & ~(alignof(ExcludeWord) - 1);
    }

    struct Compiled
    {
        explicit Compiled(QStringView text);
        std::optional<WildcardMask> mask;
        QString maskError; // when the word is no valid mask
        RegExWord regex;
        std::optional<NetworkBlock> block;
        const std::vector<NetworkBlock>* range = nullptr; // of a named range
    };
    // Compiles on first use; two threads may both compile, the first to
    // finish is kept and the other copy dropped.
    const Compiled& get() const
    {
        const Compiled* compiled = m_compiled.load(std::memory_order_acquire);
        return compiled ? *compiled : compile();
    }
    const Compiled& compile() const;

    mutable std::atomic<const Compiled*> m_compiled{nullptr};
    const qsizetype m_size; // of the text
};
