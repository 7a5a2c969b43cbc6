#pragma once
// What a strict scan must list, worked out the slow, obvious way: the address
// pattern searched with a regular expression, leftmost first and resuming
// after each match, then each match kept only when it stands alone: no ASCII
// letter, digit or '_' right before or after it, no '.' between it and a digit.

#include "core/scan/Ipv4Pattern.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

inline bool StrictReferenceWordByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

inline bool StrictReferenceDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Every kept match, repeats included, in text order. Bytes are taken one
// for one as Latin-1, so offsets stay those of the bytes.
inline std::vector<std::string> StrictReference(const QByteArray& text, bool strict = true)
{
    static const QRegularExpression pattern(QString::fromLatin1(IPv4Pattern));
    const QString subject = QString::fromLatin1(text);
    const qsizetype n = text.size();
    std::vector<std::string> kept;
    QRegularExpressionMatchIterator it = pattern.globalMatch(subject);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype start = match.capturedStart();
        const qsizetype end = match.capturedEnd();
        if (strict) {
            const char before = start > 0 ? text[start - 1] : ' ';
            const char beforeThat = start > 1 ? text[start - 2] : ' ';
            const char after = end < n ? text[end] : ' ';
            const char afterThat = end + 1 < n ? text[end + 1] : ' ';
            if (StrictReferenceWordByte(before) || (before == '.' && StrictReferenceDigit(beforeThat)))
                continue;
            if (StrictReferenceWordByte(after) || (after == '.' && StrictReferenceDigit(afterThat)))
                continue;
        }
        kept.push_back(text.mid(start, end - start).toStdString());
    }
    return kept;
}

// An address as --canonical lists it: each number without leading zeros.
inline std::string CanonicalReference(const std::string& address)
{
    const QStringList parts = QString::fromStdString(address).split(QLatin1Char('.'));
    QStringList numbers;
    for (const QString& part : parts)
        numbers.append(QString::number(part.toInt()));
    return numbers.join(QLatin1Char('.')).toStdString();
}

inline std::vector<std::string> CanonicalReference(std::vector<std::string> addresses)
{
    for (std::string& address : addresses)
        address = CanonicalReference(address);
    return addresses;
}
