#pragma once
// Process-wide run state shared by every scan: the two stop flags and the
// message pump that keeps a window responsive while a run holds the UI thread.

#include <atomic>

// Set when the main window closes; never cleared.
extern std::atomic<bool> AppClosing;
// Set by every Stop button; cleared by every run at its start.
extern std::atomic<bool> StopScan;

using MessagePump = void (*)();

// Installs the pump that ProcessMessages calls; nullptr restores the default,
// which does nothing (a build without a window, or a worker thread).
void SetMessagePump(MessagePump pump);
void ProcessMessages();
// False while ProcessMessages does nothing, so a caller may skip calls to it.
bool MessagePumpInstalled();
