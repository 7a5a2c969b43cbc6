// Stop and close during a folder walk that keeps finding: a few dense files
// of millions of distinct addresses, and the Stop click or the close queued
// from another thread while the run is busy, so it waits in the event queue
// as a person's click does. The run must end long before the walk could have,
// with the box holding the walk's first finds in walk order, each once, and
// the finish message counting exactly them.

#include "tests/support/FunctionFilter.h"
#include "tests/support/QueuedInput.h"
#include "tests/support/TreeFixture.h"
#include "tests/support/WindowFixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <atomic>
#include <memory>

namespace {

// Each file holds kFirstOctets × 256 × 256 addresses "a.b.c.k", k its number.
constexpr int kFiles = 4;
constexpr int kFirstOctets = 12;
constexpr qsizetype kPerFile = qsizetype(kFirstOctets) * 256 * 256;
constexpr qsizetype kWalk = kFiles * kPerFile;
// The input is queued once the worker has found this many.
constexpr qsizetype kQueueAfter = 100000;

// File k lies k-1 folders deep ("d/d/.../fk.txt"): a folder's own files come
// before its sub-folders, so the walk takes f1, f2, ... in this order whatever
// order the file system lists them in.
QByteArray filePath(int file)
{
    QByteArray path;
    for (int depth = 1; depth < file; ++depth)
        path += "d/";
    return path + 'f' + QByteArray::number(file) + ".txt";
}

QByteArray fileText(int file)
{
    QByteArray text;
    text.reserve(kPerFile * 14);
    const QByteArray tail = '.' + QByteArray::number(file) + '\n';
    for (int a = 1; a <= kFirstOctets; ++a) {
        for (int b = 0; b < 256; ++b) {
            const QByteArray ab = QByteArray::number(a) + '.' + QByteArray::number(b) + '.';
            for (int c = 0; c < 256; ++c)
                text += ab + QByteArray::number(c) + tail;
        }
    }
    return text;
}

// The n-th address (from 0) that a walk of the whole tree lists.
QString walkLine(qsizetype n)
{
    const qsizetype file = n / kPerFile + 1;
    const qsizetype i = n % kPerFile;
    return QStringLiteral("%1.%2.%3.%4").arg(i / 65536 + 1).arg(i / 256 % 256).arg(i % 256).arg(file);
}

// The first line at which the box is not the walk's start, or -1.
qsizetype firstLineOffTheWalk(const ResultBox* box)
{
    for (qsizetype i = 0; i < box->count(); ++i) {
        if (box->line(i) != walkLine(i))
            return i;
    }
    return -1;
}

// Every address the worker is about to offer passes the run's filter first:
// counting there tells the test how far the walk has got.
std::atomic<qsizetype> g_found{0};

} // namespace

class TestFolderWalkInput : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_trees;
    QString m_root;
    std::unique_ptr<WindowFixture> m_ui;

    // The controls the tests use, by tab and role.
    ResultBox* foldersResultBox() const { return m_ui->find<ResultBox>("scanFoldersTab", "resultBox"); }
    QPushButton* foldersScanButton() const { return m_ui->find<QPushButton>("scanFoldersTab", "scanButton"); }
    QPushButton* foldersStopButton() const { return m_ui->find<QPushButton>("scanFoldersTab", "stopButton"); }

    // What every run must leave: a strict start of the walk, well short of
    // its end, holding at least what was found before the input was queued,
    // counted by the finish message, and the tab idle again.
    void checkStoppedEarly(qsizetype lines)
    {
        QVERIFY2(lines < kWalk / 2,
                 qPrintable(QStringLiteral("%1 of %2 lines: the run went on").arg(lines).arg(kWalk)));
        QVERIFY2(lines >= kQueueAfter, qPrintable(QString::number(lines)));
        const qsizetype off = firstLineOffTheWalk(foldersResultBox());
        if (off >= 0)
            QFAIL(qPrintable(QStringLiteral("line %1: %2, the walk has %3")
                                 .arg(off)
                                 .arg(foldersResultBox()->line(off), walkLine(off))));
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(lines)});
        QCOMPARE(foldersScanButton()->text(), QStringLiteral("Scan"));
        QVERIFY(foldersScanButton()->isEnabled());
        QVERIFY(!foldersStopButton()->isEnabled());
    }

private slots:
    void initTestCase()
    {
        m_root = m_trees.filePath(QStringLiteral("walk"));
        QVERIFY(QDir().mkpath(m_root));
        const TreeFixture tree(QFile::encodeName(m_root));
        for (int file = 1; file <= kFiles; ++file)
            tree.file(filePath(file), fileText(file));
    }

    void init()
    {
        m_ui = std::make_unique<WindowFixture>();
        m_ui->make();
        g_found = 0;
        // In place of the window's own filter (no words here anyway).
        m_ui->window().setRunFilter(functionFilter([](std::string_view) {
            ++g_found;
            return false;
        }));
        m_ui->window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_ui->window()));
        m_ui->showTab("scanFoldersTab");
        m_ui->find<QLineEdit>("scanFoldersTab", "pathEdit")->setText(m_root);
    }

    void cleanup() { m_ui.reset(); }

    // A Stop click queued while the worker keeps the window busy with finds.
    void queuedStopClickEndsTheWalk()
    {
        QueuedInput input;
        input.postWhen([] { return g_found.load() >= kQueueAfter; }, input.clickOn(foldersStopButton()));
        QTest::mouseClick(foldersScanButton(), Qt::LeftButton);
        QVERIFY(m_ui->waitForRunEnd("scanFoldersTab", 120000));
        input.join();
        QVERIFY(input.posted());
        checkStoppedEarly(foldersResultBox()->count());
    }

    // The close box queued the same way: the run ends, the program's loop
    // ends, and the worker left behind ends on its own.
    void queuedCloseEndsTheWalkAndTheProgram()
    {
        const int threadsBefore = threadsNamedLikeMain();
        QueuedInput input;
        bool runReturned = false;
        QTimer::singleShot(0, &m_ui->window(), [&]() {
            input.postWhen([] { return g_found.load() >= kQueueAfter; }, QueuedInput::closeOf(&m_ui->window()));
            QTest::mouseClick(foldersScanButton(), Qt::LeftButton);
            runReturned = true;
        });
        // A watchdog turns a hang into a failure.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, qApp, []() { QCoreApplication::exit(1); });
        watchdog.start(120000);
        const int status = QCoreApplication::exec();
        input.join();
        QCOMPARE(status, 0);
        QVERIFY(runReturned);
        QVERIFY(input.posted());
        QVERIFY(m_ui->window().stopToken().closing());
        QVERIFY(!m_ui->window().isVisible());
        checkStoppedEarly(foldersResultBox()->count());
        QTRY_COMPARE_WITH_TIMEOUT(threadsNamedLikeMain(), threadsBefore, 10000);
    }
};

QUILLON_GUI_TEST_MAIN(TestFolderWalkInput)
#include "tst_FolderWalkInput.moc"
