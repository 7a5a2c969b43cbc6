#pragma once
// Small helpers shared by the tests.

#include "core/MemoryResultList.h"
#include "core/RunFlags.h"

#include <QStringList>

#include <functional>
#include <string_view>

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

// A result list that lets a test act when an address is appended.
class HookedResultList : public MemoryResultList
{
public:
    std::function<void(std::string_view)> onAdd;

    void Add(std::string_view value) override
    {
        MemoryResultList::Add(value);
        if (onAdd)
            onAdd(value);
    }
};

// Sets StopScan as the n-th line is appended, as a Stop clicked right then.
inline void StopAtAdd(HookedResultList& list, qsizetype n)
{
    list.onAdd = [n, added = qsizetype(0)](std::string_view) mutable {
        if (++added == n)
            StopScan = true;
    };
}
