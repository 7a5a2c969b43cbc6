#pragma once
// A result list held in memory, for runs without a window and for tests.

#include "core/results/AddressIndex.h"
#include "core/results/ResultList.h"

#include <string>
#include <vector>

class MemoryResultList : public ResultList
{
public:
    qsizetype indexOf(std::string_view value) override;
    void add(std::string_view value) override;
    void clear() override;
    qsizetype count() const override;

    const std::vector<std::string>& lines() const { return m_lines; }
    // The box's text: every line followed by CR LF.
    std::string text() const;

private:
    std::vector<std::string> m_lines;
    AddressIndex m_index; // mirrors m_lines at every moment
};
