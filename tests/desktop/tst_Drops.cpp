// Files and folders dropped on the main window, sent as the real drag and
// drop events: the path box of the page in front, the pages that take
// nothing, several items, names that do not exist, a path longer than 254
// characters, drags that are no file drops, and a drop during a scan.

#include "app/widgets/ResultBox.h"
#include "tests/support/WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

struct DropOutcome
{
    bool enterAccepted;
    bool dropAccepted;
    Qt::DropAction action;
};

// Sends a drag of data over target and drops it there, as the toolkit does
// for a drag from a file manager.
DropOutcome dragAndDrop(QWidget* target, const QMimeData& data,
                        Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                        Qt::DropAction proposed = Qt::CopyAction)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), possible, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(proposed);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), possible, &data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(proposed);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, possible, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(proposed);
    QApplication::sendEvent(target, &drop);
    return {enter.isAccepted(), drop.isAccepted(), drop.dropAction()};
}

std::unique_ptr<QMimeData> files(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

const QString kFilePathBefore = QStringLiteral("file path before");
const QString kFolderPathBefore = QStringLiteral("folder path before");
const QString kListPathBefore = QStringLiteral("list path before");

} // namespace

class TestDrops : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_ui;

    // The controls the tests use, by tab and role.
    QLineEdit* filePathEdit() const { return m_ui->find<QLineEdit>("scanFileTab", "pathEdit"); }
    ResultBox* fileResultBox() const { return m_ui->find<ResultBox>("scanFileTab", "resultBox"); }
    QPushButton* fileScanButton() const { return m_ui->find<QPushButton>("scanFileTab", "scanButton"); }
    QLineEdit* foldersPathEdit() const { return m_ui->find<QLineEdit>("scanFoldersTab", "pathEdit"); }
    QTabWidget* tabs() const { return m_ui->find<QTabWidget>(nullptr, "tabs"); }
    QPlainTextEdit* textBox() const { return m_ui->find<QPlainTextEdit>("scanTextTab", "textBox"); }
    QLineEdit* urlsPathEdit() const { return m_ui->find<QLineEdit>("scanUrlsTab", "pathEdit"); }

    QTemporaryDir m_files;
    QString m_longFolder;

    // A name in the fixture folder; "" for the folder itself.
    QString path(const QString& name) const { return name.isEmpty() ? m_files.path() : m_files.filePath(name); }

    void write(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QStringList editTexts() const { return {filePathEdit()->text(), foldersPathEdit()->text(), urlsPathEdit()->text()}; }

private slots:
    void initTestCase()
    {
        write(path(QStringLiteral("a.txt")), "1.1.1.1\n");
        write(path(QStringLiteral("b.log")), "2.2.2.2\n");
        write(path(QStringLiteral("urls.txt")), "http://127.0.0.1:9/\n");
        QVERIFY(QDir(m_files.path()).mkpath(QStringLiteral("sub folder")));
        write(path(QStringLiteral("sub folder/c #1 %20 \u00e9.txt")), "3.3.3.3\n");
        // Each name stays well under the 255 a name may have; the whole path does not.
        m_longFolder = m_files.path();
        while (m_longFolder.size() <= 300)
            m_longFolder += QLatin1Char('/') + QString(70, QLatin1Char('n'));
        QVERIFY(QDir().mkpath(m_longFolder));
        write(m_longFolder + QStringLiteral("/long.txt"), "4.4.4.4\n");
        QVERIFY(m_longFolder.size() + 9 > 254);
    }

    void init()
    {
        m_ui = std::make_unique<WindowFixture>();
        QVERIFY(m_ui->show());
        filePathEdit()->setText(kFilePathBefore);
        foldersPathEdit()->setText(kFolderPathBefore);
        urlsPathEdit()->setText(kListPathBefore);
    }

    void cleanup() { m_ui.reset(); }

    void dropFillsThePathOfThePageInFront_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("names"); // in the fixture folder; "<long>" for the long folder
        QTest::addColumn<QStringList>(
            "edits"); // the path boxes of Scan File, Scan Folders, Scan URLs afterwards; "=" unchanged

        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        const QString keep = s("=");
        const auto row = [&](const char* name, int page, const QStringList& names, const QStringList& edits) {
            QTest::newRow(name) << page << names << edits;
        };
        row("file on Scan File", 0, {s("a.txt")}, {s("a.txt"), keep, keep});
        row("file on Scan URLs", 3, {s("urls.txt")}, {keep, keep, s("urls.txt")});
        row("file on Scan Folders gives its folder", 1, {s("sub folder/c #1 %20 \u00e9.txt")},
            {keep, s("sub folder/"), keep});
        row("folder on Scan Folders", 1, {s("sub folder")}, {keep, s("sub folder"), keep});
        row("folder on Scan File", 0, {s("sub folder")}, {keep, keep, keep});
        row("folder on Scan URLs", 3, {s("sub folder")}, {keep, keep, keep});
        row("three files on Scan File: the last", 0, {s("a.txt"), s("b.log"), s("urls.txt")},
            {s("urls.txt"), keep, keep});
        row("files, then a folder and a missing name", 0, {s("a.txt"), s("b.log"), s("sub folder"), s("gone.txt")},
            {s("b.log"), keep, keep});
        row("file, then a folder on Scan Folders", 1, {s("sub folder/c #1 %20 \u00e9.txt"), s("")},
            {keep, s(""), keep});
        row("missing names on Scan File", 0, {s("gone.txt"), s("gone too")}, {keep, keep, keep});
        row("missing names on Scan Folders", 1, {s("gone.txt"), s("gone too")}, {keep, keep, keep});
        row("files and folders on Scan Text", 2, {s("a.txt"), s("sub folder")}, {keep, keep, keep});
        row("files and folders on Settings", 4, {s("a.txt"), s("sub folder")}, {keep, keep, keep});
        row("files and folders on Filters", 5, {s("a.txt"), s("sub folder")}, {keep, keep, keep});
        row("long path on Scan File", 0, {s("<long>/long.txt")}, {s("<long>/long.txt"), keep, keep});
        row("long path on Scan URLs", 3, {s("<long>/long.txt")}, {keep, keep, s("<long>/long.txt")});
        row("long file path on Scan Folders", 1, {s("<long>/long.txt")}, {keep, s("<long>/"), keep});
        row("long folder path on Scan Folders", 1, {s("<long>")}, {keep, s("<long>"), keep});
    }

    void dropFillsThePathOfThePageInFront()
    {
        QFETCH(int, page);
        QFETCH(QStringList, names);
        QFETCH(QStringList, edits);
        const auto resolve = [this](const QString& name) -> QString {
            if (name.startsWith(QStringLiteral("<long>")))
                return m_longFolder + name.mid(6);
            return name.isEmpty() ? m_files.path() : path(name);
        };
        QStringList paths;
        for (const QString& name : names)
            paths.append(resolve(name));
        const QStringList before = editTexts();
        QStringList expected;
        for (int i = 0; i < 3; ++i)
            expected.append(edits[i] == QStringLiteral("=") ? before[i] : resolve(edits[i]));

        tabs()->setCurrentIndex(page);
        const auto data = files(paths);
        const DropOutcome outcome = dragAndDrop(tabs()->currentWidget(), *data);
        // Every file drop is taken, on every page, as a copy.
        QVERIFY(outcome.enterAccepted);
        QVERIFY(outcome.dropAccepted);
        QCOMPARE(outcome.action, Qt::CopyAction);
        QCOMPARE(editTexts(), expected);
        // A drop never changes the page or starts a scan.
        QCOMPARE(tabs()->currentIndex(), page);
        QCOMPARE(fileResultBox()->count() + m_ui->find<ResultBox>("scanFoldersTab", "resultBox")->count()
                     + m_ui->find<ResultBox>("scanUrlsTab", "resultBox")->count(),
                 0);
        QVERIFY(fileScanButton()->isEnabled() && m_ui->find<QPushButton>("scanFoldersTab", "scanButton")->isEnabled()
                && m_ui->find<QPushButton>("scanUrlsTab", "scanButton")->isEnabled());
        QVERIFY(m_ui->messages().messages().isEmpty());
    }

    // Wherever it lands on the window, even on a text box of its own, the
    // drop goes to the path box of the page in front.
    void dropOnAnyControlOfTheWindow_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("tab");    // empty: the window's own parts
        QTest::addColumn<QString>("target"); // empty: the window itself
        const QString fileTab = QStringLiteral("scanFileTab");
        QTest::newRow("on the path box itself") << 0 << fileTab << QStringLiteral("pathEdit");
        QTest::newRow("on the result box") << 0 << fileTab << QStringLiteral("resultBox");
        QTest::newRow("on the header") << 0 << QString() << QStringLiteral("header");
        QTest::newRow("on the Scan button") << 0 << fileTab << QStringLiteral("scanButton");
        QTest::newRow("on the window") << 0 << QString() << QString();
    }

    void dropOnAnyControlOfTheWindow()
    {
        QFETCH(int, page);
        QFETCH(QString, tab);
        QFETCH(QString, target);
        // Registered for drops: the toolkit routes a drop over any control
        // that takes none itself (a label, a button) to the window.
        QVERIFY(m_ui->window().acceptDrops());
        tabs()->setCurrentIndex(page);
        QWidget* widget = target.isEmpty()
                              ? &m_ui->window()
                              : m_ui->find<QWidget>(tab.isEmpty() ? nullptr : qPrintable(tab), qPrintable(target));
        const auto data = files({path(QStringLiteral("a.txt"))});
        QVERIFY(dragAndDrop(widget, *data).dropAccepted);
        QCOMPARE(filePathEdit()->text(), path(QStringLiteral("a.txt")));
    }

    void dropOnTheScanTextBoxLeavesItsText()
    {
        m_ui->showTab("scanTextTab");
        textBox()->setPlainText(QStringLiteral("typed 9.9.9.9"));
        const auto data = files({path(QStringLiteral("a.txt"))});
        QVERIFY(dragAndDrop(textBox()->viewport(), *data).dropAccepted);
        QCOMPARE(textBox()->toPlainText(), QStringLiteral("typed 9.9.9.9"));
        QCOMPARE(editTexts(), (QStringList{kFilePathBefore, kFolderPathBefore, kListPathBefore}));
    }

    // The program only reads the names: a drag that may move the files is
    // taken as a copy, so the file manager never deletes what was dropped.
    void neverTakenAsAMove_data()
    {
        QTest::addColumn<int>("possible");
        QTest::addColumn<int>("proposed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("action");
        QTest::newRow("move proposed, copy possible")
            << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::MoveAction) << true << int(Qt::CopyAction);
        QTest::newRow("link only") << int(Qt::LinkAction) << int(Qt::LinkAction) << true << int(Qt::LinkAction);
        QTest::newRow("move only") << int(Qt::MoveAction) << int(Qt::MoveAction) << false << -1;
    }

    void neverTakenAsAMove()
    {
        QFETCH(int, possible);
        QFETCH(int, proposed);
        QFETCH(bool, accepted);
        QFETCH(int, action);
        const auto data = files({path(QStringLiteral("a.txt"))});
        const DropOutcome outcome =
            dragAndDrop(filePathEdit(), *data, Qt::DropActions(possible), Qt::DropAction(proposed));
        QCOMPARE(outcome.dropAccepted, accepted);
        QCOMPARE(outcome.enterAccepted, accepted);
        if (accepted)
            QCOMPARE(int(outcome.action), action);
        // A move-only drop is refused as a whole: the path box does not take it as text either.
        QCOMPARE(filePathEdit()->text(), accepted ? path(QStringLiteral("a.txt")) : kFilePathBefore);
    }

    // Drags without local files are none of the hook's business: text still
    // drops into a text box, and a web address fills no path.
    void dragsWithoutLocalFilesPassOn()
    {
        QMimeData text;
        text.setText(QStringLiteral("5.6.7.8"));
        filePathEdit()->clear();
        QVERIFY(dragAndDrop(filePathEdit(), text).dropAccepted);
        QCOMPARE(filePathEdit()->text(), QStringLiteral("5.6.7.8"));

        QMimeData web;
        web.setUrls({QUrl(QStringLiteral("http://127.0.0.1/a.txt"))});
        const DropOutcome outcome = dragAndDrop(tabs()->currentWidget(), web);
        QVERIFY(!outcome.dropAccepted);
        QCOMPARE(filePathEdit()->text(), QStringLiteral("5.6.7.8"));
    }

    // Local files beside web addresses: the files count, in their order.
    void webAddressesAmongFilesAreLeftOut()
    {
        QMimeData data;
        data.setUrls(
            {QUrl::fromLocalFile(path(QStringLiteral("a.txt"))), QUrl(QStringLiteral("http://127.0.0.1/b.txt"))});
        QVERIFY(dragAndDrop(filePathEdit(), data).dropAccepted);
        QCOMPARE(filePathEdit()->text(), path(QStringLiteral("a.txt")));
    }

    // Drops on another window of the program are not the main window's.
    void dropOnAnotherWindowIsNotTaken()
    {
        QWidget other;
        other.setAcceptDrops(true);
        auto* edit = new QLineEdit(&other);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        const auto data = files({path(QStringLiteral("a.txt"))});
        QVERIFY(!dragAndDrop(edit, *data).dropAccepted);
        QCOMPARE(editTexts(), (QStringList{kFilePathBefore, kFolderPathBefore, kListPathBefore}));
    }

    // A drop during a run is taken at once: the path box changes, and the
    // run keeps the path it started with.
    void dropDuringAScan()
    {
        QByteArray content;
        const int total = 60000;
        for (int i = 0; i < total; ++i)
            content += "host 10." + QByteArray::number(i / 65536) + '.' + QByteArray::number(i / 256 % 256) + '.'
                       + QByteArray::number(i % 256) + "\r\n";
        const QString scanned = m_ui->folder().path(QStringLiteral("big.txt"));
        m_ui->folder().writeFile(QStringLiteral("big.txt"), content);
        filePathEdit()->setText(scanned);

        bool runningAtDrop = false;
        QString pathAtDrop;
        const auto data = files({path(QStringLiteral("b.log"))});
        QTimer::singleShot(0, &m_ui->window(), [&]() {
            runningAtDrop = m_ui->find<QPushButton>("scanFileTab", "stopButton")->isEnabled();
            dragAndDrop(tabs()->currentWidget(), *data);
            pathAtDrop = filePathEdit()->text();
        });
        QTest::mouseClick(fileScanButton(), Qt::LeftButton);
        QVERIFY(m_ui->waitForRunEnd("scanFileTab"));
        QVERIFY(runningAtDrop);
        QCOMPARE(pathAtDrop, path(QStringLiteral("b.log")));
        QCOMPARE(fileResultBox()->count(), total);
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(total)});
        QCOMPARE(filePathEdit()->text(), path(QStringLiteral("b.log")));
    }
};

QUILLON_GUI_TEST_MAIN(TestDrops)
#include "tst_Drops.moc"
