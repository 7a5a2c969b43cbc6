#pragma once
// Collects a response body as the page text is taken from it: the body is cut
// into consecutive 4096-byte pieces (offsets 0, 4096, 8192, ... of the body as
// received), and each piece counts up to its first zero byte; a piece without
// one counts whole. The pieces do not depend on how the bytes arrive, so the
// same body always gives the same text. At most `cap` bytes are received.

#include <QByteArray>

class ResponseBody
{
public:
    static constexpr qint64 kPieceSize = 4096;

    explicit ResponseBody(qint64 cap);

    // Takes the next received bytes. False once the cap is reached: the bytes
    // up to the cap are kept, the rest is refused.
    bool append(const char* data, qint64 size);
    // A new response begins (a redirect was followed): the text starts over.
    void restart();
    // Takes one received header line: a status line ("HTTP/...") opens a new
    // response (after a redirect or a proxy's CONNECT answer), so only the
    // final response's body is the page.
    void header(const char* data, qint64 size);

    qint64 received() const { return m_received; }
    const QByteArray& text() const { return m_text; }
    QByteArray takeText();

private:
    qint64 m_cap;
    qint64 m_received = 0;
    bool m_pieceEnded = false; // a zero byte was seen in the current piece
    QByteArray m_text;
};
