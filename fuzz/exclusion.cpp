// Exclusion words against addresses, each kind with its own reference
// written here from the documented rules: wildcard masks (validity and
// matching, by a table of what each part of the mask can take, where the
// program backs up to the last "*"), regular expressions (PCRE2 called
// directly with the documented options and bounds; the word's machine-code
// form and its prefilter must agree), network blocks (parsed by hand and
// tested by shifting the 32-bit values), and folder-listing masks (names
// decoded and folded per code point, matched by a table). Every prefilter
// that says no must be right.
// Input: a byte choosing the kind, a byte for the word's length, the word
// (UTF-8), then the addresses, one a line.

#include "core/walk/EnumerationMask.h"
#include "core/words/ExcludeWord.h"
#include "core/words/InvalidMaskError.h"
#include "core/words/MaskMatches.h"
#include "core/words/NetworkBlock.h"
#include "core/words/RegExMatches.h"
#include "fuzz/FuzzSupport.h"

#include <pcre2.h>

#include <QList>
#include <QStringDecoder>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Folds ASCII letters alone: 'a' (97) becomes 'A' (65), while a Latin-1 letter such as U+00E9
// stays as it is. Mask and address both go through this, so the comparison ignores ASCII case and
// nothing else.
char16_t upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// One part of a wildcard mask: "*", "?", a set or a literal.
struct Part
{
    enum Kind { Star, Any, Set, Literal };

    // A literal has to be folded with upper() before it comes here, because takes() folds the
    // text's character but compares it with the literal as stored.
    Part(Kind k, char16_t c = 0)
        : kind(k)
        , literal(c)
    {
    }

    Kind kind;
    char16_t literal = 0;
    bool negated = false;
    // Inclusive bounds, already folded. A single character is a range whose two ends are equal.
    std::vector<std::pair<char16_t, char16_t>> ranges;

    // Answers for exactly one character, so a Star, which may take none or many, gives false here;
    // referenceMatches handles stars itself and does not ask.
    bool takes(char16_t c) const
    {
        const char16_t u = upper(c);
        switch (kind) {
        case Any:
            return true;
        case Literal:
            return u == literal;
        case Set: {
            bool member = false;
            for (const auto& [low, high] : ranges)
                member = member || (low <= u && u <= high);
            // For "[!a-c]" and 'b', the folded 'B' lies in A to C, so member equals negated and
            // the character is refused; 'd' is no member and is taken.
            return member != negated;
        }
        case Star:
            break;
        }
        return false;
    }
};

