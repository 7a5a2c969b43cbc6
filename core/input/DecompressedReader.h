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

#include "core/util/DecoderMemory.h"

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
Compression compressionOf(QByteArrayView head);
// "gzip", "bzip2", "xz" or "zstd".
const char* compressionName(Compression compression);

class DecompressedReader
{
public:
    // Fills buffer as far as the stored data goes: the count, 0 at the end,
    // or -1 when it cannot be read.
    using RawReader = std::function<ssize_t(void* buffer, std::size_t len)>;

    // The decoder's memory is reserved with this thread's policy (see
    // DecoderMemory).
    DecompressedReader(Compression compression, RawReader raw);
    DecompressedReader(const DecompressedReader&) = delete;
    DecompressedReader& operator=(const DecompressedReader&) = delete;

    // Ends the thread that reads ahead, if any, and waits for it.
    ~DecompressedReader();

    // Before the first read: decompresses from now on on a thread of its own
    // into a few buffers that readFull takes from, so that decompressing and
    // what the caller does with the text overlap. The raw reader is then
    // called on that thread. False when no thread could be started (reading
    // stays on the caller's thread).
    bool readAhead();

    // Fills buffer as far as the content goes: the count, 0 at its end, or -1
    // when nothing more could be had because the stream is damaged (or the
    // stored data unreadable); Error() then says what happened. A count short
    // of len means the content ends, or is damaged, right after it.
    ssize_t readFull(void* buffer, std::size_t len);

    // Empty while the stream is sound.
    const QString& error() const;

    class Decoder; // one per format
    struct Ahead;  // the thread reading ahead and its buffers

private:
    ssize_t decode(void* buffer, std::size_t len);
    ssize_t takeAhead(void* buffer, std::size_t len);
    void fail(const QString& error);

    Compression m_compression;
    RawReader m_raw;
    DecoderMemory m_memory; // outlives the decoder, which holds it
    std::unique_ptr<Decoder> m_decoder;
    std::unique_ptr<unsigned char[]> m_in;
    std::size_t m_inPos = 0;
    std::size_t m_inLen = 0;
    bool m_inputEnded = false;
    QString m_error; // what Decode met; on the thread reading ahead, if any
    bool m_ended = false;
    std::atomic<bool> m_abandoned{false}; // the reader goes: the thread reading ahead stops
    std::unique_ptr<Ahead> m_ahead;
};
