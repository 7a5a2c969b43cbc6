#pragma once
// The object name of a request as it may stand in the request line. Whatever a
// caller hands over, the result holds only printable ASCII that a request line
// allows: no space, no control character (so no CR or LF can end the line and
// start a header), no byte above 127 and no '#'. Escapes already written as
// %XX stay as they are; a '%' that starts no escape is itself escaped.

#include <QByteArray>

QByteArray encodeRequestTarget(const QByteArray& objectName);
