/*
 * Gives both flags their storage; each starts out false.
 */
#include "core/RunFlags.h"

std::atomic<bool> AppClosing{false};
std::atomic<bool> StopScan{false};
