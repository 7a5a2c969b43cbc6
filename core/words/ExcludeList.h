#pragma once
// The exclusion words the filter reads: sorted by a case-insensitive collation
// of the user's locale, never two words that differ only in letter case, with
// one lock. Written on the UI thread, read by exclusion tests on any thread.
// Every change bumps a generation number, so a reader can tell that the words
// it saw are still the words in force.
//
// A rebuild runs on every keystroke in the word box, so it is kept to about
// two collator comparisons per word when the lines come mostly in order (the
// box shows the sorted list), and a word whose text is unchanged keeps its
// object, compiled forms included.

#include "core/util/AppError.h"
#include "core/words/ExcludeWord.h"

#include <QCollator>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class ExcludeList
{
public:
    void clear();
    // Puts word into its sorted place; does nothing when a word equal to it
    // (ignoring case) is already there. True when added.
    bool add(const QString& word);
    // Position of a word equal to word (ignoring case), by binary search; or -1.
    qsizetype indexOf(const QString& word) const;
    qsizetype count() const;
    // The word at position; throws AppError when position is past the end.
    std::shared_ptr<const ExcludeWord> wordAt(qsizetype position, uint64_t* generation = nullptr) const;
    QStringList words() const;

    // Empties the list and adds each line of text; lines end at CR, LF or
    // CR LF and a NUL ends the text. The whole rebuild is one change.
    void setText(QStringView text);
    // Adds each line into its sorted place, as one change. The lines are let
    // go of as soon as their words are made: pass them moved, so that a long
    // list is not held twice while it is sorted.
    void addLines(QStringList lines);

    struct State
    {
        uint64_t generation;
        qsizetype count;
    };
    // The number of words together with the generation it belongs to.
    State currentState() const;

    using Entry = std::shared_ptr<const ExcludeWord>;
    using WordVector = std::vector<Entry>;
    // The words of one generation, never changed afterwards: a reader may keep
    // them and read without the lock for as long as generation() stays.
    struct Snapshot
    {
        std::shared_ptr<const WordVector> words;
        uint64_t generation = 0;
    };
    Snapshot currentSnapshot() const;
    // The failure of reading past the end of the list.
    static AppError indexError(qsizetype position);

    // Changes with every change of the words; cheap enough for every test.
    uint64_t generation() const { return m_generation.load(std::memory_order_acquire); }

private:
    qsizetype lowerBound(const QCollator& collator, const QString& word, bool* found) const;
    bool addLocked(const QCollator& collator, const QString& word);
    void merge(QStringList lines, bool replace);
    const WordVector& wordsLocked() const;
    void changed();

    QMutex m_writeMutex; // one change at a time, held across a whole rebuild
    QString m_sortedFor; // the locale of the list's order; guarded by m_writeMutex
    mutable QMutex m_mutex;
    std::shared_ptr<const WordVector> m_words; // guarded by m_mutex; replaced, never changed in place
    std::atomic<uint64_t> m_generation{1};     // written under m_mutex
};
