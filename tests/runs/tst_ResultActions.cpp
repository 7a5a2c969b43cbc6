// The result panels' actions over a plain panel: one implementation serves
// the four scan tabs, whose wiring the window tests check.

#include "core/util/AtomicFile.h"
#include "runs/ResultActions.h"
#include "tests/support/FakeResultPanelView.h"
#include "tests/support/OwnedFiles.h"
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/sysmacros.h>

namespace {

// A file that cannot be opened gives a marker text, so a comparison can tell it from an empty
// file.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Each line is 8 characters plus CR LF, so the whole text is 30 characters long. The offsets
// passed to select() in the tests count from its start.
void fill(FakeResultPanelView& panel)
{
    for (const char* a : {"10.0.0.1", "10.0.0.2", "10.0.0.3"})
        panel.box().add(a);
}

} // namespace

// The tests set up a FakeResultPanelView, call the action as a free function and read the panel
// back. Exports go to real files, and the tests about permissions also compare the file's status
// before and after, since the right content alone would not show whether a file was written in
// place or replaced.
class TestResultActions : public QObject
{
    Q_OBJECT

private:
    // Shared by several tests, two of which export to the same export.txt. That works in either
    // order, because an export replaces the old content completely.
    QTemporaryDir m_dir;

private slots:
    void selectAllToggles()
    {
        FakeResultPanelView w;
        fill(w);
        // The toggle goes by comparing the selection with the whole text, not by the caption:
        // different means select all, equal means select nothing.
        toggleSelectAll(w);
        QCOMPARE(w.selectedText(), QStringLiteral("10.0.0.1\r\n10.0.0.2\r\n10.0.0.3\r\n"));
        QCOMPARE(w.selectAllCaption(), QStringLiteral("UnSelect All"));
        QVERIFY(w.selectionVisible());
        toggleSelectAll(w);
        QCOMPARE(w.selectedText(), QString());
        QCOMPARE(w.selectAllCaption(), QStringLiteral("Select All"));

        // A part selected counts as "not all": the whole text gets selected.
        w.select(2, 5);
        toggleSelectAll(w);
        QCOMPARE(w.selectAllCaption(), QStringLiteral("UnSelect All"));

        // An empty box: its (empty) selection equals its (empty) text.
        FakeResultPanelView empty;
        // Starts with the opposite caption, so that the change to "Select All" is visible.
        empty.setSelectAllCaption(QStringLiteral("UnSelect All"));
        toggleSelectAll(empty);
        QCOMPARE(empty.selectAllCaption(), QStringLiteral("Select All"));
    }

    void clearEmptiesAndDisables()
    {
        FakeResultPanelView w;
        fill(w);
        // Buttons and caption start in the states that Clear has to undo; otherwise the checks
        // could pass without it doing anything.
        w.setButtonsEnabled(true);
        w.setSelectAllCaption(QStringLiteral("UnSelect All"));
        clearResults(w);
        QCOMPARE(w.box().count(), 0);
        QVERIFY(!w.buttonsEnabled());
        QCOMPARE(w.selectAllCaption(), QStringLiteral("Select All"));
    }

    void tabShowRefreshesButtonsAndCaption()
    {
        FakeResultPanelView w;
        fill(w);
        w.selectAll();
        onTabShown(w);
        QVERIFY(w.buttonsEnabled());
        QCOMPARE(w.selectAllCaption(), QStringLiteral("UnSelect All"));

        w.select(0, 3);
        onTabShown(w);
        QCOMPARE(w.selectAllCaption(), QStringLiteral("Select All"));

        // Nothing selected: the caption stays as it was.
        w.setSelectAllCaption(QStringLiteral("UnSelect All"));
        // Caption and selection disagree on purpose here: a refresh that worked the caption out
        // from the empty selection would change it to "Select All".
        w.selectNone();
        onTabShown(w);
        QCOMPARE(w.selectAllCaption(), QStringLiteral("UnSelect All"));

        // An empty box: the buttons go off.
        FakeResultPanelView empty;
        empty.setButtonsEnabled(true);
        onTabShown(empty);
        QVERIFY(!empty.buttonsEnabled());
    }

