/*
 * Compares names with a mask as case-folded code points, so "?" takes one code point however many
 * bytes it had. The constructor sorts the mask into nothing, everything or a pattern; both matches
 * overloads answer the first two without decoding the name and pass the folded name to
 * matchesFolded for the third.
 */
#include "core/walk/EnumerationMask.h"

#include <QChar>
#include <QList>

namespace {

std::u32string folded(QStringView text)
{
    std::u32string out;
    out.reserve(std::size_t(text.size()));
    for (char32_t c : text.toUcs4())
        out.push_back(QChar::toCaseFolded(c));
    return out;
}

// Decodes UTF-8; each byte that does not start or continue a valid sequence
// becomes one character of its own (a replacement character).
std::u32string foldedNative(std::string_view name)
{
    std::u32string out;
    out.reserve(name.size());
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const std::size_t n = name.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            out.push_back(QChar::toCaseFolded(char32_t(c)));
            ++i;
            continue;
        }
        int need = 0;
        char32_t value = 0;
        // The smallest value a sequence of this length may encode; anything below it is an
        // overlong form, such as E0 80 80, and is refused.
        char32_t least = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
            value = c & 0x1F;
            least = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            value = c & 0x0F;
            least = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            value = c & 0x07;
            least = 0x10000;
        }
        // The last continuation byte sits at i + need and must exist: a name that is just E2 82
        // needs index 2 of 2 bytes and fails.
        bool ok = need > 0 && i + std::size_t(need) < n;
        for (int k = 1; ok && k <= need; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                value = (value << 6) | (p[i + k] & 0x3F);
        }
        if (ok && (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)))
            ok = false;
        if (ok) {
            out.push_back(QChar::toCaseFolded(value));
            i += std::size_t(need) + 1;
        } else {
            out.push_back(char32_t(QChar::ReplacementCharacter));
            // Only one byte is passed over and the next is tried afresh, so E2 82 gives two
            // replacement characters and a valid character after a bad byte survives.
            ++i;
        }
    }
    return out;
}

} // namespace

EnumerationMask::EnumerationMask(const QString& mask)
{
    if (mask.isEmpty())
        m_kind = Kind::Nothing;
    else if (mask == QStringLiteral("*.*") || mask == QStringLiteral("*"))
        m_kind = Kind::Everything;
    else {
        m_kind = Kind::Pattern;
        m_pattern = folded(mask);
    }
}

bool EnumerationMask::matches(std::string_view nativeName) const
{
    switch (m_kind) {
    case Kind::Nothing:
        return false;
    case Kind::Everything:
        return true;
    case Kind::Pattern:
        break;
    }
    return matchesFolded(foldedNative(nativeName));
}

bool EnumerationMask::matches(QStringView name) const
{
    switch (m_kind) {
    case Kind::Nothing:
        return false;
    case Kind::Everything:
        return true;
    case Kind::Pattern:
        break;
    }
    return matchesFolded(folded(name));
}

bool EnumerationMask::matchesFolded(const std::u32string& name) const
{
    // Greedy match that backs up to the last "*" on a mismatch: linear for
    // one star, at worst pattern length times name length.
    const std::u32string& p = m_pattern;
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t star = std::u32string::npos;
    std::size_t resume = 0;
    while (j < name.size()) {
        // Tested before the literal case, or a "*" in the name would use up the mask's star as an
        // ordinary character.
        if (i < p.size() && p[i] == U'*') {
            star = i++;
            resume = j;
        } else if (i < p.size() && (p[i] == U'?' || p[i] == name[j])) {
            ++i;
            ++j;
        } else if (star != std::u32string::npos) {
            // The last star takes one more character and the pattern restarts behind it: "*ab" on
            // "aab" fails at the second a, resumes at 1 and matches.
            i = star + 1;
            j = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up here, and only stars can match the empty rest.
    while (i < p.size() && p[i] == U'*')
        ++i;
    return i == p.size();
}
