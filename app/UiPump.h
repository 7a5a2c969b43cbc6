#pragma once
// The message pump of the window program: ProcessMessages handles the UI
// thread's pending events. A run calls it at every match, so it returns at
// once when it ran less than a few milliseconds ago: a million matches then
// cost a few hundred event passes instead of a million, and a Stop click or a
// close still takes effect within milliseconds. On other threads it does nothing.

// Installs the pump as the program's ProcessMessages.
void installUiPump();
