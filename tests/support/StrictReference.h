#pragma once
// What a strict scan must list, worked out the slow, obvious way: the address
// pattern searched with a regular expression, leftmost first and resuming
// after each match, then each match kept only when it stands alone: no ASCII
// letter, digit or '_' right before or after it, no '.' between it and a digit.
// And what a refang scan must list: the same search in the text with every
// defanged separator replaced by one '.', the boundary rule looking at the
// text as written around what each match came from.

#include "core/scan/Ipv4Pattern.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

inline bool strictReferenceWordByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

inline bool strictReferenceDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether text[start, end) stands alone by the boundary rule.
inline bool strictReferenceStandsAlone(const QByteArray& text, qsizetype start, qsizetype end)
{
    const qsizetype n = text.size();
    const char before = start > 0 ? text[start - 1] : ' ';
    const char beforeThat = start > 1 ? text[start - 2] : ' ';
    const char after = end < n ? text[end] : ' ';
    const char afterThat = end + 1 < n ? text[end + 1] : ' ';
    if (strictReferenceWordByte(before) || (before == '.' && strictReferenceDigit(beforeThat)))
        return false;
    return !(strictReferenceWordByte(after) || (after == '.' && strictReferenceDigit(afterThat)));
}

// Every match of the pattern in text: start and end, leftmost first.
inline std::vector<std::pair<qsizetype, qsizetype>> referenceMatches(const QByteArray& text)
{
    static const QRegularExpression pattern(QString::fromLatin1(IPv4Pattern));
    std::vector<std::pair<qsizetype, qsizetype>> found;
    QRegularExpressionMatchIterator it = pattern.globalMatch(QString::fromLatin1(text));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        found.emplace_back(match.capturedStart(), match.capturedEnd());
    }
    return found;
}

// Every kept match, repeats included, in text order. Bytes are taken one
// for one as Latin-1, so offsets stay those of the bytes.
inline std::vector<std::string> strictReference(const QByteArray& text, bool strict = true)
{
    std::vector<std::string> kept;
    for (const auto& [start, end] : referenceMatches(text)) {
        if (!strict || strictReferenceStandsAlone(text, start, end))
            kept.push_back(text.mid(start, end - start).toStdString());
    }
    return kept;
}

// A text with each defanged separator replaced by one '.', and for each of
// its bytes the offset in the text as written of the byte it came from.
struct RefangedReferenceText
{
    QByteArray text;
    std::vector<qsizetype> from;
};

inline RefangedReferenceText refangReferenceText(const QByteArray& written)
{
    static const QRegularExpression separator(
        QStringLiteral(R"(\[\.\]|\(\.\)|\{\.\}|\[[dD][oO][tT]\]|\([dD][oO][tT]\)|\{[dD][oO][tT]\}|\\\.)"));
    RefangedReferenceText out;
    qsizetype at = 0;
    const auto copy = [&](qsizetype to) {
        for (; at < to; ++at) {
            out.text += written[at];
            out.from.push_back(at);
        }
    };
    QRegularExpressionMatchIterator it = separator.globalMatch(QString::fromLatin1(written));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        copy(match.capturedStart());
        out.text += '.';
        out.from.push_back(at);
        at = match.capturedEnd();
    }
    copy(written.size());
    return out;
}

// What --refang lists (repeats included, in text order), with or without
// --strict: the matches of the replaced text, each kept by the boundary rule
// applied to the text as written around the stretch it came from.
inline std::vector<std::string> refangReference(const QByteArray& written, bool strict = false)
{
    const RefangedReferenceText refanged = refangReferenceText(written);
    std::vector<std::string> kept;
    for (const auto& [start, end] : referenceMatches(refanged.text)) {
        // A match begins and ends with a digit, which is itself in both texts.
        if (!strict || strictReferenceStandsAlone(written, refanged.from[start], refanged.from[end - 1] + 1))
            kept.push_back(refanged.text.mid(start, end - start).toStdString());
    }
    return kept;
}

// An address as --canonical lists it: each number without leading zeros.
inline std::string canonicalReference(const std::string& address)
{
    const QStringList parts = QString::fromStdString(address).split(QLatin1Char('.'));
    QStringList numbers;
    for (const QString& part : parts)
        numbers.append(QString::number(part.toInt()));
    return numbers.join(QLatin1Char('.')).toStdString();
}

inline std::vector<std::string> canonicalReference(std::vector<std::string> addresses)
{
    for (std::string& address : addresses)
        address = canonicalReference(address);
    return addresses;
}

// The list a run prints for these matches: each once, where it was first found.
inline QStringList firstFound(const std::vector<std::string>& matches)
{
    QStringList lines;
    QSet<QString> seen;
    for (const std::string& match : matches) {
        const QString line = QString::fromStdString(match);
        if (!seen.contains(line)) {
            seen.insert(line);
            lines.append(line);
        }
    }
    return lines;
}
