#include "cli/CliWordFiles.h"

#include "core/input/TextFileReader.h"
#include "core/util/Trim.h"
#include "core/words/NamedRange.h"
#include "core/words/WordFile.h"

#include <QHash>
#include <QStringView>

#include <algorithm>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

struct BlankedWord
{
    QString path;
    qsizetype line;
    QString word;
};

bool hasBlanksAround(const QString& line)
{
    const QStringView kept = trimmedView(line);
    return !kept.isEmpty() && kept.size() != line.size();
}

} // namespace

QString loadCliWordFiles(const QStringList& paths, ExcludeList& list, void (*warn)(const QString& text))
{
    if (paths.isEmpty())
        return QString();
    std::vector<BlankedWord> blanked;
    for (const QString& path : paths) {
        LoadResult loaded = loadFromFile(path);
        if (!loaded.ok())
            return loaded.error;
        if (loaded.malformedUtf8)
            return path + QStringLiteral(": ") + QLatin1String(kMalformedAfterMarkProblem);
        for (qsizetype i = 0; i < loaded.lines.size(); ++i) {
            // A word meant as a range name that names none would match nothing.
            const QStringView word = trimmedView(loaded.lines[i]);
            if (NamedRange::looksNamed(word) && !NamedRange::find(word))
                return QStringLiteral("%1:%2: unknown range name '%3'").arg(path).arg(i + 1).arg(word);
            if (hasBlanksAround(loaded.lines[i]))
                blanked.push_back({path, i + 1, loaded.lines[i]});
        }
        list.addLines(std::move(loaded.lines));
    }
    // Only the ends of the joined text are trimmed: when neither end has
    // anything to trim, the rebuild (seconds for a million words) would give
    // the same words back.
    const qsizetype count = list.count();
    if (count > 0) {
        const QString first = list.wordAt(0)->text().toString();
        const QString last = list.wordAt(count - 1)->text().toString();
        if (first.isEmpty() || first.front().unicode() <= 32 || last.isEmpty() || last.back().unicode() <= 32)
            rebuildFromBoxText(list, normalisedWords(list));
    }
#ifdef __GLIBC__
    // The lines of a long file leave most of the room they took free but
    // resident, scattered between the words; given back, the scan runs in
    // tens of megabytes less.
    malloc_trim(0);
#endif
    if (!warn || blanked.empty())
        return QString();
    // The joined text was trimmed as a whole, so the first word may have lost
    // the blanks before it and the last those after it: each word still with
    // blanks is told about, found again by its trimmed text.
    QHash<QStringView, std::vector<const BlankedWord*>> byText;
    for (const BlankedWord& word : blanked)
        byText[trimmedView(word.word)].push_back(&word);
    std::vector<std::pair<const BlankedWord*, QString>> told; // the line, the word as in force
    const QStringList words = list.words();
    for (const QString& word : words) {
        if (!hasBlanksAround(word))
            continue;
        const auto lines = byText.constFind(trimmedView(word));
        if (lines == byText.constEnd())
            continue;
        const auto line = std::find_if(lines->begin(), lines->end(),
                                       [&word](const BlankedWord* line) { return line->word.contains(word); });
        if (line != lines->end())
            told.emplace_back(*line, word);
    }
    // In the order of the files and their lines.
    std::sort(told.begin(), told.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [line, word] : told)
        warn(QStringLiteral("%1:%2: the word '%3' keeps the blanks around it, which no address has")
                 .arg(line->path)
                 .arg(line->line)
                 .arg(word));
    return QString();
}
