/*
 * Every token returned here shares the same two process-wide flags.
 */
#include "runs/StopToken.h"

#include "core/RunFlags.h"

StopToken processStopToken()
{
    return StopToken(StopScan, AppClosing);
}
