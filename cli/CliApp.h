#pragma once
// The command-line front end: runs the scans of the window without one.

// Returns the process exit status: 0 after a run, 2 for unusable input or a usage error.
int runCli(int argc, char** argv);
