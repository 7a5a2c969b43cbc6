#pragma once
// The application title: the caption of every message box and the name the
// desktop shows for the program.

#include <QString>

inline QString appTitle()
{
    return QStringLiteral("Quillon");
}
