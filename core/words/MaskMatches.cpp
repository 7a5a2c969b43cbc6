/*
 * Compiles a wildcard mask into a flat list of tokens and matches a whole text against it. The
 * constructor does all the checking and throws, so matching only answers yes or no. Sets keep
 * their ranges in one shared vector that their tokens index into, and letters are folded to upper
 * case on both sides, in the mask when it is compiled and in the text as each character is tested.
 * From the finished tokens the constructor also fills a prefilter, which matchesText asks before
 * it walks the text.
 */
#include "core/words/MaskMatches.h"

#include "core/words/InvalidMaskError.h"

#include <limits>

namespace {

constexpr char16_t upperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

[[noreturn]] void invalid(QStringView mask, qsizetype position)
{
    // Positions count from 0 in the code and from 1 in the message: the unclosed set in "a[" is
    // reported at (2).
    throw InvalidMaskError(QStringLiteral("'%1' is an invalid mask at (%2)").arg(mask).arg(position + 1));
}

} // namespace

WildcardMask::WildcardMask(QStringView mask)
{
    const qsizetype size = mask.size();
    int starPlaces = 0;
    // A "*" is kept as one Star token before the element it stands in front of;
    // the end of the mask is such an element too.
    const auto placeElement = [&](Token token, qsizetype position) {
        // Counts a "*" only once something follows it: in "*a*b" the places are taken at a and at
        // b. A "*" that ends the mask is counted after the loop.
        if (!m_tokens.empty() && m_tokens.back().kind == Kind::Star && ++starPlaces > kMaxStarPlaces)
            invalid(mask, position);
        m_tokens.push_back(token);
    };

    qsizetype i = 0;
    while (i < size) {
        const char16_t c = mask[i].unicode();
        if (c == u'*') {
            // Neighbouring stars merge into one token, and since a "?" after a "*" leaves no
            // token, "*?*" is a single Star as well.
            if (m_tokens.empty() || m_tokens.back().kind != Kind::Star)
                m_tokens.push_back(Token{Kind::Star});
            ++i;
        } else if (c == u'?') {
            // After a "*" (or after "?" ignored there) a "?" adds nothing.
            if (m_tokens.empty() || m_tokens.back().kind != Kind::Star)
                placeElement(Token{Kind::Any}, i);
            ++i;
        } else if (c == u'[') {
            const qsizetype open = i++;
            Token token{Kind::Set};
            if (i < size && mask[i] == u'!') {
                token.kind = Kind::NegatedSet;
                ++i;
            }
            token.setBegin = unsigned(m_ranges.size());
            bool haveMember = false;
            char16_t member = 0; // the last single member: a range starts there
            while (i < size && mask[i] != u']') {
                const char16_t m = mask[i].unicode();
                if (m == u'-') {
                    if (!haveMember)
                        invalid(mask, i);
                    // The character after "-" ends the range, even a "]".
                    if (++i >= size)
                        invalid(mask, open);
                    const char16_t high = upperAscii(mask[i].unicode());
                    // A reversed range adds nothing and is no error: [c-a] still holds c, stored
                    // as a member before the "-" was read. The member also stays the start for a
                    // second "-", so [a-c-e] covers a to e.
                    if (member <= high)
                        m_ranges.push_back(Range{member, high});
                } else {
                    member = upperAscii(m);
                    haveMember = true;
                    m_ranges.push_back(Range{member, member});
                }
                ++i;
            }
            token.setEnd = unsigned(m_ranges.size());
            // Unclosed, or closed without a member ('[]', '[!]').
            if (i >= size || token.setBegin == token.setEnd)
                invalid(mask, open);
            ++i;
            placeElement(token, open);
        } else {
            placeElement(Token{Kind::Literal, upperAscii(c)}, i);
            ++i;
        }
    }
    if (!m_tokens.empty() && m_tokens.back().kind == Kind::Star && ++starPlaces > kMaxStarPlaces)
        invalid(mask, size);

    // Every token but "*" takes exactly one character; without a "*" at an
    // end, the token there takes the character there.
    std::size_t elements = 0;
    bool star = false;
    for (const Token& token : m_tokens) {
        if (token.kind == Kind::Star)
            star = true;
        else
            ++elements;
    }
    // "a?c" gives lengths 3 and 3, "a*c" gives 2 and no upper limit.
    m_prefilter.setLengths(elements, star ? std::numeric_limits<std::size_t>::max() : elements);
    if (!m_tokens.empty() && m_tokens.front().kind != Kind::Star)
        m_prefilter.setFirst([this](char16_t c) { return tokenAccepts(m_tokens.front(), c); });
    if (!m_tokens.empty() && m_tokens.back().kind != Kind::Star)
        m_prefilter.setLast([this](char16_t c) { return tokenAccepts(m_tokens.back(), c); });
}

bool WildcardMask::tokenAccepts(const Token& token, char16_t c) const
{
    switch (token.kind) {
    case Kind::Any:
        return true;
    case Kind::Literal:
        return upperAscii(c) == token.literal;
    case Kind::Set:
    case Kind::NegatedSet: {
        // Range ends were folded when the mask was compiled, so the character must be folded too
        // before it is compared.
        const char16_t u = upperAscii(c);
        bool member = false;
        for (unsigned r = token.setBegin; r < token.setEnd && !member; ++r)
            member = m_ranges[r].low <= u && u <= m_ranges[r].high;
        return member == (token.kind == Kind::Set);
    }
    case Kind::Star:
        break;
    }
    return false;
}

template <typename Char>
bool WildcardMask::matchesText(const Char* text, std::size_t length) const
{
    if (!m_prefilter.mayPass(text, length))
        return false;
    // Every element but "*" takes exactly one character, so going back to the
    // last "*" and letting it take one more character finds a match if any exists.
    const std::size_t tokens = m_tokens.size();
    std::size_t t = 0;
    std::size_t p = 0;
    // One past the last token index can't be a real token, so it marks that no "*" was met.
    std::size_t starToken = tokens; // none yet
    std::size_t starText = 0;
    while (p < length) {
        if (t < tokens && m_tokens[t].kind == Kind::Star) {
            starToken = t++;
            starText = p;
        } else if (t < tokens && tokenAccepts(m_tokens[t], char16_t(text[p]))) {
            ++t;
            ++p;
        } else if (starToken != tokens) {
            // For "a*bc" on "abbc", the "*" first takes nothing and b matches, but c fails on the
            // second b. The "*" then takes the first b, and matching resumes at b and reaches the
            // end.
            t = starToken + 1;
            p = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up, so only a "*" may be left over, taking nothing: "a*" matches "a".
    while (t < tokens && m_tokens[t].kind == Kind::Star)
        ++t;
    return t == tokens;
}

bool WildcardMask::matches(QStringView text) const
{
    return matchesText(text.utf16(), std::size_t(text.size()));
}

bool WildcardMask::matches(std::string_view text) const
{
    // Read as unsigned, byte 0xE9 becomes character 0xE9; a signed char would widen it to 0xFFE9.
    return matchesText(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

bool maskMatches(std::string_view address, QStringView word)
{
    return WildcardMask(word).matches(address);
}

bool maskMatches(QStringView address, QStringView word)
{
    return WildcardMask(word).matches(address);
}
