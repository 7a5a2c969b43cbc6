#pragma once
// The two closing steps of every run.

#include "MainWindowOps.h"
#include "ResultPanels.h"

// Enables the panel's four buttons exactly when its box holds text.
void UpdateResultButtons(MainWindowOps& window, const ResultPanel& panel);
// The finish message, when CheckBox5 asks for it.
void ShowScanFinished(MainWindowOps& window, Control resultBox);