// The parts of a mask, or nothing when it breaks a rule.
std::optional<std::vector<Part>> referenceMask(const QString& mask)
{
    // One pass from left to right. An empty mask breaks no rule and gives no parts, which then
    // match the empty text alone.
    std::vector<Part> parts;
    int starPlaces = 0;
    // A run of stars is counted once something follows it, and a final run after the loop. In
    // "a*b*" placing B counts the first star and the end counts the second, which makes two
    // places.
    const auto place = [&](Part part) {
        if (!parts.empty() && parts.back().kind == Part::Star)
            ++starPlaces;
        parts.push_back(std::move(part));
    };
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const char16_t c = mask[i].unicode();
        if (c == u'*') {
            if (parts.empty() || parts.back().kind != Part::Star)
                parts.push_back(Part(Part::Star));
        } else if (c == u'?') {
            // A "?" straight after a star is dropped, so "*?" means the same as "*" and may take
            // nothing. The star stays the last part, so "*?*" is still a single star. In "?*" the
            // "?" is kept and needs its character.
            if (parts.empty() || parts.back().kind != Part::Star)
                place(Part(Part::Any));
        } else if (c == u'[') {
            Part set(Part::Set);
            ++i;
            // "!" negates just as the first character of the set; later on it is an ordinary
            // member.
            if (i < mask.size() && mask[i] == u'!') {
                set.negated = true;
                ++i;
            }
            std::optional<char16_t> last;
            for (; i < mask.size() && mask[i] != u']'; ++i) {
                if (mask[i] == u'-') {
                    // A "-" needs a character before it in the set and one after it in the mask,
                    // so "[-a]" is refused.
                    if (!last || i + 1 >= mask.size())
                        return std::nullopt;
                    // Whatever follows "-" is the upper end, even "]". So "[a-]" swallows its own
                    // bracket and is found unclosed below, while "[a-]]" is a valid set from A to
                    // "]".
                    const char16_t high = upper(mask[++i].unicode());
                    // A reversed range adds nothing and is no error: "[c-a]" still takes C, stored
                    // when it was read. The lower end is kept after a range, so "[a-c-e]" holds A,
                    // A to C and A to E.
                    if (*last <= high)
                        set.ranges.emplace_back(*last, high);
                } else {
                    last = upper(mask[i].unicode());
                    set.ranges.emplace_back(*last, *last);
                }
            }
            // Refuses a set that was never closed, and one without members, such as "[]" or "[!]".
            if (i >= mask.size() || set.ranges.empty())
                return std::nullopt;
            place(std::move(set));
        } else {
            place(Part(Part::Literal, upper(c)));
        }
    }
    // A closing star has no part after it to trigger the count in place().
    if (!parts.empty() && parts.back().kind == Part::Star)
        ++starPlaces;
    if (starPlaces > WildcardMask::kMaxStarPlaces)
        return std::nullopt;
    return parts;
}

// can[p][t]: parts p.. match text t..
bool referenceMatches(const std::vector<Part>& parts, const std::u16string& text)
{
    const std::size_t P = parts.size();
    const std::size_t T = text.size();
    // One row and one column more than there are parts and characters, for the states where either
    // has run out. In the last row the sole true cell is the end of the text, so a match has to
    // cover the whole address.
    std::vector<std::vector<char>> can(P + 1, std::vector<char>(T + 1, 0));
    can[P][T] = 1;
    // Filled from the end backwards, since each cell reads the row below and a star also reads the
    // cell to its right. For "A*" on "AB" the star's row is true everywhere, and can[0][0] holds
    // because A takes 'A' and can[1][1] is true.
    for (std::size_t p = P; p-- > 0;) {
        for (std::size_t t = T + 1; t-- > 0;) {
            if (parts[p].kind == Part::Star)
                can[p][t] = can[p + 1][t] || (t < T && can[p][t + 1]);
            else
                can[p][t] = t < T && parts[p].takes(text[t]) && can[p + 1][t + 1];
        }
    }
    return can[0][0];
}

std::u16string latin1(std::string_view bytes)
{
    std::u16string out;
    // The cast keeps a byte such as 0xE9 at U+00E9; where char is signed, a direct conversion
    // would give U+FFE9. One character per byte also means that "?" takes one byte.
    for (char c : bytes)
        out.push_back(char16_t(static_cast<unsigned char>(c)));
    return out;
}

QByteArray shownOf(const QString& word, std::string_view address)
{
    return word.toUtf8() + " | " + QByteArray(address.data(), qsizetype(address.size()));
}

