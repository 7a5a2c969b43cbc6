#pragma once
// Small helpers shared by the tests.

#include "core/MemoryResultList.h"

#include <QStringList>

inline QStringList LinesOf(const MemoryResultList& list)
{
    QStringList lines;
    for (const std::string& line : list.Lines())
        lines.append(QString::fromStdString(line));
    return lines;
}

inline QStringList Addresses(const char* spaceSeparated)
{
    return QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
