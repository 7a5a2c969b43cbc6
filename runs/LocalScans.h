#pragma once
// The Scan File and Scan Text runs. Both run on the calling (UI) thread and
// stay responsive through the pump that the extraction calls at each match.

#include "runs/MainWindowOps.h"

class StreamedText;

// Button2Click: scans the file named by the trimmed Edit1 into Memo1.
void RunScanFile(MainWindowOps& window);
// Button6Click: scans Memo4's text into Memo3.
void RunScanText(MainWindowOps& window);
// The same run over text that arrives in pieces (standard input) instead of
// the text box's: it starts once a character above code 32 has come, so a
// text that trims to nothing does nothing, and it scans the text as it comes.
void RunScanTextStream(MainWindowOps& window, StreamedText& input);
// Button26Click, Button27Click (and every other Stop): the running scan ends at its next check.
void RequestStop();
