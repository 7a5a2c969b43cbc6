// The text reader (loadFromFile) and the file scan (extractIPsFromFile)
// against the documented rules applied to the whole file at once: the
// encoding from the mark (UTF-8, strictly checked; UTF-16 LE or BE), else
// UTF-8 with malformed bytes replaced; nothing past the first NUL; a UTF-8
// marked file with any malformed byte, also after the NUL, gives no text; an
// odd last byte of UTF-16 is dropped; lines end at CR, LF or CR LF, with no
// empty line after a final break. The strict UTF-8 check is written here,
// apart from the reader's own; the replacement of malformed bytes is Qt's,
// applied to the whole text (the reader decodes piece by piece).
// Input: a byte choosing a mark to put first and whether to push the rest
// against the border of the reader's 128 KiB pieces, a byte for how far,
// then the file's bytes.

#include "core/scan/ExtractIPs.h"
#include "core/input/ExtractIPsFromFile.h"
#include "core/results/MemoryResultList.h"
#include "core/input/TextFileReader.h"
#include "fuzz/FuzzSupport.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace {

// Well-formed UTF-8 as the Unicode standard's table gives it.
bool wellFormedUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned c = p[i];
        int need = 0;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
        } else if (c == 0xE0) {
            need = 2;
            low = 0xA0;
        } else if (c == 0xED) {
            need = 2;
            high = 0x9F;
        } else if (c >= 0xE1 && c <= 0xEF) {
            need = 2;
        } else if (c == 0xF0) {
            need = 3;
            low = 0x90;
        } else if (c == 0xF4) {
            need = 3;
            high = 0x8F;
        } else if (c >= 0xF1 && c <= 0xF3) {
            need = 3;
        } else {
            return false;
        }
        if (i + need >= n)
            return false;
        if (p[i + 1] < low || p[i + 1] > high)
            return false;
        for (int k = 2; k <= need; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += need + 1;
    }
    return true;
}

// Malformed bytes replaced; a U+FEFF at the start is a character like any other.
QString utf8(QByteArrayView bytes)
{
    return QStringDecoder(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
        .decode(bytes);
}

QString wholeText(const QByteArray& bytes)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        const QByteArrayView body = QByteArrayView(bytes).sliced(3);
        if (!wellFormedUtf8(body))
            return QString();
        const qsizetype nul = body.indexOf('\0');
        return utf8(body.first(nul < 0 ? body.size() : nul));
    }
    if (bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
        const bool little = byte(0) == 0xFF;
        QString text;
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const char16_t unit = little ? char16_t(byte(i) | byte(i + 1) << 8) : char16_t(byte(i) << 8 | byte(i + 1));
            if (unit == 0)
                break;
            text += QChar(unit);
        }
        return text;
    }
    const qsizetype nul = bytes.indexOf('\0');
    return utf8(QByteArrayView(bytes).first(nul < 0 ? bytes.size() : nul));
}

QStringList lines(const QString& text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.append(line);
            line.clear();
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            line += text[i];
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

const QString& filePath()
{
    static QTemporaryDir dir(QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm/quillon-fuzz-XXXXXX")
                                                                       : QString());
    static const QString path = dir.filePath(QStringLiteral("text"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t mode = input.byte();
    const uint8_t shift = input.byte();
    static const QByteArray marks[] = {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE"),
                                       QByteArray("\xFE\xFF")};
    const QByteArray& mark = marks[mode & 3];
    QByteArray bytes = mark;
    if (mode & 4) {
        // The rest starts up to 255 bytes before a piece ends.
        const bool utf16 = mark.size() == 2;
        qsizetype filler = (utf16 ? 2 * 131072 : 131072) - shift;
        if (utf16)
            filler &= ~qsizetype(1);
        bytes += QByteArray(filler, utf16 ? '\x20' : 'a');
    }
    bytes += input.rest();

    QFile file(filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();

    const QString text = wholeText(bytes);
    const QStringList expected = lines(text);
    const LoadResult loaded = loadFromFile(filePath());
    const QByteArray shown = bytes.right(512);
    FUZZ_CHECK(loaded.ok(), shown);
    FUZZ_CHECK(loaded.lines == expected, shown);
    FUZZ_CHECK(splitTextLines(text) == expected, shown);

    MemoryResultList scanned;
    extractIPsFromFile(filePath(), scanned, RunContext());
    MemoryResultList reference;
    if (!expected.isEmpty())
        extractIPsWithPcre2(QString(expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")), reference, RunContext());
    FUZZ_CHECK(scanned.lines() == reference.lines(), shown);
    return 0;
}
