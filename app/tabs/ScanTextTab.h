#pragma once
// The Scan Text tab: the text box, Scan and Stop, the activity bar and the
// result panel. Its run is runScanText (runs/LocalScans.h).

#include "app/tabs/ScanTab.h"
#include "runs/ScanView.h"

class QLabel;
class QPlainTextEdit;

class ScanTextTab : public ScanTab<ScanView>
{
    Q_OBJECT

public:
    ScanTextTab(const TabContext& context, QWidget* parent = nullptr);

    // The tab was brought forward.
    void onShown();

    // ScanView
    void setRunning(bool running) override;

private:
    void startScan();
    void stopScan();

    QLabel* m_textLabel = nullptr;
    QPlainTextEdit* m_textBox = nullptr;
};
