// The shared file write that the word file, the settings file and exports go
// through: which files it replaces by rename, which it writes in place and
// which it refuses, as an ordinary user and as root; the owner, group and mode
// it keeps; and the temporary files of earlier crashes it clears away.

#include "core/util/AtomicFile.h"
#include "tests/support/OwnedFiles.h"
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <tuple>

#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>

namespace {

// Runs replaceFileAtomically on many kinds of target and compares what is on disk before and
// after. In the main test each row names who writes, which scene is built and what must come of
// it; build makes the scene for that runner's ids, planFileWrite must foresee the outcome, and
// only then is the write made. When the process is root, the user's part runs in an unprivileged
// child and only an optional bool comes back. Two further tests cover access lists and stale
// temporaries. All of it happens under m_dir, which is new for each row.
enum class Runner { User, Root };

// "Own" means owned by the runner, so by root in root rows; "Others" and "Foreign" mean kOtherId.
// A locked folder belongs to kOtherId with mode 0755: an ordinary runner can enter it but cannot
// add or rename names in it.
enum class Scene {
    Missing,
    MissingInLockedFolder,
    Own,
    OwnReadOnly,
    OthersReadOnly,
    OthersWritable,
    OthersPrivate,
    OwnInForeignGroup,
    WritableInLockedFolder,
    HardLinked,
    OwnLink,
    OwnLinkToNothing,
    OthersLink,
    OwnLinkToDevice,
    Device,
    Fifo,
    Socket,
    Folder,
};

// Renamed and InPlace end with the same content; they differ in whether the path leads to a new
// inode or still to the old one.
enum class Outcome { Created, Renamed, InPlace, Refused };

// The old content has 41 bytes and the new one 5, so a write in place that forgot to truncate
// would leave 36 old bytes at the end.
const QByteArray kOld = "the old content, longer than the new one\n";
// The carriage return shows that bytes go through without any line ending conversion.
const QByteArray kNew = "new\r\n";

struct Ids
{
    uid_t uid;
    gid_t gid;
};

// These ids must be those the write really runs with: build gives the runner's files to them, and
// a created file is expected to carry this uid. As root, the user's writes run in the child under
// kUnprivilegedId; otherwise they run here under the process's own ids.
Ids idsOf(Runner runner)
{
    if (runner == Runner::Root)
        return {0, 0};
    if (::geteuid() == 0)
        return {kUnprivilegedId, kUnprivilegedId};
    return {::getuid(), ::getgid()};
}

// Scenes that give files to another user or make device nodes.
bool needsRoot(Scene scene)
{
    switch (scene) {
    case Scene::Missing:
    case Scene::Own:
    case Scene::OwnReadOnly:
    case Scene::HardLinked:
    case Scene::OwnLink:
    case Scene::OwnLinkToNothing:
    case Scene::Fifo:
    case Scene::Socket:
    case Scene::Folder:
        return false;
    // A new scene lands here until it is listed above, so without root it is skipped and does not
    // fail for lack of rights.
    default:
        return true;
    }
}

// fn as the runner: as root in this process, as the ordinary user in a child
// that gave up root (or here, when the tests do not run as root).
std::optional<bool> runAs(Runner runner, const std::function<bool()>& fn)
{
    // What fn changes in the child's memory is lost to this process, so fn has to put its whole
    // verdict into the bool it returns.
    if (runner == Runner::User && ::geteuid() == 0)
        return runUnprivileged(fn);
    return fn();
}

// An empty result means that the child did not run; false means that the write itself reported
// failure.
std::optional<bool> writeAs(Runner runner, const QString& path, const QByteArray& bytes)
{
    return runAs(runner, [&] { return replaceFileAtomically(path, bytes); });
}

FileWriteWay wayOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Created:
        return FileWriteWay::Create;
    case Outcome::Renamed:
        return FileWriteWay::Replace;
    case Outcome::InPlace:
        return FileWriteWay::InPlace;
    case Outcome::Refused:
        // With no default label, a compiler that warns about unhandled enumerators points here
        // when an outcome is added.
        break;
    }
    return FileWriteWay::Refused;
}

