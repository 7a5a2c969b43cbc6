#include "core/words/WordFile.h"

#include "core/util/AppDir.h"
#include "core/util/AtomicFile.h"
#include "core/input/TextFileReader.h"
#include "core/util/Trim.h"

#include <utility>

QString WordFilePath()
{
    return DataDir() + QStringLiteral("Exclude.db");
}

WordFileLoad LoadWordFile(const QString& path, ExcludeList& list)
{
    WordFileLoad result;
    LoadResult loaded = LoadFromFile(path);
    if (!loaded.Ok())
        result.error = loaded.error;
    else
        list.AddLines(std::move(loaded.lines));
    result.text = NormalisedWords(list);
    return result;
}

QString NormalisedWords(const ExcludeList& list)
{
    QString joined;
    for (const QString& word : list.Words())
        joined += word + QStringLiteral("\r\n");
    return TrimControl(joined);
}

bool WriteWordFile(const QString& path, const QString& text)
{
    try {
        const QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
        return ReplaceFileAtomically(path, bytes);
    } catch (...) {
        return false; // out of memory: the old file stays
    }
}

void RebuildFromBoxText(ExcludeList& list, const QString& boxText)
{
    list.SetText(TrimControl(boxText));
}