void checkMask(const QString& word, const QList<std::string>& addresses)
{
    const std::optional<std::vector<Part>> reference = referenceMask(word);
    std::optional<WildcardMask> mask;
    try {
        mask.emplace(word);
    } catch (const InvalidMaskError&) {
    }
    // From here on mask and reference are either both set or both empty, so testing one is enough
    // before using the other.
    FUZZ_CHECK(mask.has_value() == reference.has_value(), word.toUtf8());
    const std::shared_ptr<const ExcludeWord> held = ExcludeWord::make(word);
    const ExcludeWord& exclude = *held;
    for (const std::string& address : addresses) {
        // An invalid mask has no answer to compare; the free function must throw for it on every
        // address rather than return false.
        if (!mask) {
            bool threw = false;
            try {
                maskMatches(address, word);
            } catch (const InvalidMaskError&) {
                threw = true;
            }
            FUZZ_CHECK(threw, shownOf(word, address));
            continue;
        }
        const bool expected = referenceMatches(*reference, latin1(address));
        FUZZ_CHECK(mask->matches(std::string_view(address)) == expected, shownOf(word, address));
        FUZZ_CHECK(mask->matches(QString::fromLatin1(address.data(), qsizetype(address.size()))) == expected,
                   shownOf(word, address));
        FUZZ_CHECK(maskMatches(address, word) == expected, shownOf(word, address));
        // A prefilter may let through an address that does not match, but may not turn away one
        // that does, so this is checked in one direction.
        FUZZ_CHECK(mask->prefilter().mayPass(address) || !expected, shownOf(word, address));
        if (!exclude.block()) {
            FUZZ_CHECK(exclude.maskMatches(address) == expected, shownOf(word, address));
            FUZZ_CHECK(exclude.maskFilter().mayPass(address) || !expected, shownOf(word, address));
        }
    }
}

bool referenceRegEx(const QByteArray& pattern, std::string_view subject)
{
    pcre2_compile_context* compile = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(compile, PCRE2_NEWLINE_ANY);
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()), PCRE2_SIZE(pattern.size()),
                                     PCRE2_UTF, &error, &offset, compile);
    pcre2_compile_context_free(compile);
    // A pattern that does not compile matches nothing, and the word's own forms are held to the
    // same answer.
    if (!code)
        return false;
    pcre2_match_context* limits = pcre2_match_context_create(nullptr);
    // The same bounds as the word's own, so that a pattern with heavy backtracking gives up in the
    // reference as well.
    pcre2_set_match_limit(limits, RegExWord::kMatchLimit);
    pcre2_set_depth_limit(limits, RegExWord::kDepthLimit);
    pcre2_set_heap_limit(limits, RegExWord::kHeapLimitKiB);
    // Room for the whole match's offsets alone, as the groups are not wanted. With a group in the
    // pattern pcre2_match then returns 0, which is still a match.
    pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                               PCRE2_NOTEMPTY | PCRE2_NO_JIT, data, limits);
    pcre2_match_data_free(data);
    pcre2_match_context_free(limits);
    pcre2_code_free(code);
    // Negative covers no match, a limit reached and a subject that is not valid UTF-8; all of them
    // count as not excluded.
    return rc >= 0;
}

void checkRegEx(const QString& word, const QList<std::string>& addresses)
{
    const QByteArray pattern = word.toUtf8();
    // The same word is built for the interpreter and for machine code, so a difference between the
    // two shows up against one expected value.
    const RegExWord interpreted(word, RegExWord::Jit::Never);
    const RegExWord compiled(word, RegExWord::Jit::Now);
    const std::shared_ptr<const ExcludeWord> held = ExcludeWord::make(word);
    const ExcludeWord& exclude = *held;
    for (const std::string& address : addresses) {
        const bool expected = !word.isEmpty() && referenceRegEx(pattern, address);
        const QByteArray shown = shownOf(word, address);
        FUZZ_CHECK(interpreted.matches(address) == expected, shown);
        FUZZ_CHECK(compiled.matches(address) == expected, shown);
        FUZZ_CHECK(regExMatches(address, word) == expected, shown);
        FUZZ_CHECK(exclude.regExMatches(address) == expected, shown);
        // The calls below are for ASCII subjects, so other addresses end their checks here.
        if (!isAscii(address))
            continue;
        FUZZ_CHECK(compiled.matchesAscii(address) == expected, shown);
        const bool passes = compiled.prefilter().mayPass(address);
        FUZZ_CHECK(passes || !expected, shown);
        // matchesPrefiltered relies on the prefilter having passed, so it is not called for an
        // address that was turned away.
        if (passes)
            FUZZ_CHECK(compiled.matchesPrefiltered(address) == expected, shown);
        if (exclude.regExFilter().mayPass(address))
            FUZZ_CHECK(exclude.regExMatchesFiltered(address) == expected, shown);
        else
            FUZZ_CHECK(!expected, shown);
    }
}

