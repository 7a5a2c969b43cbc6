#pragma once
// Process-wide run state shared by every scan: the two stop flags.

#include <atomic>

// Set when the main window closes; never cleared.
extern std::atomic<bool> AppClosing;
// Set by every Stop button; cleared by every run at its start.
extern std::atomic<bool> StopScan;
