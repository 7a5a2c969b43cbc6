#pragma once
// The two closing steps of every run.

#include "runs/MainWindowOps.h"
#include "runs/ResultPanels.h"

// Enables the panel's four buttons exactly when its box holds text.
void UpdateResultButtons(MainWindowOps& window, const ResultPanel& panel);
// The finish message, when CheckBox5 asks for it.
void ShowScanFinished(MainWindowOps& window, Control resultBox);
