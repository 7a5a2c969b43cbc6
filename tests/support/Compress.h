#pragma once
// Compressed fixtures made in the test: bytes packed as one gzip, bzip2, xz or
// zstd stream by the format's own library. Link the libraries core uses for
// reading (PkgConfig::ZLIB, BZip2::BZip2, PkgConfig::LZMA, PkgConfig::ZSTD).

#include "core/input/DecompressedReader.h"

#include <QByteArray>

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

// How a stream is packed where the format leaves a choice.
struct Packing
{
    uint32_t xzPreset = 6;
    bool zstdChecksum = false;
};

inline QByteArray compressed(Compression compression, const QByteArray& bytes, Packing packing = {})
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const std::size_t inLen = std::size_t(bytes.size());
    QByteArray out;
    switch (compression) {
    case Compression::Gzip: {
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        out.resize(qsizetype(deflateBound(&z, uLong(inLen))) + 64);
        z.next_in = const_cast<unsigned char*>(in);
        z.avail_in = uInt(inLen);
        z.next_out = reinterpret_cast<unsigned char*>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, Z_FINISH);
        out.resize(qsizetype(z.total_out));
        deflateEnd(&z);
        break;
    }
    case Compression::Bzip2: {
        unsigned outLen = unsigned(inLen + inLen / 100 + 600);
        out.resize(qsizetype(outLen));
        BZ2_bzBuffToBuffCompress(out.data(), &outLen, const_cast<char*>(bytes.constData()), unsigned(inLen), 1, 0,
                                 0); // 100k blocks: a cut loses little
        out.resize(qsizetype(outLen));
        break;
    }
    case Compression::Xz: {
        out.resize(qsizetype(lzma_stream_buffer_bound(inLen)));
        std::size_t pos = 0;
        lzma_easy_buffer_encode(packing.xzPreset, LZMA_CHECK_CRC64, nullptr, in, inLen,
                                reinterpret_cast<uint8_t*>(out.data()), &pos, std::size_t(out.size()));
        out.resize(qsizetype(pos));
        break;
    }
    case Compression::Zstd: {
        ZSTD_CCtx* context = ZSTD_createCCtx();
        ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, 3);
        ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, packing.zstdChecksum ? 1 : 0);
        out.resize(qsizetype(ZSTD_compressBound(inLen)));
        out.resize(qsizetype(ZSTD_compress2(context, out.data(), std::size_t(out.size()), in, inLen)));
        ZSTD_freeCCtx(context);
        break;
    }
    case Compression::None:
        out = bytes;
        break;
    }
    return out;
}
