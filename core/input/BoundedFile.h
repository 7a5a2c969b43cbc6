#pragma once
// An open file, read no further than the size it had when it was opened (or
// an earlier limit), so a file that keeps growing cannot keep a reader busy
// for ever. Reads go by offset, never by the descriptor's own position.

#include "core/util/UniqueFd.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <sys/stat.h>

class Utf8Validator;

class BoundedFile
{
public:
    // st is what fstat gave right after the open. Files of /proc announce no
    // size (their text is made as it is read), so they are read to their end.
    BoundedFile(const UniqueFd& fd, const struct stat& st, std::optional<std::uint64_t> limit = std::nullopt);

    // The bound: no byte at or after it is read. The largest value for a file
    // that announces no size.
    std::uint64_t end() const { return m_end; }

    // Where the next read starts.
    std::uint64_t offset() const { return m_offset; }
    void seek(std::uint64_t offset) { m_offset = offset; }

    // Fills buffer as far as the file and the bound allow; the bytes read, 0
    // at the end, or -1 (errno set) when nothing could be read.
    ssize_t readFull(void* buffer, std::size_t len);

    // A read buffer's size that suits the file: a small file gets a small one
    // (a folder walk opens thousands), a big one 128 KiB.
    std::size_t pieceSize() const;

    // Whether reading stopped at the bound while the file goes on.
    bool cutByBound() const;

    enum class Check { WellFormed, Malformed, ReadFailed, Stopped };

    // Feeds the rest of the file up to the bound to validator (which may hold
    // what came before), reading through buffer. A hole of a sparse file (a
    // stretch that reads as zero bytes but is not stored) is fed as one zero
    // byte, which checks the same, so a file that is mostly holes is checked
    // without reading them. A sequence left open by the bound was cut, not
    // malformed. ReadFailed leaves errno set.
    Check checkRestAsUtf8(Utf8Validator& validator, unsigned char* buffer, std::size_t len,
                          const std::function<bool()>& stopped = {});

private:
    std::uint64_t left() const { return m_offset < m_end ? m_end - m_offset : 0; }

    const UniqueFd& m_fd;
    std::uint64_t m_end; // the bound: no byte at or after it is read
    std::uint64_t m_offset = 0;
};
