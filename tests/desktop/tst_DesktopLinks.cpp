// The option "Add to SendTo Menu" and its entry in the user's applications
// folder (made, made again at every start, removed), and what the menu items
// and header icons open: the documents beside the executable, only when they
// exist, and the maker's pages.

#include "res/BuildSettings.h"
#include "app/DesktopOpener.h"
#include "tests/support/GuiTestSupport.h"
#include "app/widgets/PictureBox.h"
#include "app/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>

#include <memory>
#include <stdexcept>

namespace {

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString ExecLineFor(const QString& executable)
{
    return QStringLiteral("Exec=\"") + executable + QStringLiteral("\" %F");
}

} // namespace

class TestDesktopLinks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    QList<QUrl> m_opened;

    QString EntryPath() const { return m_folder->DataHome() + QStringLiteral("/applications/Quillon.desktop"); }

    void WriteEntry(const QByteArray& text)
    {
        QVERIFY(QDir().mkpath(QFileInfo(EntryPath()).absolutePath()));
        QFile file(EntryPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QStringList EntryLines() const { return ReadText(EntryPath()).split(QLatin1Char('\n')); }

private slots:
    void init()
    {
        AppClosing = false;
        m_folder = std::make_unique<ProgramFolder>();
        m_messages = std::make_unique<MessageRecorder>();
        m_opened.clear();
        SetDesktopOpener([this](const QUrl& url) { m_opened.append(url); });
    }

    void cleanup()
    {
        SetDesktopOpener(nullptr);
        m_messages.reset();
        m_folder.reset();
    }

    // ---- SendTo ----

    void checkingMakesTheEntry()
    {
        MainWindow form({});
        QVERIFY(!QFile::exists(EntryPath()));
        QTest::mouseClick(form.CheckBox2, Qt::LeftButton, {}, QPoint(6, form.CheckBox2->height() / 2));
        QVERIFY(form.CheckBox2->isChecked());
        QVERIFY(m_folder->Settings().contains("\"SendTo\"=dword:00000001"));
        const QStringList lines = EntryLines();
        QVERIFY2(lines.contains(ExecLineFor(QCoreApplication::applicationFilePath())), qPrintable(lines.join(u'|')));
        QVERIFY(lines.contains(QStringLiteral("Path=") + QCoreApplication::applicationDirPath() + QLatin1Char('/')));
        QVERIFY(lines.contains(QStringLiteral("Name=Quillon")));
        QVERIFY(m_messages->Messages().isEmpty());
    }

    void checkingReplacesAFileOfThatName()
    {
        WriteEntry("not an entry at all");
        MainWindow form({});
        form.CheckBox2->setChecked(true);
        QVERIFY(ReadText(EntryPath()).startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY(EntryLines().contains(ExecLineFor(QCoreApplication::applicationFilePath())));
    }

    void uncheckingRemovesTheEntry()
    {
        MainWindow form({});
        form.CheckBox2->setChecked(true);
        QVERIFY(QFile::exists(EntryPath()));
        form.CheckBox2->setChecked(false);
        QVERIFY(!QFile::exists(EntryPath()));
        QVERIFY(m_folder->Settings().contains("\"SendTo\"=dword:00000000"));
        // Already gone when the option is switched off: nothing more happens.
        form.CheckBox2->setChecked(true);
        QVERIFY(QFile::remove(EntryPath()));
        form.CheckBox2->setChecked(false);
        QVERIFY(!QFile::exists(EntryPath()));
        QVERIFY(m_folder->Settings().contains("\"SendTo\"=dword:00000000"));
        QVERIFY(m_messages->Messages().isEmpty());
        // The rest of the applications folder is left alone.
        QVERIFY(QDir(QFileInfo(EntryPath()).absolutePath()).exists());
    }

    // The entry follows the executable: an entry left by the program at its
    // old place is made anew for the running one at start.
    void madeAgainAtStartWhileTheOptionIsOn()
    {
        m_folder->SetSettings(SettingsWith("\"SendTo\"=dword:00000001\r\n"));
        WriteEntry("[Desktop Entry]\nType=Application\nName=Quillon\nExec=\"/old/place/quillon\" %f\nPath=/old/place/\n");
        MainWindow form({});
        QVERIFY(form.CheckBox2->isChecked());
        const QStringList lines = EntryLines();
        QVERIFY(!lines.contains(ExecLineFor(QStringLiteral("/old/place/quillon"))));
        QVERIFY2(lines.contains(ExecLineFor(QCoreApplication::applicationFilePath())), qPrintable(lines.join(u'|')));
        QVERIFY(lines.contains(QStringLiteral("Path=") + QCoreApplication::applicationDirPath() + QLatin1Char('/')));
    }

    void madeAtStartWhenMissing()
    {
        m_folder->SetSettings(SettingsWith("\"SendTo\"=dword:00000001\r\n"));
        MainWindow form({});
        QVERIFY(EntryLines().contains(ExecLineFor(QCoreApplication::applicationFilePath())));
    }

    // Start-up changes nothing while the option is off: the entry is only
    // removed when the user switches the option off.
    void startWithTheOptionOffLeavesAnEntry()
    {
        m_folder->SetSettings(SettingsWith("\"SendTo\"=dword:00000000\r\n"));
        WriteEntry("[Desktop Entry]\nName=Quillon\n");
        MainWindow form({});
        QVERIFY(!form.CheckBox2->isChecked());
        QCOMPARE(ReadText(EntryPath()), QStringLiteral("[Desktop Entry]\nName=Quillon\n"));
    }

    // A data folder that cannot hold the entry: the option is still saved,
    // and nothing is reported.
    void folderThatCannotBeMadeIsNotReported()
    {
        QVERIFY(QDir().mkpath(m_folder->DataHome()));
        QFile blocker(m_folder->DataHome() + QStringLiteral("/applications"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder belongs
        blocker.close();
        MainWindow form({});
        form.CheckBox2->setChecked(true);
        form.CheckBox2->setChecked(false);
        QVERIFY(m_folder->Settings().contains("\"SendTo\"=dword:00000000"));
        QVERIFY(m_messages->Messages().isEmpty());
        QVERIFY(QFileInfo(blocker.fileName()).isFile());
    }

    // ---- Documents ----

    void documentsOpenOnlyWhenTheyExist_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("present"); // "file", "folder" or "none"
        for (const auto& [action, document] : {std::pair{"OpenChangelog1", "Changelog.txt"}, std::pair{"OpenEula1", "Eula.txt"}}) {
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
        if (present == QStringLiteral("file"))
            m_folder->WriteFile(document, "text\n");
        else if (present == QStringLiteral("folder"))
            QVERIFY(QDir(m_folder->Folder()).mkdir(document));
        MainWindow form({});
        form.findChild<QAction*>(action)->trigger();
        if (present == QStringLiteral("file"))
            QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(m_folder->Path(document))});
        else
            QVERIFY(m_opened.isEmpty());
        QVERIFY(m_messages->Messages().isEmpty());
    }

    // ---- Web pages ----

    void webPages()
    {
        MainWindow form({});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Homepage1->trigger();
        QTest::mouseClick(form.Image3, Qt::LeftButton);
        QTest::mouseClick(form.Image2, Qt::LeftButton);
        QTest::mouseClick(form.Image1, Qt::LeftButton);
        const QUrl home(QStringLiteral(QUILLON_HOMEPAGE_URL));
        QCOMPARE(m_opened, (QList<QUrl>{home, home, QUrl(QStringLiteral(QUILLON_FACEBOOK_URL)),
                                        QUrl(QStringLiteral(QUILLON_TWITTER_URL))}));
        // The designed forms of the addresses: HTTPS; the home page with the
        // path "/", the Facebook page with its path ending in "/".
        for (const QUrl& url : m_opened)
            QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(m_opened[0].path(), QStringLiteral("/"));
        QVERIFY(m_opened[2].path().endsWith(QLatin1Char('/')));
        // The header icons name themselves.
        QCOMPARE(form.Image1->toolTip(), QStringLiteral("Twitter"));
        QCOMPARE(form.Image2->toolTip(), QStringLiteral("Facebook"));
        QCOMPARE(form.Image3->toolTip(), QStringLiteral("Homepage"));
    }

    void anOpenerThatFailsIsNotReported()
    {
        SetDesktopOpener([](const QUrl&) { throw std::runtime_error("no browser"); });
        m_folder->WriteFile(QStringLiteral("Changelog.txt"), "text\n");
        MainWindow form({});
        form.Homepage1->trigger();
        form.OpenChangelog1->trigger();
        QVERIFY(m_messages->Messages().isEmpty());
    }
};

QUILLON_GUI_TEST_MAIN(TestDesktopLinks)
#include "tst_DesktopLinks.moc"
