#pragma once
// The file version of an executable. Our executables carry it in an ELF
// section named ".quillon_version" (see res/VersionResource.cpp.in); the
// version is set once, in the build.

#include <QString>

#include <cstdint>

struct FileVersionRecord
{
    char magic[8]; // "QLNVER1"
    uint16_t major;
    uint16_t minor;
    uint16_t release;
    uint16_t build;
};

inline constexpr char FileVersionSection[] = ".quillon_version";

// "major.minor.release.build" of the executable at path, or empty text when
// the file has no readable version.
QString getFileVersionString(const QString& path);
