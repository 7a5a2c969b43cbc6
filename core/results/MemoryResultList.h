#pragma once
// A result list held in memory, for runs without a window and for tests.

#include "core/results/AddressIndex.h"
#include "core/results/ResultList.h"

#include <string>
#include <vector>

class MemoryResultList : public ResultList
{
public:
    qsizetype IndexOf(std::string_view value) override;
    void Add(std::string_view value) override;
    void Clear() override;
    qsizetype Count() const override;

    const std::vector<std::string>& Lines() const { return m_lines; }
    // The box's text: every line followed by CR LF.
    std::string Text() const;

private:
    std::vector<std::string> m_lines;
    AddressIndex m_index; // mirrors m_lines at every moment
};
