#pragma once
// The program's pictures, compiled in from res/ (plain and @2x files).

#include <QIcon>

// Registers the compiled-in pictures; safe to call more than once.
void initPictures();

QIcon appIcon();
