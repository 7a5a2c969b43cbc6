#pragma once
// The lines of one scan tab's result box, in first-found order. The extraction
// core only looks up and appends; the window supplies its own implementation.

#include <QtGlobal>
#include <string_view>

class ResultList
{
public:
    virtual ~ResultList() = default;

    // Position of a line equal to value (ignoring letter case), or -1.
    virtual qsizetype IndexOf(std::string_view value) = 0;
    // Appends value as the new last line.
    virtual void Add(std::string_view value) = 0;
    virtual void Clear() = 0;
    virtual qsizetype Count() const = 0;
};
