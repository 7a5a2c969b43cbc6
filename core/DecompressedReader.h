#pragma once
// Compressed file content (gzip, bzip2, xz, zstd), known by its signature and
// decompressed as a stream by the format's own library (zlib, libbz2, liblzma,
// libzstd): memory stays a few buffers whatever the decompressed size, so a
// small file that unpacks to gigabytes costs time in proportion, never memory.
// The xz dictionary and the zstd window a stream asks for come from the run's
// DecoderMemory.
// Each library hands out every byte it decoded before it meets damage, and
// checks the stream's own checksums, so a damaged stream gives exactly the
// text before the damage and then an error.

#include "core/DecoderMemory.h"

#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <sys/types.h>

enum class Compression { None, Gzip, Bzip2, Xz, Zstd };

// The bytes a signature needs at most.
inline constexpr std::size_t kCompressionSignatureLength = 10;

// The compression whose signature the content begins with, or None.
Compression CompressionOf(QByteArrayView head);
// "gzip", "bzip2", "xz" or "zstd".
const char* CompressionName(Compression compression);

class DecompressedReader
{
public:
    // Fills buffer as far as the stored data goes: the count, 0 at the end,
    // or -1 when it cannot be read.
    using RawReader = std::function<ssize_t(void* buffer, std::size_t len)>;

    // The decoder's memory is reserved with this thread's policy (see
    // DecoderMemory); abandoned, when set, also ends a wait for it.
    DecompressedReader(Compression compression, RawReader raw, const std::atomic<bool>* abandoned = nullptr);
    ~DecompressedReader();
    DecompressedReader(const DecompressedReader&) = delete;
    DecompressedReader& operator=(const DecompressedReader&) = delete;

    // Fills buffer as far as the content goes: the count, 0 at its end, or -1
    // when nothing more could be had because the stream is damaged (or the
    // stored data unreadable); Error() then says what happened. A count short
    // of len means the content ends, or is damaged, right after it.
    ssize_t ReadFull(void* buffer, std::size_t len);

    // Empty while the stream is sound.
    const QString& Error() const { return m_error; }

    class Decoder; // one per format

private:
    void Fail(const QString& error);

    Compression m_compression;
    RawReader m_raw;
    DecoderMemory m_memory; // outlives the decoder, which holds it
    std::unique_ptr<Decoder> m_decoder;
    std::unique_ptr<unsigned char[]> m_in;
    std::size_t m_inPos = 0;
    std::size_t m_inLen = 0;
    bool m_inputEnded = false;
    QString m_error;
    bool m_ended = false;
};
