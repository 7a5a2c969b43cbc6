#pragma once
// The Scan Text tab: the text box, Scan and Stop, the activity bar and the
// result panel. Its run is RunScanText (runs/LocalScans.h).

#include "app/tabs/TabContext.h"
#include "runs/ScanView.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class ResultPanel;

class ScanTextTab : public QWidget, public ScanView
{
    Q_OBJECT

public:
    ScanTextTab(const TabContext& context, QWidget* parent = nullptr);

    // The tab was brought forward.
    void onShown();

    // ScanView
    ResultList& Results() override;
    void SetRunning(bool running) override;
    void UpdateResultButtons() override;
    void ShowWarning(const QString& text) override;
    void ShowScanFinished(qsizetype count) override;

private:
    void startScan();
    void stopScan();

    TabContext m_context;
    QLabel* m_textLabel = nullptr;
    QPlainTextEdit* m_textBox = nullptr;
    QProgressBar* m_activityBar = nullptr;
    QPushButton* m_scanButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    ResultPanel* m_resultPanel = nullptr;
};