// Four groups of one to three ASCII digits up to 255, dot-separated.
std::optional<uint32_t> referenceAddress(QStringView text)
{
    const QList<QStringView> groups = text.split(u'.');
    if (groups.size() != 4)
        return std::nullopt;
    uint32_t value = 0;
    for (QStringView group : groups) {
        // At most three digits also keeps the number at 999 or below, so it cannot overflow.
        // Leading zeros are allowed and read as decimal: "010" is 10.
        if (group.isEmpty() || group.size() > 3)
            return std::nullopt;
        unsigned number = 0;
        for (QChar c : group) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            number = number * 10 + unsigned(c.unicode() - u'0');
        }
        if (number > 255)
            return std::nullopt;
        value = value << 8 | number;
    }
    return value;
}

void checkBlock(const QString& word, const QList<std::string>& addresses)
{
    std::optional<std::pair<uint32_t, int>> reference;
    const QList<QStringView> halves = QStringView(word).split(u'/');
    // Exactly one slash, then one or two characters, so "/08" is read as 8 while "/" and "/008"
    // are refused.
    if (halves.size() == 2 && !halves[1].isEmpty() && halves[1].size() <= 2) {
        int prefix = 0;
        bool digits = true;
        for (QChar c : halves[1]) {
            // The loop goes on after a character that is no digit; the prefix is then meaningless,
            // but digits stays false and it is not used.
            digits = digits && c >= u'0' && c <= u'9';
            prefix = prefix * 10 + (c.unicode() - u'0');
        }
        const std::optional<uint32_t> base = referenceAddress(halves[0]);
        if (digits && base && prefix <= 32)
            reference.emplace(*base, prefix);
    }
    const std::optional<NetworkBlock> block = NetworkBlock::parse(word);
    FUZZ_CHECK(block.has_value() == reference.has_value(), word.toUtf8());
    const std::shared_ptr<const ExcludeWord> held = ExcludeWord::make(word);
    const ExcludeWord& exclude = *held;
    FUZZ_CHECK(exclude.block().has_value() == reference.has_value(), word.toUtf8());
    const auto inBlock = [&](uint32_t value) {
        const int shift = 32 - reference->second;
        return shift == 32 || (value >> shift) == (reference->first >> shift);
    };
    if (block) {
        const int shift = 32 - reference->second;
        FUZZ_CHECK(block->prefixLength() == reference->second, word.toUtf8());
        FUZZ_CHECK(block->base() == (shift == 32 ? 0 : reference->first >> shift << shift), word.toUtf8());
    }
    for (const std::string& address : addresses) {
        const std::optional<uint32_t> value =
            referenceAddress(QString::fromLatin1(address.data(), qsizetype(address.size())));
        FUZZ_CHECK(NetworkBlock::addressValue(address) == value, shownOf(word, address));
        if (!block)
            continue;
        // Text that is no address is in no block, not even one with prefix 0.
        const bool expected = value && inBlock(*value);
        FUZZ_CHECK(block->contains(address) == expected, shownOf(word, address));
        FUZZ_CHECK(exclude.maskMatches(address) == expected, shownOf(word, address));
        FUZZ_CHECK(exclude.maskFilter().mayPass(address) || !expected, shownOf(word, address));
        if (value)
            FUZZ_CHECK(block->contains(*value) == inBlock(*value), shownOf(word, address));
    }
}

