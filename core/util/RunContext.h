#pragma once
// What a run is given besides its input and its result list: how it is
// stopped, which addresses it leaves out, whether it decompresses files,
// where a file's problem is told and how its requests reach the network. Each
// run takes its own; nothing of it is process-wide, so runs go side by side.

#include "core/util/AddressFilter.h"
#include "core/util/MatchRules.h"
#include "core/util/NetworkSettings.h"
#include "core/util/StopToken.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// A file's problem: damaged compressed content (the addresses found before
// the damage stay listed), a file that cannot be opened (the system's
// reason), or kMalformedAfterMarkProblem. Called on any thread.
using FileProblemReporter = std::function<void(const QByteArray& nativePath, const QString& problem)>;

struct RunContext
{
    StopToken stop;
    // Shared: a worker may outlive whoever started it. None keeps every address.
    std::shared_ptr<const AddressFilter> filter;
    // A file whose content begins with a gzip, bzip2, xz or zstd signature is
    // decompressed as a stream and its text read by the same rules (the
    // command line's -z; the window never asks for it).
    bool decompress = false;
    // What is done with matches before they are listed (--strict, --canonical).
    MatchRules rules;
    // None: problems go unsaid (the window shows nothing of them).
    FileProblemReporter reportProblem;
    // The ports and certificates of the run's requests (Scan URLs).
    NetworkSettings network;

    // Tells reportProblem of a file's problem; nothing when problem is empty.
    void tellProblem(const QByteArray& nativePath, const QString& problem) const
    {
        if (!problem.isEmpty() && reportProblem)
            reportProblem(nativePath, problem);
    }
};
