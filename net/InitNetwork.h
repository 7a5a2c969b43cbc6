#pragma once
// Process-wide set-up for HTTP, called once in main before any worker starts
// (libcurl itself is loaded and initialised at the first request). httpGet
// also calls it, so a forgotten call costs nothing worse than a late set-up.

void initNetwork();
