#pragma once
// What the window hands each of its tabs.

#include "core/util/RunContext.h"
#include "core/util/StopToken.h"

#include <functional>

class QFileDialog;
class SettingsTab;

// Runs a handler as the window runs every handler: its errors go to the
// general error report (or, while the program itself changes a control at
// start-up, back to the code that made the change), and a close that comes
// meanwhile ends the program only once it has returned.
using HandlerRunner = std::function<void(const std::function<void()>&)>;

struct TabContext
{
    HandlerRunner handle;
    // Every run's Stop and the window's close.
    StopToken stop;
    // What a run started now is given: the stop above and the window's word filter.
    std::function<RunContext()> runContext;
    // A run's work started (true), or its finishing steps are done (false):
    // the window ends the program after a close only once no run is under way.
    std::function<void(bool underWay)> runUnderWay;
    // The one export dialog of the four result panels.
    QFileDialog* exportDialog = nullptr;
    // The options the scan tabs read as a run starts or ends.
    const SettingsTab* settings = nullptr;
};
