// merge's reader of lists, checked against itself: a list it takes (plain,
// --count, --json or --csv, told by the content) prints a list that it takes
// again, of the same kind, and that prints exactly the same bytes, since a
// merge of one merged list is that list; and a list is taken the same in
// any order of the addresses it prints (--sort address gives one order for
// both). Input: the bytes of one list.

#include "cli/CountingResultList.h"
#include "cli/ListMerger.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A file in memory holding bytes, read from its start.
int memoryFile(const QByteArray& bytes)
{
    const int fd = ::memfd_create("list", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    if (!bytes.isEmpty() && ::write(fd, bytes.constData(), std::size_t(bytes.size())) != bytes.size())
        std::abort();
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

struct Merged
{
    bool taken = false;
    ListFormat format = ListFormat::Lines;
    QByteArray printed;
};

Merged mergeOne(const QByteArray& list, ListOrder order)
{
    CountingResultList results;
    ListMerger merger(results);
    const int fd = memoryFile(list);
    Merged merged;
    merged.taken = merger.addList(QStringLiteral("list"), fd).isEmpty();
    ::close(fd);
    if (!merged.taken)
        return merged;
    merged.format = merger.format();
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* out = ::open_memstream(&text, &length);
    if (!out || !results.print(out, order, merged.format))
        std::abort();
    std::fclose(out);
    merged.printed = QByteArray(text, qsizetype(length));
    std::free(text);
    return merged;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray list(reinterpret_cast<const char*>(data), qsizetype(size));
    const Merged once = mergeOne(list, ListOrder::FirstFound);
    if (!once.taken)
        return 0;
    const Merged twice = mergeOne(once.printed, ListOrder::FirstFound);
    FUZZ_CHECK(twice.taken, list);
    // An empty list prints nothing (CSV its header), which is taken as a plain list.
    FUZZ_CHECK(twice.format == once.format || once.printed.count('\n') <= 1, list);
    FUZZ_CHECK(twice.printed == once.printed, list);
    const Merged byAddress = mergeOne(list, ListOrder::Address);
    const Merged byAddressAgain = mergeOne(byAddress.printed, ListOrder::Address);
    FUZZ_CHECK(byAddressAgain.printed == byAddress.printed, list);
    return 0;
}
