#pragma once
// The wildcard matching of a folder listing's mask: the name as a whole must
// match, ignoring letter case; "*" stands for any run of characters (also
// none), "?" for exactly one; "*.*" matches every name, also one without a
// dot; every other character, ";" included, stands for itself; an empty mask
// matches nothing. Names arrive in the file system's bytes: they are read as
// UTF-8, and a byte that is no valid UTF-8 counts as one character.

#include <QString>

#include <string>
#include <string_view>

class EnumerationMask
{
public:
    explicit EnumerationMask(const QString& mask);

    bool matches(std::string_view nativeName) const;
    bool matches(QStringView name) const;

private:
    enum class Kind { Nothing, Everything, Pattern };

    bool matchesFolded(const std::u32string& name) const;

    Kind m_kind = Kind::Nothing;
    std::u32string m_pattern; // case-folded code points
};