    void exportWritesWholeTextOrSelection()
    {
        FakeResultPanelView w;
        fill(w);
        const QString path = m_dir.filePath(QStringLiteral("export.txt"));
        w.setExportAnswer(path);

        exportResults(w);
        QCOMPARE(contents(path), QByteArray("10.0.0.1\r\n10.0.0.2\r\n10.0.0.3\r\n"));

        // Select All, then Export: one more CR LF, so the file ends with an empty line.
        w.selectAll();
        // A selection is written with a CR LF added, whatever it ends with: the 30 characters
        // become 32 bytes. Without a selection the text is written as it is.
        exportResults(w);
        QCOMPARE(contents(path), QByteArray("10.0.0.1\r\n10.0.0.2\r\n10.0.0.3\r\n\r\n"));

        // Part of one line, onto the existing file: replaced without a question.
        w.select(2, 3);
        exportResults(w);
        QCOMPARE(contents(path), QByteArray(".0.\r\n"));

        // Cancel writes nothing.
        w.setExportAnswer(QString());
        exportResults(w);
        QCOMPARE(contents(path), QByteArray(".0.\r\n"));
        // The cancelled dialog counts too: three exports and one cancel.
        QCOMPARE(w.exportDialogsShown(), 4);
    }

    void exportIntoAFolderThatCannotBeWritten()
    {
        QDir(m_dir.path()).mkdir(QStringLiteral("locked"));
        const QString folder = m_dir.filePath(QStringLiteral("locked"));
        const QString old = folder + QStringLiteral("/old.txt");
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // These 42 bytes are longer than the 9 written later, so a write in place that did not cut
        // the file short would leave a visible tail.
        file.write("previous export, longer than the new one\r\n");
        file.close();
        // Other users may write the file, while the folder below gives them no write permission:
        // the content can change, but no entry can be added or renamed there.
        QFile::setPermissions(old, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                       | QFileDevice::WriteOther);
        // QTemporaryDir creates its folder for the owner alone; without this bit another user
        // could not even reach "locked".
        QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFileDevice::ExeOther);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther);
        const struct stat before = linkStatus(old);
        // A file the user may write is written in place, as the shell would
        // write it; a new file cannot be made there.
        const auto attempt = [&] {
            // One result covers both halves: the write onto the old file must succeed and the new
            // file must be refused. The second is tried only if the first worked.
            return writeWholeText(QStringLiteral("1.2.3.4\r\n"), old)
                   && !writeTextFile(QStringLiteral("1.2.3.4"), folder + QStringLiteral("/new.txt"));
        };
        // Root is not held back by permission bits, so as root the attempt has to run without
        // privileges. An empty result means that this was not possible, which skips the test
        // instead of failing it.
        const std::optional<bool> done = ::geteuid() == 0 ? runUnprivileged(attempt) : std::optional<bool>(attempt());
        if (!done)
            QSKIP("cannot give up root here to make a folder unwritable");
        QVERIFY(*done);
        QCOMPARE(contents(old), QByteArray("1.2.3.4\r\n"));
        const struct stat after = linkStatus(old);
        // The same inode shows that the file was written in place and not swapped for a new one.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_mode, before.st_mode);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/new.txt")));

        // A path too long is refused without touching anything.
        QVERIFY(!writeWholeText(QStringLiteral("x"), m_dir.filePath(QString(300, QLatin1Char('a')))));
    }

    // The scene text picks the branch that builds the files in the test below.
    void exportOntoAFileItMayNotReplaceIsSilent_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::newRow("another user's read-only file") << QStringLiteral("read-only");
        QTest::newRow("link owned by someone else") << QStringLiteral("foreign link");
        QTest::newRow("own link to a character device") << QStringLiteral("device link");
    }

    void exportOntoAFileItMayNotReplaceIsSilent()
    {
        QFETCH(QString, scene);
        if (::geteuid() != 0)
            QSKIP("needs root to give files to other users and to make a device");
        QTemporaryDir dir;
        // Open to everyone, so that the folder is not what prevents the export; the file or link
        // at the path has to be the reason.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
        const QString path = dir.filePath(QStringLiteral("export.txt"));
        const QString other = dir.filePath(QStringLiteral("theirs.txt"));
        if (scene == QStringLiteral("read-only")) {
            // In a folder open to all, a rename over this file would succeed despite its mode. The
            // inode check below would notice that.
            QVERIFY(makeOwnedFile(path, "theirs\n", 0444, kOtherId, kOtherId));
        } else if (scene == QStringLiteral("foreign link")) {
            // The target belongs to the exporting user and is writable, so only the owner of the
            // link differs from an ordinary case.
            QVERIFY(makeOwnedFile(other, "theirs\n", 0666, kUnprivilegedId, kUnprivilegedId));
            QVERIFY(makeOwnedLink(path, other, kOtherId, kOtherId));
        } else {
            QVERIFY(::mknod(QFile::encodeName(other).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
            // Here the link is the user's own, which leaves the kind of its target as the only
            // obstacle.
            QVERIFY(makeOwnedLink(path, other, kUnprivilegedId, kUnprivilegedId));
        }
        // The file an export would end up changing: the link's target, or the path itself in the
        // read-only scene.
        const QString written = QFileInfo(path).isSymLink() ? other : path;
        const struct stat before = linkStatus(written);

        const std::optional<bool> silent = runUnprivileged([&] {
            FakeResultPanelView w;
            fill(w);
            w.setExportAnswer(path);
            exportResults(w);
            // The panel has no way to show a message: silence is the file left as it was.
            return w.exportDialogsShown() == 1;
        });
        // False would mean that the dialog was not shown exactly once, and an empty result that
        // the export did not run unprivileged. Both fail here, as root was already required above.
        QCOMPARE(silent, std::optional<bool>(true));
        const struct stat after = linkStatus(written);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_rdev, before.st_rdev);
        // Only the regular files hold the text to compare; for the device the status fields have
        // to do.
        if (S_ISREG(before.st_mode))
            QCOMPARE(contents(written), QByteArray("theirs\n"));
        // A link must still be a link: an export that renamed a new file over the path would have
        // replaced it.
        QCOMPARE(QFileInfo(path).isSymLink(), written != path);
    }

    void staleTemporaryExportsAreRemoved()
    {
        const QString path = m_dir.filePath(QStringLiteral("export.txt"));
        const QString stale = m_dir.filePath(QStringLiteral(".export.txt.tmp-1e1e1e1e"));
        QFile partial(stale);
        QVERIFY(partial.open(QIODevice::WriteOnly));
        partial.write(QByteArray(1 << 20, '7'));
        partial.close();
        // Sixty seconds past the limit, so the age is clearly beyond it. The export to export.txt
        // then has to remove this leftover, whose name is built from the same file name.
        QVERIFY(ageFile(stale, kStaleTemporarySeconds + 60));
        FakeResultPanelView w;
        fill(w);
        w.setExportAnswer(path);
        exportResults(w);
        QCOMPARE(contents(path), QByteArray("10.0.0.1\r\n10.0.0.2\r\n10.0.0.3\r\n"));
        QVERIFY(!QFile::exists(stale));
    }

    void clipboardTakesSelectionOrWholeText()
    {
        FakeResultPanelView w;
        fill(w);
        copyResults(w);
        QCOMPARE(w.clipboard(), QStringLiteral("10.0.0.1\r\n10.0.0.2\r\n10.0.0.3\r\n"));
        // Unlike an export, a copy adds no CR LF to the selection: 8 characters selected, 8 on the
        // clipboard.
        w.select(0, 8);
        copyResults(w);
        QCOMPARE(w.clipboard(), QStringLiteral("10.0.0.1"));

        FakeResultPanelView empty;
        // An empty box still overwrites the clipboard, so the earlier text must be gone.
        empty.setClipboardText(QStringLiteral("before"));
        copyResults(empty);
        QCOMPARE(empty.clipboard(), QString());
    }
};

// Selection and clipboard belong to the fake panel, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestResultActions)
#include "tst_ResultActions.moc"
