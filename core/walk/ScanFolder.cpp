#include "core/walk/ScanFolder.h"

#include "core/walk/EnumerationMask.h"
#include "core/input/ExtractIPsFromFile.h"
#include "core/scan/ExtractionRun.h"
#include "core/parallel/OrderedScans.h"
#include "core/input/PathTests.h"
#include "platform/FileAttributes.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

constexpr std::uint64_t kBytesPerMB = 1048576;

struct FolderId
{
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId&) const = default;
};

struct FolderIdHash
{
    std::size_t operator()(const FolderId& id) const
    {
        return std::hash<std::uint64_t>()(std::uint64_t(id.inode) * 0x9E3779B97F4A7C15ULL ^ std::uint64_t(id.device));
    }
};

// Closes the listing on every path.
class Listing
{
public:
    explicit Listing(DIR* dir)
        : m_dir(dir)
    {
    }
    ~Listing()
    {
        if (m_dir)
            ::closedir(m_dir);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    bool isOpen() const { return m_dir != nullptr; }
    int fd() const { return ::dirfd(m_dir); }
    const dirent* next() { return ::readdir(m_dir); }
    void rewind() { ::rewinddir(m_dir); }

private:
    DIR* m_dir;
};

bool isDotOrDotDot(std::string_view name)
{
    return name == "." || name == "..";
}

// Lists the files to scan, in walk order, to a visitor that answers false
// once the walk is to end.
using FileVisitor = std::function<bool(QByteArray nativePath, std::optional<std::uint64_t> byteLimit)>;
// Hears of a folder that cannot be listed, with the system's reason; false
// once the walk is to end.
using UnlistedVisitor = std::function<bool(QByteArray nativePath, QString problem)>;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Tells the file problem reporter (the command line's) of a folder that cannot be listed.
class FolderWalk
{
public:
    FolderWalk(const FolderScanOptions& options, const StopToken& stop, FileVisitor visit, UnlistedVisitor unlisted)
        : m_options(options)
        , m_stop(stop)
        , m_mask(options.Mask)
        , m_visit(std::move(visit))
        , m_unlisted(std::move(unlisted))
    {
        if (options.SkipFilesBiggerThan) {
            const std::int64_t limit = std::int64_t(options.MBsValue) * std::int64_t(kBytesPerMB);
            m_sizeLimit = limit < 0 ? 0 : std::uint64_t(limit);
            m_everythingTooBig = limit < 0;
        }
    }

    // Walks the folder at base (ending in '/'); false once the walk is to end.
    bool enter(const QByteArray& base, bool recurse)
    {
        std::vector<QByteArray> subFolders;
        {
            int error = 0;
            Listing listing(openUnwalked(base, error));
            if (!listing.isOpen()) {
                // Cannot be listed, or walked already: it adds nothing.
                if (error == 0)
                    return true;
                return m_unlisted(base.size() > 1 ? base.chopped(1) : base, systemError(error));
            }
            if (!filePass(listing, base))
                return false;
            if (!recurse)
                return true;
            if (!collectSubFolders(listing, subFolders))
                return false;
        } // sub-folders are walked with this listing closed, so depth costs no descriptors
        for (const QByteArray& name : subFolders) {
            if (m_stop.stopping())
                return false;
            if (!enter(base + name + '/', true))
                return false;
        }
        return true;
    }

private:
    bool filePass(Listing& listing, const QByteArray& base)
    {
        while (const dirent* entry = listing.next()) {
            if (entry->d_type == DT_DIR)
                continue;
            const std::string_view name(entry->d_name);
            if (!m_mask.matches(name))
                continue;
            if (m_stop.stopping())
                return false;
            struct stat st;
            if (::fstatat(listing.fd(), entry->d_name, &st, 0) != 0)
                continue; // gone since the listing, or a link to nothing
            if (S_ISDIR(st.st_mode))
                continue;
            const std::uint64_t size = std::uint64_t(st.st_size);
            if (size == 0)
                continue;
            if (m_options.SkipFilesBiggerThan && (m_everythingTooBig || size > m_sizeLimit))
                continue;
            const std::uint32_t word = attributeWord(name, st.st_mode);
            if (m_options.SkipHiddenFiles && word == FileAttribute::Hidden)
                continue;
            if (m_options.SkipSystemFiles && word == FileAttribute::System)
                continue;
            // A pipe, socket or device has no text; opening one could block
            // or have effects of its own.
            if (!S_ISREG(st.st_mode))
                continue;
            std::optional<std::uint64_t> limit;
            if (m_options.SkipFilesBiggerThan)
                limit = m_sizeLimit;
            if (!m_visit(base + QByteArray(entry->d_name), limit))
                return false;
        }
        return true;
    }

    // A listing of the folder, unless it was entered before in this walk (a
    // link led back to it) or cannot be opened (error says why).
    DIR* openUnwalked(const QByteArray& base, int& error)
    {
        const int fd = ::open(base.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            return nullptr;
        }
        struct stat st;
        DIR* dir = nullptr;
        if (::fstat(fd, &st) != 0)
            error = errno;
        else if (m_entered.insert(FolderId{st.st_dev, st.st_ino}).second && !(dir = ::fdopendir(fd)))
            error = errno;
        if (!dir)
            ::close(fd);
        return dir;
    }

    // The sub-folders in listing order; hidden ones are left out.
    bool collectSubFolders(Listing& listing, std::vector<QByteArray>& subFolders)
    {
        listing.rewind();
        while (const dirent* entry = listing.next()) {
            const std::string_view name(entry->d_name);
            if (isDotOrDotDot(name))
                continue;
            if (m_stop.stopping())
                return false;
            // Hidden and system entries are left out of this listing; a
            // folder's word can only have the hidden bit.
            if (attributeWord(name, S_IFDIR) & (FileAttribute::Hidden | FileAttribute::System))
                continue;
            bool isFolder = entry->d_type == DT_DIR;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat st;
                isFolder = ::fstatat(listing.fd(), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
            }
            if (isFolder)
                subFolders.emplace_back(entry->d_name);
        }
        return true;
    }

    const FolderScanOptions& m_options;
    const StopToken m_stop;
    EnumerationMask m_mask;
    FileVisitor m_visit;
    UnlistedVisitor m_unlisted;
    std::uint64_t m_sizeLimit = 0;
    bool m_everythingTooBig = false;
    std::unordered_set<FolderId, FolderIdHash> m_entered;
};

// Files listed ahead per reader. The offering thread's share of the work
// varies from file to file (it is large for a file dense with addresses): a
// deep queue lets the readers read on while it catches up, instead of taking
// turns with it. And while one reader is on a big file that the offering
// waits for, the others read on through the files listed after it, until the
// queue is full. What the files ahead have recorded stays bounded by the
// ordered scans' own limit. While a window is shown its own thread sets the
// pace, and the readers kept busy by a deep queue made its pauses, and the
// time a Stop or a close takes, a few milliseconds longer.
constexpr std::size_t kFilesAheadPerReader = 256;
constexpr std::size_t kFilesAheadPerReaderInWindow = 16;

// The walk lists files on a thread of its own, readers scan several at once,
// and this thread offers their matches file by file in walk order: the list
// ends exactly as if each file were scanned here in turn. False when no
// thread could be started (nothing was scanned then).
bool scanInParallel(const QByteArray& base, const FolderScanOptions& options, bool recurse, ResultList& results,
                    const RunContext& context)
{
    const unsigned readers = OrderedScans::defaultReaders();
    const bool decompress = context.decompress;
    const MatchRules rules = context.rules;
    const StopToken stop = context.stop;
    ExtractionRun run(results, context);
    std::optional<OrderedScans> scans;
    std::thread lister;
    try {
        // A list that may change during the run is a window's.
        const bool window = results.mayChangeDuringRun();
        const std::size_t ahead = window ? kFilesAheadPerReaderInWindow : kFilesAheadPerReader;
        scans.emplace(OrderedScans::Pieces::Files, readers, ahead * readers, OrderedScans::repeatsFor(run), window);
        if (run.wantsPlaces())
            scans->keepPlaces();
        lister = std::thread([&scans, &base, &options, recurse, decompress, rules, stop] {
            try {
                FolderWalk walk(
                    options, stop,
                    [&scans, decompress, rules, stop](QByteArray path, std::optional<std::uint64_t> limit) {
                        QByteArray name = path;
                        return scans->queue(
                            [path = std::move(path), limit, decompress, rules, stop](MatchSink& sink) {
                                ScanPieceOutcome outcome;
                                outcome.problem = scanNativeFileInto(path, sink, limit, decompress, stop, rules);
                                outcome.nativePath = path;
                                return outcome;
                            },
                            std::move(name));
                    },
                    // Told in walk order, as the files are.
                    [&scans](QByteArray path, QString problem) {
                        return scans->queue([path = std::move(path), problem = std::move(problem)](MatchSink&) {
                            ScanPieceOutcome outcome;
                            outcome.problem = problem;
                            outcome.nativePath = path;
                            return outcome;
                        });
                    });
                walk.enter(base, recurse);
            } catch (...) {
                // Lack of memory ends the listing; what was listed is still scanned.
            }
            scans->close();
        });
    } catch (const std::system_error&) {
        return false;
    }
    // However the offering ends, the lister and the readers are stopped
    // before what they use goes away.
    struct Join
    {
        OrderedScans& scans;
        std::thread& lister;
        ~Join()
        {
            scans.abandon();
            lister.join();
        }
    } join{*scans, lister};
    scans->offerAll(run, context.reportProblem);
    return true;
}

} // namespace

void scanFolder(const QString& folder, const FolderScanOptions& options, bool recurse, ResultList& results,
                const RunContext& context)
{
    if (folder.isEmpty())
        return;
    try {
        QByteArray base = nativePath(folder);
        if (!base.endsWith('/'))
            base += '/';
        if (!scanInParallel(base, options, recurse, results, context)) {
            FolderWalk walk(
                options, context.stop,
                [&results, &context](QByteArray path, std::optional<std::uint64_t> limit) {
                    results.beginInput(path);
                    extractIPsFromNativeFile(path, results, context, limit);
                    return true;
                },
                [&context](QByteArray nativePath, QString problem) {
                    context.tellProblem(nativePath, problem);
                    return true;
                });
            walk.enter(base, recurse);
        }
    } catch (...) {
        // Lack of memory ends the walk quietly, like any failure of a run.
    }
}
