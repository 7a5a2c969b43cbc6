/*
 * Carries the exclusion words between the list, the word box and the file on disk; text for the
 * box is rebuilt from the list, so it shows the sorted words without duplicates rather than the
 * file's own lines.
 */
#include "core/words/WordFile.h"

#include "core/util/AppDir.h"
#include "core/util/AtomicFile.h"
#include "core/input/TextFileReader.h"
#include "core/util/Trim.h"

#include <utility>

QString wordFilePath()
{
    return dataDir() + QStringLiteral("Exclude.db");
}

WordFileLoad loadWordFile(const QString& path, ExcludeList& list)
{
    WordFileLoad result;
    LoadResult loaded = loadFromFile(path);
    if (!loaded.ok())
        result.error = loaded.error;
    else
        list.addLines(std::move(loaded.lines));
    // Taken from the list even after a failed read, so text then holds whatever words the list
    // already had.
    result.text = normalisedWords(list);
    return result;
}

QString normalisedWords(const ExcludeList& list)
{
    QString joined;
    for (const QString& word : list.words())
        joined += word + QStringLiteral("\r\n");
    return trimControl(joined);
}

bool writeWordFile(const QString& path, const QString& text)
{
    try {
        const QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
        return replaceFileAtomically(path, bytes);
    } catch (...) {
        return false; // out of memory: the old file stays
    }
}

void rebuildFromBoxText(ExcludeList& list, const QString& boxText)
{
    list.setText(trimControl(boxText));
}
