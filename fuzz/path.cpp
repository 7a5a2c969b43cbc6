// A path in the file system's bytes turned into text and back, as the
// command line's paths go: the bytes come back exactly, and a name that is
// well-formed UTF-8 reads as its characters (a U+FEFF among them), checked
// against Qt's decoder applied to the whole name.
// Input: the path's bytes.

#include "core/input/PathTests.h"
#include "fuzz/FuzzSupport.h"

#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = pathFromNative(bytes);
    FUZZ_CHECK(nativePath(path) == bytes, bytes);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        FUZZ_CHECK(path == text, bytes);
    return 0;
}
