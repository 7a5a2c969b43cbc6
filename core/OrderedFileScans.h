#pragma once
// Scans queued files on reader threads while their matches pass the run's
// steps on the calling thread, file by file in the order they were queued:
// what is listed is exactly what scanning the files one after another there
// would list, in the same order, while the machine's cores share the reading
// and searching.
//
// A reader records the matches of its file in chunks; the calling thread
// offers them through an ExtractionRun as they come (the exclusion test, the
// duplicate test, the list and the pump are only ever used there). Memory is
// bounded: at most MaxFilesInFlight() files are queued and not yet offered, a
// file holds at most a few chunks, and the files after the one being offered
// hold a few megabytes of chunks together before their readers wait.

#include "core/ResultList.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>

struct OrderedFileScansState;

class OrderedFileScans
{
public:
    // readers: how many files are read at once (at least one).
    OrderedFileScans(ResultList& results, unsigned readers);
    // Ends the readers and waits for them; what is still queued is dropped.
    ~OrderedFileScans();
    OrderedFileScans(const OrderedFileScans&) = delete;
    OrderedFileScans& operator=(const OrderedFileScans&) = delete;

    // From the thread that lists the files: queues one, to be read no further
    // than byteLimit. Waits while MaxFilesInFlight() files are queued; false
    // once the offering has ended (the file is then not queued).
    bool Queue(QByteArray nativePath, std::optional<std::uint64_t> byteLimit);
    // From the same thread: no more files follow.
    void Close();
    // From any thread: the offering ends; waiting readers and Queue return.
    void Abandon();

    // On the thread that owns the list: offers each queued file's matches in
    // queue order until Close was called and everything is offered, or a stop
    // or a close ends the run. A file's damaged compressed content is reported
    // as ExtractIPsFromNativeFile reports it, after that file's matches.
    void OfferAll();

    std::size_t MaxFilesInFlight() const;

    // Readers for this machine: one per core, at least one.
    static unsigned DefaultReaders();

private:
    std::shared_ptr<OrderedFileScansState> m_shared;
};
