#include "runs/StopToken.h"

#include "core/RunFlags.h"

StopToken ProcessStopToken()
{
    return StopToken(StopScan, AppClosing);
}
