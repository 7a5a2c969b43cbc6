#pragma once
// Trimming as the whole program does it: every leading and trailing character
// whose code is 32 or less goes; characters inside stay.

#include <QString>
#include <QStringView>

#include <utility>

// The trimmed part of text, without a copy.
inline QStringView trimmedView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

inline QString trimControl(QStringView text)
{
    return trimmedView(text).toString();
}

// A text that is not needed untrimmed is trimmed in place: a fetched page of
// many megabytes is not copied (fresh memory is slow to fill here).
inline QString trimControl(QString&& text)
{
    const QStringView kept = trimmedView(text);
    if (kept.size() == text.size())
        return std::move(text);
    if (kept.isEmpty())
        return QString();
    const qsizetype begin = kept.data() - text.constData();
    text.truncate(begin + kept.size());
    text.remove(0, begin);
    return std::move(text);
}
