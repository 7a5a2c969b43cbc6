/*
 * Reads an executable's version straight from the file's bytes, without loading or running it.
 * getFileVersionString opens the file, readVersionRecord walks the section headers to the named
 * section, and readAt fetches each fixed-size structure at an absolute offset. A file that cannot
 * be opened or yields no valid record gives empty text.
 */
#include "platform/FileVersion.h"

#include <QFile>

#include <cstring>
#include <elf.h>

namespace {

template <typename T>
bool readAt(QFile& file, qint64 offset, T& value)
{
    return file.seek(offset) && file.read(reinterpret_cast<char*>(&value), sizeof value) == qint64(sizeof value);
}

// Finds the version section of a 64-bit little-endian ELF file.
bool readVersionRecord(QFile& file, FileVersionRecord& record)
{
    Elf64_Ehdr header;
    // The exact entry size lets the table be indexed by sizeof(Elf64_Shdr); the last test also
    // rejects an empty table.
    if (!readAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB
        || header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum)
        return false;
    Elf64_Shdr names;
    if (!readAt(file, qint64(header.e_shoff + header.e_shstrndx * sizeof(Elf64_Shdr)), names))
        return false;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        if (!readAt(file, qint64(header.e_shoff + i * sizeof(Elf64_Shdr)), section))
            return false;
        if (section.sh_name >= names.sh_size)
            continue;
        // The size counts the terminating zero, 17 bytes here, so a longer name that merely starts
        // the same does not match.
        char name[sizeof FileVersionSection] = {};
        if (!file.seek(qint64(names.sh_offset + section.sh_name))
            || file.read(name, sizeof name) != qint64(sizeof name))
            continue;
        if (std::memcmp(name, FileVersionSection, sizeof name) != 0 || section.sh_size < sizeof record)
            continue;
        // The first section that fits decides: with a wrong magic, later ones are not tried.
        return readAt(file, qint64(section.sh_offset), record) && std::memcmp(record.magic, "QLNVER1", 8) == 0;
    }
    return false;
}

} // namespace

QString getFileVersionString(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    FileVersionRecord record;
    if (!readVersionRecord(file, record))
        return {};
    return QStringLiteral("%1.%2.%3.%4").arg(record.major).arg(record.minor).arg(record.release).arg(record.build);
}
