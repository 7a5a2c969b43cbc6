#pragma once
// quillon-cli merge: the lists that several runs printed (plain, --count,
// --json or --csv, each told by its content) read back into one list, as one
// run over all their inputs in the same order would have found it: each
// address once in first-found order, counts added, the first find kept.
// Lists are read a buffer at a time; memory grows with the distinct
// addresses only. Several lists of one kind one after another in one file
// (the outputs of parallel -k) are read as the lists they are.

#include "cli/CountingResultList.h"
#include "cli/ListFormat.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ListMerger
{
public:
    explicit ListMerger(CountingResultList& list)
        : m_list(list)
    {
    }

    // Reads the list in fd, named name in messages, after those read before.
    // Returns the problem ("NAME:LINE: ..." for a line that is no line of a
    // list, or of another kind than the lists before), empty when there is none.
    QString addList(const QString& name, int fd);

    // The kind of the lists read: Lines when none held a line.
    ListFormat format() const { return m_format.value_or(ListFormat::Lines); }

private:
    // One line (or, for CSV, one record) without its line end; false when it is malformed.
    bool addLine(std::string_view line);
    bool addJson(std::string_view line);
    bool addCsv(std::string_view record);
    // Takes the kind of a list from its first line; the problem when it differs from the lists before.
    QString takeKind(std::string_view firstLine, const QString& name, qint64 lineNumber, bool& header);

    CountingResultList& m_list;
    std::optional<ListFormat> m_format;
    QString m_formatFrom; // the first list of that kind
    std::string m_scratch;
    std::vector<std::string> m_fields;
};
