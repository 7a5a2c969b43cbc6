#pragma once
// The Scan File and Scan Text runs: the tab's steps around the extraction,
// which the view runs as its work (ScanView::runWork).

#include "runs/ScanView.h"
#include "core/util/RunContext.h"
#include "core/util/StopToken.h"

class StreamedText;

// The Scan File tab's Scan: scans the file named by the trimmed path into the
// tab's result box.
void runScanFile(ScanView& view, const QString& path, const RunContext& context);
// The Scan Text tab's Scan: scans the text into the tab's result box.
void runScanText(ScanView& view, const QString& text, const RunContext& context);
// The same run over text that arrives in pieces (standard input) instead of
// the text box's: it starts once a character above code 32 has come, so a
// text that trims to nothing does nothing, and it scans the text as it comes.
// input must last until the run has finished.
void runScanTextStream(ScanView& view, StreamedText& input, const RunContext& context);
// Every Stop button: the running scan ends at its next check.
void requestStop(const StopToken& stop);
