// The option "Add to SendTo Menu" and its entry in the user's applications
// folder (made, made again at every start, removed), and what the menu items
// and header icons open: the documents beside the executable, only when they
// exist, and the maker's pages.

#include "app/DesktopOpener.h"
#include "app/widgets/ImageLabel.h"
#include "res/BuildSettings.h"
#include "tests/support/WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>

#include <memory>
#include <stdexcept>

namespace {

// Gives an empty string both for a file that is empty and for one that cannot be opened, so a
// missing entry shows up as a failed comparison in the test, not as an error here.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The Settings tab's "Add to SendTo Menu" box.
QCheckBox* sendToBox(const QWidget& window)
{
    return findControl<QCheckBox>(window, "settingsTab", "sendToCheckBox");
}

// The whole line an entry must hold: for "/opt/q/quillon" it is Exec="/opt/q/quillon" %F. The
// quotes keep a path with spaces in one piece; the path itself goes in unescaped.
QString execLineFor(const QString& executable)
{
    return QStringLiteral("Exec=\"") + executable + QStringLiteral("\" %F");
}

} // namespace

// Tests put settings, entries and documents into the fixture's folder first and call make() after
// that, because the start-up behaviour they check happens while the window is made.
class TestDesktopLinks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_ui;
    // Addresses in the order they were opened, filled by the recorder that init() installs. It
    // stays empty in a test that puts in an opener of its own.
    QList<QUrl> m_opened;

    QString entryPath() const { return m_ui->folder().dataHome() + QStringLiteral("/applications/Quillon.desktop"); }

    // A failed QVERIFY returns from this helper only: the test is marked as failed, but its
    // remaining lines still run. The macro's bare return is also why the helper returns void.
    void writeEntry(const QByteArray& text)
    {
        // Opening a file for writing does not create its folders, so the path is made first.
        // mkpath() also succeeds when the folder is already there.
        QVERIFY(QDir().mkpath(QFileInfo(entryPath()).absolutePath()));
        QFile file(entryPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // Split so that contains() matches whole lines, not parts of them. A missing entry gives a
    // list of one empty string, never an empty list.
    QStringList entryLines() const { return readText(entryPath()).split(QLatin1Char('\n')); }

private slots:
    // Runs before each test function and before each row of a data-driven one, so no row sees the
    // files or the opened addresses of another.
    void init()
    {
        m_ui = std::make_unique<WindowFixture>();
        m_opened.clear();
        // Records the address instead of handing it to the desktop, so no browser or editor starts
        // during the tests.
        setDesktopOpener([this](const QUrl& url) { m_opened.append(url); });
    }

    // Also runs after a failed test. The recorder holds a pointer to this object, so it is taken
    // out here, as is the throwing opener of the last test. Without the reset, init() would build
    // the next fixture while the old one still existed.
    void cleanup()
    {
        setDesktopOpener(nullptr);
        m_ui.reset();
    }

    // ---- SendTo ----

    void checkingMakesTheEntry()
    {
        MainWindow& form = m_ui->make();
        QVERIFY(!QFile::exists(entryPath()));
        // A check box reacts only on its indicator and label, and the default click position is
        // the middle of the widget, which can lie to the right of both. Six pixels from the left
        // edge, at half height, hits the indicator.
        QTest::mouseClick(sendToBox(form), Qt::LeftButton, {}, QPoint(6, sendToBox(form)->height() / 2));
        QVERIFY(sendToBox(form)->isChecked());
        // Read while the window is still open: the option is saved when it is switched, not when
        // the program ends.
        QVERIFY(m_ui->folder().settings().contains("\"SendTo\"=dword:00000001"));
        const QStringList lines = entryLines();
        QVERIFY2(lines.contains(execLineFor(QCoreApplication::applicationFilePath())), qPrintable(lines.join(u'|')));
        // applicationDirPath() has no separator at its end, while the entry's path has one:
        // "/opt/q" must appear as "Path=/opt/q/".
        QVERIFY(lines.contains(QStringLiteral("Path=") + QCoreApplication::applicationDirPath() + QLatin1Char('/')));
        QVERIFY(lines.contains(QStringLiteral("Name=Quillon")));
        QVERIFY(m_ui->messages().messages().isEmpty());
    }

    void checkingReplacesAFileOfThatName()
    {
        writeEntry("not an entry at all");
        MainWindow& form = m_ui->make();
        // setChecked() emits toggled() but not clicked(), so here the option is reached through
        // the change of state, without a mouse.
        sendToBox(form)->setChecked(true);
        // The header has to be the very first text, which rules out an entry appended to the old
        // content.
        QVERIFY(readText(entryPath()).startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY(entryLines().contains(execLineFor(QCoreApplication::applicationFilePath())));
    }

    void uncheckingRemovesTheEntry()
    {
        MainWindow& form = m_ui->make();
        sendToBox(form)->setChecked(true);
        // Without this check the next one would also pass if no entry had ever been made.
        QVERIFY(QFile::exists(entryPath()));
        sendToBox(form)->setChecked(false);
        QVERIFY(!QFile::exists(entryPath()));
        QVERIFY(m_ui->folder().settings().contains("\"SendTo\"=dword:00000000"));
        // Already gone when the option is switched off: nothing more happens.
        sendToBox(form)->setChecked(true);
        // remove() returns true only if it deleted a file, so this also shows that the entry had
        // been made a second time.
        QVERIFY(QFile::remove(entryPath()));
        sendToBox(form)->setChecked(false);
        QVERIFY(!QFile::exists(entryPath()));
        QVERIFY(m_ui->folder().settings().contains("\"SendTo\"=dword:00000000"));
        QVERIFY(m_ui->messages().messages().isEmpty());
        // The rest of the applications folder is left alone.
        QVERIFY(QDir(QFileInfo(entryPath()).absolutePath()).exists());
    }

    // The entry follows the executable: an entry left by the program at its
    // old place is made anew for the running one at start.
    void madeAgainAtStartWhileTheOptionIsOn()
    {
        m_ui->folder().setSettings(settingsWith("\"SendTo\"=dword:00000001\r\n"));
        writeEntry(
            "[Desktop Entry]\nType=Application\nName=Quillon\nExec=\"/old/place/quillon\" %f\nPath=/old/place/\n");
        MainWindow& form = m_ui->make();
        QVERIFY(sendToBox(form)->isChecked());
        const QStringList lines = entryLines();
        QVERIFY(!lines.contains(execLineFor(QStringLiteral("/old/place/quillon"))));
        QVERIFY2(lines.contains(execLineFor(QCoreApplication::applicationFilePath())), qPrintable(lines.join(u'|')));
        QVERIFY(lines.contains(QStringLiteral("Path=") + QCoreApplication::applicationDirPath() + QLatin1Char('/')));
    }

    void madeAtStartWhenMissing()
    {
        m_ui->folder().setSettings(settingsWith("\"SendTo\"=dword:00000001\r\n"));
        // The window itself is not needed: making it is enough to write the entry, with no click
        // on the box.
        m_ui->make();
        QVERIFY(entryLines().contains(execLineFor(QCoreApplication::applicationFilePath())));
    }

    // Start-up changes nothing while the option is off: the entry is only
    // removed when the user switches the option off.
    void startWithTheOptionOffLeavesAnEntry()
    {
        m_ui->folder().setSettings(settingsWith("\"SendTo\"=dword:00000000\r\n"));
        writeEntry("[Desktop Entry]\nName=Quillon\n");
        MainWindow& form = m_ui->make();
        QVERIFY(!sendToBox(form)->isChecked());
        // Compares the full text. The seeded entry has no Exec or Path line, so making it anew
        // would show as a difference.
        QCOMPARE(readText(entryPath()), QStringLiteral("[Desktop Entry]\nName=Quillon\n"));
    }

    // A data folder that cannot hold the entry: the option is still saved,
    // and nothing is reported.
    void folderThatCannotBeMadeIsNotReported()
    {
        // The data folder must exist before the blocking file can be created in it.
        QVERIFY(QDir().mkpath(m_ui->folder().dataHome()));
        QFile blocker(m_ui->folder().dataHome() + QStringLiteral("/applications"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder belongs
        blocker.close();
        MainWindow& form = m_ui->make();
        // On and then off, so that both making and removing the entry run against the blocked
        // folder.
        sendToBox(form)->setChecked(true);
        sendToBox(form)->setChecked(false);
        QVERIFY(m_ui->folder().settings().contains("\"SendTo\"=dword:00000000"));
        QVERIFY(m_ui->messages().messages().isEmpty());
        // The blocking file must still be a file: it was neither deleted nor replaced by a folder.
        QVERIFY(QFileInfo(blocker.fileName()).isFile());
    }

    // ---- Documents ----

    void documentsOpenOnlyWhenTheyExist_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("present"); // "file", "folder" or "none"
        // Two actions with three states each give six rows, such as "openEulaAction, folder".
        // std::pair turns the literals into plain pointers, so both pairs have one type although
        // their texts differ in length.
        for (const auto& [action, document] :
             {std::pair{"openChangelogAction", "Changelog.txt"}, std::pair{"openEulaAction", "Eula.txt"}}) {
            for (const char* present : {"file", "folder", "none"}) {
                const QByteArray name = QByteArray(action) + ", " + present;
                QTest::newRow(name.constData())
                    << QString::fromLatin1(action) << QString::fromLatin1(document) << QString::fromLatin1(present);
            }
        }
    }

    void documentsOpenOnlyWhenTheyExist()
    {
        QFETCH(QString, action);
        QFETCH(QString, document);
        QFETCH(QString, present);
        // "none" creates nothing. A folder with the document's name counts as no document, so its
        // row expects the same as "none".
        if (present == QStringLiteral("file"))
            m_ui->folder().writeFile(document, "text\n");
        else if (present == QStringLiteral("folder"))
            QVERIFY(QDir(m_ui->folder().folder()).mkdir(document));
        MainWindow& form = m_ui->make();
        findControl<QAction>(form, nullptr, qPrintable(action))->trigger();
        if (present == QStringLiteral("file"))
            QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(m_ui->folder().path(document))});
        else
            QVERIFY(m_opened.isEmpty());
        // A document that is not there is passed over in silence, without a message.
        QVERIFY(m_ui->messages().messages().isEmpty());
    }

    // ---- Web pages ----

    void webPages()
    {
        MainWindow& form = m_ui->make();
        // The simulated clicks need icons that are visible and laid out, so the window is shown
        // and waited for first.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        findControl<QAction>(form, nullptr, "homepageAction")->trigger();
        QTest::mouseClick(findControl<ImageLabel>(form, nullptr, "homepageLink"), Qt::LeftButton);
        QTest::mouseClick(findControl<ImageLabel>(form, nullptr, "facebookLink"), Qt::LeftButton);
        QTest::mouseClick(findControl<ImageLabel>(form, nullptr, "twitterLink"), Qt::LeftButton);
        const QUrl home(QStringLiteral(QUILLON_HOMEPAGE_URL));
        // Four openings in the order of the clicks, the home page twice: once from the menu, once
        // from the icon. The extra parentheses keep the commas in the braces from splitting the
        // macro's arguments.
        QCOMPARE(m_opened, (QList<QUrl>{home, home, QUrl(QStringLiteral(QUILLON_FACEBOOK_URL)),
                                        QUrl(QStringLiteral(QUILLON_TWITTER_URL))}));
        // The designed forms of the addresses: HTTPS; the home page with the
        // path "/", the Facebook page with its path ending in "/".
        for (const QUrl& url : m_opened)
            QCOMPARE(url.scheme(), QStringLiteral("https"));
        // An address that ends right after the host has an empty path in QUrl, so this demands the
        // written slash. Index 2 below is the Facebook page.
        QCOMPARE(m_opened[0].path(), QStringLiteral("/"));
        QVERIFY(m_opened[2].path().endsWith(QLatin1Char('/')));
        // The header icons name themselves.
        QCOMPARE(findControl<ImageLabel>(form, nullptr, "twitterLink")->toolTip(), QStringLiteral("Twitter"));
        QCOMPARE(findControl<ImageLabel>(form, nullptr, "facebookLink")->toolTip(), QStringLiteral("Facebook"));
        QCOMPARE(findControl<ImageLabel>(form, nullptr, "homepageLink")->toolTip(), QStringLiteral("Homepage"));
    }

    void anOpenerThatFailsIsNotReported()
    {
        // An exception that came out of trigger() would end the test function, so reaching the
        // last check shows that it was caught on the way.
        setDesktopOpener([](const QUrl&) { throw std::runtime_error("no browser"); });
        // The document has to exist, or its action would never get as far as the opener that
        // throws.
        m_ui->folder().writeFile(QStringLiteral("Changelog.txt"), "text\n");
        MainWindow& form = m_ui->make();
        findControl<QAction>(form, nullptr, "homepageAction")->trigger();
        findControl<QAction>(form, nullptr, "openChangelogAction")->trigger();
        QVERIFY(m_ui->messages().messages().isEmpty());
    }
};

QUILLON_GUI_TEST_MAIN(TestDesktopLinks)
#include "tst_DesktopLinks.moc"
