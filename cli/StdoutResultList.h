#pragma once
// A result list that prints each new line to standard output at once, keeping
// only the index that the duplicate test needs. Final: its addIfMissing
// appends without going through Add.

#include "core/results/AddressIndex.h"
#include "core/results/ResultList.h"
#include "core/util/StopToken.h"

#include <cstdio>
#include <vector>

class StdoutResultList final : public ResultList
{
public:
    // stop: the run to end when the output fails. lineBuffered: each line is
    // written as soon as it is added (--line-buffered), not a buffer at a time.
    StdoutResultList(std::FILE* out, const StopToken& stop, bool lineBuffered = false);
    ~StdoutResultList() override;

    qsizetype indexOf(std::string_view value) override;
    void add(std::string_view value) override;
    bool addIfMissing(std::string_view value, std::optional<uint32_t> plainValue) override;
    void prefetch(uint32_t plainValue) override { m_index.prefetch(plainValue); }
    void clear() override;
    qsizetype count() const override;

    // -q: nothing is printed, and the first address added ends the run
    // through its stop: it is known then that one would be listed.
    void setQuiet(bool quiet) { m_quiet = quiet; }

    // Writes what is buffered. When the output cannot take it (a closed pipe,
    // a full disk) the run is stopped: nobody can read what it would find.
    void flush();
    bool writeFailed() const { return m_writeFailed; }
    // The system's error number of the failed write.
    int writeError() const { return m_writeError; }

private:
    void print(std::string_view value);

    std::FILE* m_out;
    StopToken m_stop;
    std::vector<char> m_buffer;
    AddressIndex m_index;
    qsizetype m_count = 0;
    bool m_lineBuffered;
    bool m_quiet = false;
    bool m_writeFailed = false;
    int m_writeError = 0;
};
