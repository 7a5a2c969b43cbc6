#pragma once
// The text of a multi-line text box (the Scan Text tab's text box, the
// Filters tab's word box) as the program reads and extends it.

#include <QString>

class QPlainTextEdit;

// The box's text as typed, with CR LF between its lines.
QString textBoxText(const QPlainTextEdit& box);
// The same with LF alone between the lines, for a scan: a line break only
// separates, whichever it is, and the text of megabytes is not copied again
// to widen them.
QString textBoxLines(const QPlainTextEdit& box);
// Appends text as a new last line, as a text box's line list does: after a
// final line break the text goes on a new line; otherwise a line break comes
// first. Either way the box ends with a line break only in the first case.
void appendTextBoxLine(QPlainTextEdit& box, const QString& text);
