#pragma once
// The exclusion words of a command-line run: --exclude WORD (repeatable) and
// --exclude-file PATH, read as the program reads its word file. With any of
// them the filter is on for the run, exactly as in the window; without, no
// address is excluded.

#include "core/util/AddressFilter.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <string_view>

class ExcludeList;
class WordFilter;

struct CliExclusion
{
    QStringList words;
    QStringList files;
};

// The words' own test, which also keeps the first error of a word that is no
// valid mask: the one that ends a scan.
class CliWordsFilter final : public AddressFilter
{
public:
    explicit CliWordsFilter(std::shared_ptr<const ExcludeList> words);
    ~CliWordsFilter() override;

    ExclusionVerdict test(std::string_view address, const StopToken& stop) const override;
    void prefetch(std::uint32_t plainValue) const override;
    // That error's text (it names the word); empty while no scan has met one.
    QString endedBy() const;

private:
    std::unique_ptr<WordFilter> m_words;
    mutable QMutex m_endedByMutex;
    mutable QString m_endedBy; // guarded by m_endedByMutex
};

// Reads the words into filter (null without words). Returns an error text
// when a word file cannot be read (the run must not go on with words
// missing), else empty. Words that are no valid mask are reported through
// warn: as in the window, they end every scan at the first address that
// reaches them.
QString makeCliExclusion(const CliExclusion& options, void (*warn)(const QString& text),
                         std::shared_ptr<const CliWordsFilter>& filter);
