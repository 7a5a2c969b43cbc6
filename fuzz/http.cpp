// The handling of a received HTTP response: header lines and body bytes as
// libcurl hands them over, in pieces of any size, through redirects (each
// status line opens a new response) up to the body cap. Checked against the
// rule applied to the final response's body as a whole: the body up to the
// cap, cut into 4096-byte pieces, each piece up to its first zero byte; the
// append that would pass the cap says so, and no later one is made, as the
// transfer ends there.
// Input: two bytes for the cap, then events: a byte choosing a header line
// (a status line or another) or a body piece and its length, and the piece.

#include "fuzz/FuzzSupport.h"
#include "net/ResponseBody.h"

#include <QStringBuilder>

namespace {

QByteArray expected(const QByteArray& body, qint64 cap)
{
    const QByteArray kept = body.left(cap);
    QByteArray text;
    for (qsizetype at = 0; at < kept.size(); at += ResponseBody::kPieceSize) {
        const QByteArray piece = kept.mid(at, ResponseBody::kPieceSize);
        const qsizetype zero = piece.indexOf('\0');
        text += zero < 0 ? piece : piece.left(zero);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const qint64 cap = 1 + input.word() % 20000;
    ResponseBody body(cap);
    QByteArray final; // every body byte since the last status line
    bool capped = false;
    while (input.left() > 0 && !capped) {
        const uint8_t event = input.byte();
        if (event % 8 == 0) {
            body.header("HTTP/1.1 301 Moved\r\n", 20);
            final.clear();
        } else if (event % 8 == 1) {
            const QByteArray line = input.take(input.below(12)) + QByteArrayLiteral("\r\n");
            body.header(line.constData(), line.size());
            if (line.startsWith("HTTP/"))
                final.clear();
        } else {
            // Long pieces as well as short ones; repeated bytes reach the cap soon.
            const std::size_t length = (event / 8) * (event % 2 ? 1 : 331);
            QByteArray piece = input.take(length);
            if (piece.size() < qsizetype(length) && !piece.isEmpty())
                piece = piece.repeated(int(length / std::size_t(piece.size())) + 1).left(qsizetype(length));
            const bool accepted = body.append(piece.constData(), piece.size());
            FUZZ_CHECK(accepted == (final.size() + piece.size() <= cap), piece.left(32));
            final += piece;
            capped = !accepted;
        }
        FUZZ_CHECK(body.received() == qMin<qint64>(final.size(), cap), final.left(32));
        FUZZ_CHECK(body.text() == expected(final, cap), final.left(32));
    }
    return 0;
}