bool makeSocket(const QString& path)
{
    const QByteArray name = nativeName(path);
    struct sockaddr_un address = {};
    // A name as long as sun_path is turned down too, which keeps one byte for the closing zero;
    // that zero comes from the empty initialisation above.
    if (std::size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::copy(name.cbegin(), name.cend(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind is what creates the file in the folder. Closing the descriptor does not remove it, so
    // the scene keeps a socket that nobody listens on.
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// The pattern takes any ending after "tmp-", so it is wider than the names the stale file test
// expects to be cleared. Hidden is needed because the names begin with a dot.
QStringList temporaries(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.tmp-*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Inode numbers are unique only within one file system, so the device is compared as well.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

// These specialise a Qt template and must stand at global scope, outside the unnamed namespace
// that holds the enums; the test data columns and QFETCH use the types.
Q_DECLARE_METATYPE(Runner)
Q_DECLARE_METATYPE(Scene)
Q_DECLARE_METATYPE(Outcome)

class TestAtomicFile : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Builds the scene: "folder/file" is what gets written; links lead to
    // "elsewhere/real". False when a part of it cannot be made here.
    bool build(Scene scene, Ids me)
    {
        const QString folder = path(QStringLiteral("folder"));
        const QString file = folder + QStringLiteral("/file");
        const QString elsewhere = path(QStringLiteral("elsewhere"));
        const QString real = elsewhere + QStringLiteral("/real");
        // In both scenes only the folder's owner differs from the usual case, so the folder alone
        // decides the outcome.
        const bool lockedFolder = scene == Scene::MissingInLockedFolder || scene == Scene::WritableInLockedFolder;
        if (!makeOwnedFolder(folder, 0755, lockedFolder ? kOtherId : me.uid, lockedFolder ? kOtherId : me.gid)
            || !makeOwnedFolder(elsewhere, 0755, me.uid, me.gid))
            return false;
        const QByteArray fileName = nativeName(file);
        switch (scene) {
        case Scene::Missing:
        case Scene::MissingInLockedFolder:
            return true;
        case Scene::Own:
            // Mode 0640 differs from the 0644 a new file commonly gets, so a replacement that lost
            // the mode would show.
            return makeOwnedFile(file, kOld, 0640, me.uid, me.gid);
        case Scene::OwnReadOnly:
            return makeOwnedFile(file, kOld, 0444, me.uid, me.gid);
        case Scene::OthersReadOnly:
            return makeOwnedFile(file, kOld, 0444, kOtherId, kOtherId);
        case Scene::OthersWritable:
            return makeOwnedFile(file, kOld, 0666, kOtherId, kOtherId);
        case Scene::OthersPrivate:
            return makeOwnedFile(file, kOld, 0600, kOtherId, kOtherId);
        case Scene::OwnInForeignGroup:
            // An ordinary user cannot give a new file to a group he is not in, so replacing this
            // file would change its group.
            return makeOwnedFile(file, kOld, 0664, me.uid, kOtherId);
        case Scene::WritableInLockedFolder:
            return makeOwnedFile(file, kOld, 0604, me.uid, me.gid);
        case Scene::HardLinked:
            // Two names share one inode here; a rename over "file" would leave "second" with the
            // old content.
            return makeOwnedFile(file, kOld, 0644, me.uid, me.gid)
                   && ::link(fileName.constData(), nativeName(folder + QStringLiteral("/second")).constData()) == 0;
        case Scene::OwnLink:
            // The link text is relative and resolves from the folder holding the link:
            // folder/../elsewhere/real is elsewhere/real.
            return makeOwnedFile(real, kOld, 0640, me.uid, me.gid)
                   && makeOwnedLink(file, QStringLiteral("../elsewhere/real"), me.uid, me.gid);
        case Scene::OwnLinkToNothing:
            return makeOwnedLink(file, QStringLiteral("../elsewhere/real"), me.uid, me.gid);
        case Scene::OthersLink:
            // The target belongs to the runner and is writable by all, so only the owner of the
            // link can be the reason to refuse.
            return makeOwnedFile(real, kOld, 0666, me.uid, me.gid)
                   && makeOwnedLink(file, QStringLiteral("../elsewhere/real"), kOtherId, kOtherId);
        case Scene::OwnLinkToDevice:
            return ::mknod(nativeName(real).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0
                   && makeOwnedLink(file, QStringLiteral("../elsewhere/real"), me.uid, me.gid);
        case Scene::Device:
            return ::mknod(fileName.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        case Scene::Fifo:
            return ::mkfifo(fileName.constData(), 0666) == 0;
        case Scene::Socket:
            // bind applies the umask, so the mode is set afterwards; a refusal then cannot come
            // from missing write permission.
            return makeSocket(file) && ::chmod(fileName.constData(), 0666) == 0;
        case Scene::Folder:
            return makeOwnedFolder(file, 0777, me.uid, me.gid);
        }
        // Every scene returns inside the switch; this covers only a value outside the enumeration.
        return false;
    }

private slots:
    void init()
    {
        // Qt Test calls init before each data row, so no row sees files of another. QTemporaryDir
        // makes its folder for the owner alone, hence the chmod below: 0711 lets others pass
        // through to names they know without listing them.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The unprivileged user must reach the folders inside.
        QVERIFY(::chmod(nativeName(m_dir->path()).constData(), 0711) == 0);
    }

    void cleanup() { m_dir.reset(); }

    void writeRespectsTheFile_data()
    {
        QTest::addColumn<Runner>("runner");
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<Outcome>("outcome");
        // The values must follow the order of the columns added above; QFETCH later looks them up
        // by column name.
        const auto row = [](const char* name, Runner runner, Scene scene, Outcome outcome) {
            QTest::newRow(name) << runner << scene << outcome;
        };
        const Runner user = Runner::User;
        const Runner root = Runner::Root;
        row("user: no file yet", user, Scene::Missing, Outcome::Created);
        row("user: no file, folder not ours", user, Scene::MissingInLockedFolder, Outcome::Refused);
        row("root: no file, folder not ours", root, Scene::MissingInLockedFolder, Outcome::Created);
        row("user: own file, mode 640", user, Scene::Own, Outcome::Renamed);
        row("root: own file, mode 640", root, Scene::Own, Outcome::Renamed);
        // The folder belongs to the user, so a rename would work; the refusal shows that the
        // file's own read-only mode is respected. Root passes that check, so the next row expects
        // a replacement.
        row("user: own read-only file", user, Scene::OwnReadOnly, Outcome::Refused);
        row("root: own read-only file (root may write it)", root, Scene::OwnReadOnly, Outcome::Renamed);
        row("user: another user's read-only file", user, Scene::OthersReadOnly, Outcome::Refused);
        row("root: another user's read-only file keeps its owner", root, Scene::OthersReadOnly, Outcome::Renamed);
        // The user could rename in his own folder, but the new file would then be his; writing in
        // place keeps the other owner.
        row("user: another user's writable file, in place", user, Scene::OthersWritable, Outcome::InPlace);
        row("root: another user's writable file keeps its owner", root, Scene::OthersWritable, Outcome::Renamed);
        row("user: another user's private file", user, Scene::OthersPrivate, Outcome::Refused);
        row("root: another user's private file keeps owner and mode", root, Scene::OthersPrivate, Outcome::Renamed);
        row("user: own file of a group we are not in, in place", user, Scene::OwnInForeignGroup, Outcome::InPlace);
        row("root: own file of another group keeps it", root, Scene::OwnInForeignGroup, Outcome::Renamed);
        // No temporary file can be made in this folder, yet the file itself is writable, so
        // writing in place is what remains.
        row("user: writable file in a folder not ours, in place", user, Scene::WritableInLockedFolder,
            Outcome::InPlace);
        row("root: writable file in a folder not ours", root, Scene::WritableInLockedFolder, Outcome::Renamed);
        // Root could replace the file as well, but a rename would split the two names, so both
        // runners write in place.
        row("user: hard link, in place", user, Scene::HardLinked, Outcome::InPlace);
        row("root: hard link, in place", root, Scene::HardLinked, Outcome::InPlace);
        row("user: own link, its target replaced", user, Scene::OwnLink, Outcome::Renamed);
        row("root: own link, its target replaced", root, Scene::OwnLink, Outcome::Renamed);
        row("user: own link to nothing, its target made", user, Scene::OwnLinkToNothing, Outcome::Created);
        row("user: another user's link", user, Scene::OthersLink, Outcome::Refused);
        // Root's rights do not change this: a link that someone else owns could lead the write
        // anywhere.
        row("root: another user's link", root, Scene::OthersLink, Outcome::Refused);
        row("user: own link to a character device", user, Scene::OwnLinkToDevice, Outcome::Refused);
        row("root: own link to a character device", root, Scene::OwnLinkToDevice, Outcome::Refused);
        row("root: character device", root, Scene::Device, Outcome::Refused);
        row("user: FIFO", user, Scene::Fifo, Outcome::Refused);
        row("root: FIFO", root, Scene::Fifo, Outcome::Refused);
        row("root: socket", root, Scene::Socket, Outcome::Refused);
        row("user: folder", user, Scene::Folder, Outcome::Refused);
        row("root: folder", root, Scene::Folder, Outcome::Refused);
    }

    void writeRespectsTheFile()
    {
        QFETCH(Runner, runner);
        QFETCH(Scene, scene);
        QFETCH(Outcome, outcome);
        // A root row cannot run without root whatever its scene, and some user rows need root just
        // to build theirs.
        if (::geteuid() != 0 && (runner == Runner::Root || needsRoot(scene)))
            QSKIP("needs root to give files to other users");
        const Ids me = idsOf(runner);
        QVERIFY(build(scene, me));

        const QString file = path(QStringLiteral("folder/file"));
        const bool viaLink = S_ISLNK(linkStatus(file).st_mode);
        // Through a link it is the target that changes, so the checks on content, owner and mode
        // look there, and the link itself is checked separately.
        const QString written = viaLink ? path(QStringLiteral("elsewhere/real")) : file;
        const QByteArray linkText = viaLink ? QFile::encodeName(QFile::symLinkTarget(file)) : QByteArray();
        // Taken before the plan is asked for, so a change made by planning would show as well. For
        // a missing file the mode is 0, which the Refused case relies on.
        const struct stat before = linkStatus(written);
        const struct stat nameBefore = linkStatus(file);

        // What planFileWrite foresees is what happens.
        const std::optional<bool> planned = runAs(runner, [&] {
            // Compared here, inside the runner, because the plan itself would not come back from a
            // child. cleanPath removes ".." parts a link may bring in; a refused plan is judged by
            // its way alone.
            const FileWritePlan plan = planFileWrite(file);
            return plan.way == wayOf(outcome)
                   && (outcome == Outcome::Refused || QDir::cleanPath(plan.target) == written);
        });
        // An empty result differs from true as well, so a child that did not run fails here.
        QCOMPARE(planned, std::optional<bool>(true));
        const std::optional<bool> wrote = writeAs(runner, file, kNew);
        // Must come before the dereference below, which needs a value.
        QVERIFY2(wrote.has_value(), "the unprivileged child could not run");
        QCOMPARE(*wrote, outcome != Outcome::Refused);
        const struct stat after = linkStatus(written);

        // A link is kept as it was, whatever happened to its target.
        if (viaLink) {
            QVERIFY(S_ISLNK(linkStatus(file).st_mode));
            QVERIFY(sameFile(linkStatus(file), nameBefore));
            QCOMPARE(QFile::encodeName(QFile::symLinkTarget(file)), linkText);
        }
        switch (outcome) {
        case Outcome::Created:
            QVERIFY(S_ISREG(after.st_mode));
            QCOMPARE(after.st_uid, me.uid);
            QCOMPARE(fileBytes(written), kNew);
            break;
        case Outcome::Renamed:
        case Outcome::InPlace:
            QVERIFY(S_ISREG(after.st_mode));
            QCOMPARE(fileBytes(written), kNew);
            // A rename brings a new inode and a write in place keeps the old one, so one
            // comparison tests both outcomes.
            QCOMPARE(sameFile(after, before), outcome == Outcome::InPlace);
            QCOMPARE(after.st_uid, before.st_uid);
            QCOMPARE(after.st_gid, before.st_gid);
            QCOMPARE(after.st_mode, before.st_mode);
            // The hard-linked file must still count 2 names; a replacement would have left it with
            // 1.
            QCOMPARE(after.st_nlink, before.st_nlink);
            if (scene == Scene::HardLinked)
                QCOMPARE(fileBytes(path(QStringLiteral("folder/second"))), kNew);
            break;
        case Outcome::Refused:
            // If nothing existed before, both statuses are blank and these comparisons hold by
            // themselves; the check for a mode of 0 below then makes sure that nothing was
            // created.
            QVERIFY(sameFile(after, before));
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_rdev, before.st_rdev);
            QCOMPARE(after.st_size, before.st_size);
            // Only regular files are read back: opening a FIFO for reading would normally wait for
            // a writer.
            if (S_ISREG(before.st_mode))
                QCOMPARE(fileBytes(written), kOld);
            if (before.st_mode == 0)
                QVERIFY(!QFileInfo::exists(written));
            break;
        }
        // Both folders are searched because the replacement of a link's target happens beside the
        // target, not beside the link.
        QCOMPARE(temporaries(path(QStringLiteral("folder"))), QStringList());
        QCOMPARE(temporaries(path(QStringLiteral("elsewhere"))), QStringList());
    }

    void accessListIsKept_data()
    {
        QTest::addColumn<Runner>("runner");
        QTest::newRow("user") << Runner::User;
        QTest::newRow("root") << Runner::Root;
    }

    void accessListIsKept()
    {
        QFETCH(Runner, runner);
        if (::geteuid() != 0 && runner == Runner::Root)
            QSKIP("needs root");
        const Ids me = idsOf(runner);
        const QString folder = path(QStringLiteral("folder"));
        const QString file = folder + QStringLiteral("/file");
        QVERIFY(makeOwnedFolder(folder, 0755, me.uid, me.gid));
        QVERIFY(makeOwnedFile(file, kOld, 0640, me.uid, me.gid));
        // Owner rw, another user rw, group r, mask rw, others nothing.
        QByteArray list;
        // Appends the value with its lowest byte first, whatever the machine's byte order: put(2,
        // 4) gives 02 00 00 00.
        const auto put = [&list](quint32 value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                list.append(char((value >> (8 * i)) & 0xFF));
        };
        put(2, 4);
        // Each entry takes 2 + 2 + 4 = 8 bytes, so with the 4 bytes before them the five entries
        // make a list of 44. Only the entry for the named user carries a real id.
        for (const auto& [tag, perm, id] : {std::tuple<quint32, quint32, quint32>{0x01, 6, 0xFFFFFFFF},
                                            {0x02, 6, kOtherId},
                                            {0x04, 4, 0xFFFFFFFF},
                                            {0x10, 6, 0xFFFFFFFF},
                                            {0x20, 0, 0xFFFFFFFF}}) {
            put(tag, 2);
            put(perm, 2);
            put(id, 4);
        }
        const QByteArray name = nativeName(file);
        if (::setxattr(name.constData(), "system.posix_acl_access", list.constData(), std::size_t(list.size()), 0) != 0)
            QSKIP("this file system keeps no access lists");
        // Read after the list is set, because setting it changes the mode: the group bits then
        // show the mask, so 0640 becomes 0660.
        const struct stat before = linkStatus(file);

        QCOMPARE(writeAs(runner, file, kNew), std::optional<bool>(true));
        QCOMPARE(fileBytes(file), kNew);
        QVERIFY(linkStatus(file).st_ino != before.st_ino); // still replaced by rename
        QCOMPARE(linkStatus(file).st_mode, before.st_mode);
        // The 16 spare bytes let a list that grew be read and compared; with an exact buffer
        // getxattr would fail instead.
        QByteArray kept(list.size() + 16, '\0');
        const ssize_t got =
            ::getxattr(name.constData(), "system.posix_acl_access", kept.data(), std::size_t(kept.size()));
        QVERIFY(got > 0);
        kept.truncate(got);
        // Hex text makes a failed comparison readable, since the list holds zero bytes.
        QCOMPARE(kept.toHex(), list.toHex());
    }

    void staleTemporariesAreRemoved_data()
    {
        QTest::addColumn<Runner>("runner");
        QTest::newRow("user") << Runner::User;
        QTest::newRow("root") << Runner::Root;
    }

    void staleTemporariesAreRemoved()
    {
        QFETCH(Runner, runner);
        if (::geteuid() != 0 && runner == Runner::Root)
            QSKIP("needs root");
        const Ids me = idsOf(runner);
        const QString folder = path(QStringLiteral("folder"));
        QVERIFY(makeOwnedFolder(folder, 0755, me.uid, me.gid));
        QVERIFY(makeOwnedFile(folder + QStringLiteral("/file"), kOld, 0644, me.uid, me.gid));
        // Both ages keep a distance from the limit; the fresh file has 120 seconds to spare, so a
        // slow run does not make it stale.
        const int old = kStaleTemporarySeconds + 60;
        const int fresh = kStaleTemporarySeconds - 120;

        // Name, then whether a write of "file" removes it.
        QList<std::pair<QString, bool>> entries;
        // Makes a regular file of the runner and notes whether it must go. A failed QVERIFY in
        // here leaves only the lambda, before the entry is noted.
        const auto ownFile = [&](const char* name, int age, bool removed) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(name);
            QVERIFY(makeOwnedFile(path, "partial", 0600, me.uid, me.gid));
            QVERIFY(ageFile(path, age));
            entries.append({QLatin1String(name), removed});
        };
        // The names to be cleared are a dot, the target's name, ".tmp-" and eight lowercase hex
        // digits, and the file must be old. Two of them show that the clearing does not stop at
        // the first.
        ownFile(".file.tmp-0123abcd", old, true);
        ownFile(".file.tmp-89abcdef", old, true);
        ownFile(".file.tmp-01234567", fresh, false);
        // Near misses of the naming.
        ownFile(".file.tmp-0123abc", old, false);
        // Nine digits. The rows after it break one part each: capital digits, something after the
        // digits, no leading dot, another file's name, and no digits at all.
        ownFile(".file.tmp-0123abcde", old, false);
        ownFile(".file.tmp-0123ABCD", old, false);
        ownFile(".file.tmp-0123abcd.bak", old, false);
        ownFile("file.tmp-0123abcd", old, false);
        ownFile(".other.tmp-0123abcd", old, false);
        ownFile(".file.tmp-", old, false);
        // Of the naming, but not a regular file of ours.
        const auto add = [&](const char* name, bool made) {
            QVERIFY2(made, name);
            QVERIFY(ageFile(folder + QLatin1Char('/') + QLatin1String(name), old));
            entries.append({QLatin1String(name), false});
        };
        // This link leads to a regular file of the runner, so a check that followed links would
        // take it for a stale temporary.
        add(".file.tmp-11111111",
            makeOwnedLink(folder + QStringLiteral("/.file.tmp-11111111"), QStringLiteral("file"), me.uid, me.gid));
        add(".file.tmp-22222222",
            makeOwnedFolder(folder + QStringLiteral("/.file.tmp-22222222"), 0755, me.uid, me.gid));
        // The umask may cut the FIFO's mode, but its owner is set to the runner, so its type is
        // what must save it.
        add(".file.tmp-33333333",
            ::mkfifo(nativeName(folder + QStringLiteral("/.file.tmp-33333333")).constData(), 0666) == 0
                && ::chown(nativeName(folder + QStringLiteral("/.file.tmp-33333333")).constData(), me.uid, me.gid)
                       == 0);
        if (::geteuid() == 0) {
            // Someone other than the runner in both cases: kOtherId when root writes, root when
            // the user writes. Mode 0666 shows that being writable is not enough to be removed.
            const uid_t someoneElse = runner == Runner::Root ? kOtherId : 0;
            add(".file.tmp-44444444", makeOwnedFile(folder + QStringLiteral("/.file.tmp-44444444"), "theirs", 0666,
                                                    someoneElse, someoneElse));
        }
        // The same naming in another folder is not ours to touch.
        const QString elsewhere = path(QStringLiteral("elsewhere"));
        QVERIFY(makeOwnedFolder(elsewhere, 0755, me.uid, me.gid));
        QVERIFY(makeOwnedFile(elsewhere + QStringLiteral("/.file.tmp-0123abcd"), "partial", 0600, me.uid, me.gid));
        QVERIFY(ageFile(elsewhere + QStringLiteral("/.file.tmp-0123abcd"), old));

        // There is no separate call to clear temporaries: writing "file" must do it.
        const std::optional<bool> wrote = writeAs(runner, folder + QStringLiteral("/file"), kNew);
        QVERIFY(wrote.has_value());
        QVERIFY(*wrote);

        for (const auto& [name, removed] : entries) {
            // linkStatus looks at the name itself, so the symbolic link is judged as present by
            // its own entry and not by its target.
            const bool present = linkStatus(folder + QLatin1Char('/') + name).st_mode != 0;
            QVERIFY2(present != removed, qPrintable(name));
        }
        QVERIFY(QFile::exists(elsewhere + QStringLiteral("/.file.tmp-0123abcd")));
        QCOMPARE(fileBytes(folder + QStringLiteral("/file")), kNew);
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_AtomicFile.moc"
