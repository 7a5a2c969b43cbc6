#pragma once
// One value line of the registry export format, as `"Name"=data`. The data
// forms are those the registry editor writes: a quoted string, dword:, hex:
// and hex(N):, the last two possibly continued over lines ending in "\".
// A value keeps its registry type and its data bytes, so a reader can apply
// the registry's size and type rules to it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace RegType {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t String = 1;
inline constexpr uint32_t Binary = 3;
inline constexpr uint32_t Dword = 4;
} // namespace RegType

struct RegValueLine
{
    enum class Kind {
        Value,     // the data was understood
        Deletion,  // "Name"=- : no value of that name
        Malformed, // the name was read, the data was not
    };

    Kind kind = Kind::Malformed;
    QString name;      // unescaped; empty for the default value "@"
    QString nameToken; // the name as the line spells it, quotes included
    uint32_t type = RegType::None;
    QByteArray data;
};

// Reads a logical line (continuations already joined). Nothing when the line
// names no value at all (blank, comment, key header, garbage).
std::optional<RegValueLine> parseValueLine(QStringView line);

// True when the line read so far is a value with hex data that goes on in the
// next physical line (it ends with a backslash).
bool continuesOnNextLine(QStringView logicalLine);

// The quoted form of a name for a new line.
QString quoteValueName(const QString& name);
// dword:xxxxxxxx, as the registry editor writes a 32-bit number.
QString dwordData(uint32_t value);
