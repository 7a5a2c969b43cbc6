#pragma once
// UTF-8 bytes as text, malformed bytes replaced, a leading U+FEFF kept.
// QString::fromUtf8 takes a leading EF BB BF for a byte-order mark and drops
// it; where the bytes are a piece of a file, or a name, that would lose a
// character the bytes hold.

#include <QByteArrayView>
#include <QString>

QString utf8Text(QByteArrayView bytes);
