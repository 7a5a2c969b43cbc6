#pragma once
// Small helpers shared by the tests.

#include "core/results/MemoryResultList.h"
#include "core/util/RunContext.h"
#include "core/util/StopToken.h"

#include <QStringList>

#include <functional>
#include <string_view>

inline QStringList linesOf(const MemoryResultList& list)
{
    QStringList lines;
    for (const std::string& line : list.lines())
        lines.append(QString::fromStdString(line));
    return lines;
}

inline QStringList addresses(const char* spaceSeparated)
{
    return QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A result list that lets a test act when an address is appended.
class HookedResultList : public MemoryResultList
{
public:
    std::function<void(std::string_view)> onAdd;

    void add(std::string_view value) override
    {
        MemoryResultList::add(value);
        if (onAdd)
            onAdd(value);
    }
};

// Asks stop for a Stop as the n-th line is appended, as a Stop clicked right then.
inline void stopAtAdd(HookedResultList& list, qsizetype n, const StopToken& stop)
{
    list.onAdd = [n, stop, added = qsizetype(0)](std::string_view) mutable {
        if (++added == n)
            stop.requestStop();
    };
}

// A run's context with nothing but its own stop: every address kept, nothing
// decompressed, no problem told.
inline RunContext plainRun(const StopToken& stop = StopToken())
{
    RunContext context;
    context.stop = stop;
    return context;
}