// A name's bytes as code points: each well-formed UTF-8 sequence one, any
// other byte a replacement character; folded one by one.
std::u32string foldedName(std::string_view bytes)
{
    std::u32string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // These values stand when no length decodes: one replacement character, one byte forward.
        // A cut sequence E2 82 at the end of a name therefore gives two of them.
        char32_t character = U'\uFFFD';
        std::size_t length = 1;
        // Tries one to four bytes and takes the first length that decodes without error to one
        // code point. For C3 A9 one byte fails and two give U+00E9. ConvertInitialBom keeps a
        // U+FEFF as a character instead of dropping it.
        for (std::size_t n = 1; n <= 4 && i + n <= bytes.size(); ++n) {
            QStringDecoder decoder(QStringDecoder::Utf8,
                                   QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            const QString text = decoder.decode(QByteArrayView(bytes.data() + i, qsizetype(n)));
            const QList<uint> ucs = text.toUcs4();
            if (!decoder.hasError() && ucs.size() == 1) {
                character = QChar::toCaseFolded(char32_t(ucs[0]));
                length = n;
                break;
            }
        }
        out.push_back(character);
        i += length;
    }
    return out;
}

bool referenceEnumeration(const QString& mask, std::string_view name)
{
    // Without this the table would let an empty mask match an empty name.
    if (mask.isEmpty())
        return false;
    // This mask takes every name, with or without a dot; the table would insist on one.
    if (mask == QStringLiteral("*.*"))
        return true;
    std::u32string pattern;
    // Whole code points, so a character outside the BMP, two units in a QString, is one character
    // for "?".
    for (uint c : mask.toUcs4())
        pattern.push_back(QChar::toCaseFolded(char32_t(c)));
    const std::u32string text = foldedName(name);
    const std::size_t P = pattern.size();
    const std::size_t T = text.size();
    std::vector<std::vector<char>> can(P + 1, std::vector<char>(T + 1, 0));
    can[P][T] = 1;
    for (std::size_t p = P; p-- > 0;) {
        for (std::size_t t = T + 1; t-- > 0;) {
            // The same table as referenceMatches, but here a "?" after a star still needs its
            // character: "*?" does not match an empty name.
            if (pattern[p] == U'*')
                can[p][t] = can[p + 1][t] || (t < T && can[p][t + 1]);
            else
                can[p][t] = t < T && (pattern[p] == U'?' || pattern[p] == text[t]) && can[p + 1][t + 1];
        }
    }
    return can[0][0];
}

void checkEnumeration(const QString& word, const QList<std::string>& names)
{
    const EnumerationMask mask(word);
    for (const std::string& name : names) {
        const bool expected = referenceEnumeration(word, name);
        FUZZ_CHECK(mask.matches(std::string_view(name)) == expected, shownOf(word, name));
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString text = decoder.decode(QByteArrayView(name.data(), qsizetype(name.size())));
        // The text form is compared for well-formed names alone, as malformed bytes have no exact
        // text to pass on.
        if (!decoder.hasError())
            FUZZ_CHECK(mask.matches(QStringView(text)) == expected, shownOf(word, name));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t kind = input.byte();
    // The length byte is read first, then that many bytes, so a word has at most 255 bytes.
    // Malformed UTF-8 becomes replacement characters, so the checkers always get valid text.
    const QString word = QString::fromUtf8(input.take(input.byte()));
    QList<std::string> addresses;
    // With nothing left, split still gives one empty line, so the checks run on at least the empty
    // address.
    for (const QByteArray& line : input.rest().split('\n'))
        addresses.append(line.toStdString());
    // Bounds the time of one input, as each address may cost a table of mask length times address
    // length.
    if (addresses.size() > 64)
        addresses.resize(64);
    // The remainder lets any byte choose a kind: 6 leaves 2 and checks a network block.
    switch (kind % 4) {
    case 0:
        checkMask(word, addresses);
        break;
    case 1:
        checkRegEx(word, addresses);
        break;
    case 2:
        checkBlock(word, addresses);
        break;
    case 3:
        checkEnumeration(word, addresses);
        break;
    }
    return 0;
}
