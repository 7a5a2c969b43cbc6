#pragma once
// The attribute word of a directory entry, with the bits that the folder scan's
// rules test. This system has no attribute bits, so the word is derived: a name
// that begins with "." is hidden, anything that is neither a regular file nor a
// directory (a pipe, a socket, a device) is system, and there are no others.

#include <cstdint>
#include <string_view>
#include <sys/types.h>

namespace FileAttribute {
inline constexpr std::uint32_t Hidden = 2;
inline constexpr std::uint32_t System = 4;
inline constexpr std::uint32_t Directory = 16;
} // namespace FileAttribute

// name is the entry's name without its folder; mode is what stat reports for
// it (links followed).
std::uint32_t attributeWord(std::string_view name, mode_t mode);
