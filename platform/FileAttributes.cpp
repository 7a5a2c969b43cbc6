/*
 * Derives an entry's attribute bits from its name and mode; they combine, so a directory named
 * ".git" gives 2 | 16 = 18.
 */
#include "platform/FileAttributes.h"

#include <sys/stat.h>

std::uint32_t attributeWord(std::string_view name, mode_t mode)
{
    std::uint32_t word = 0;
    if (!name.empty() && name.front() == '.')
        word |= FileAttribute::Hidden;
    if (S_ISDIR(mode))
        word |= FileAttribute::Directory;
    else if (!S_ISREG(mode))
        word |= FileAttribute::System;
    return word;
}
