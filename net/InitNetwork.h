#pragma once
// Process-wide set-up of the HTTP library, called once in main before any
// worker starts. HttpGet also calls it, so a forgotten call costs nothing
// worse than a late initialisation.

void InitNetwork();
