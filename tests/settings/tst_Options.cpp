// The table of stored options: every option reads its default from a file
// without it, reads what a settings file of any earlier version holds under
// its value name, and writes under that same name, so the names and the
// defaults of Quillon.reg stay as they have always been.

#include "core/util/AppDir.h"
#include "settings/Options.h"
#include "tests/support/SettingsFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

const QByteArray kHead =
    "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon]\r\n";

QByteArray KeyWith(const QByteArray& lines)
{
    return kHead + lines;
}

QByteArray DwordLine(const char* name, int number)
{
    return '"' + QByteArray(name) + "\"=dword:" + QByteArray::number(quint32(number), 16).rightJustified(8, '0')
           + "\r\n";
}

// One option of the table, seen through what the program does with it.
struct Entry
{
    std::function<int()> read;            // ReadOption, the default as the program passes it
    std::function<void(int value)> write; // WriteOption
};

Entry Of(const BoolOption& option)
{
    return {[option] { return int(ReadOption(option)); }, [option](int value) { WriteOption(option, value != 0); }};
}

Entry Of(const IntOption& option)
{
    return {[option] { return ReadOption(option); }, [option](int value) { WriteOption(option, value); }};
}

// A window size: nothing stored keeps the current size, here 640.
Entry Of(const SizeValue& value)
{
    return {[value] { return ReadOption(value, 640); }, [value](int number) { WriteOption(value, number); }};
}

} // namespace

Q_DECLARE_METATYPE(Entry)

class TestOptions : public QObject
{
    Q_OBJECT

private:
    SettingsFolder* m_folder = nullptr;

    QString FilePath() const { return m_folder->FilePath(); }
    void WriteFile(const QByteArray& bytes) { QVERIFY(m_folder->Write(bytes)); }
    QByteArray ReadFile() const { return m_folder->Read(); }

private slots:
    void init()
    {
        m_folder = new SettingsFolder;
        QVERIFY(m_folder->IsValid());
    }

    void cleanup()
    {
        delete m_folder;
        m_folder = nullptr;
    }

    void storedOptions_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QByteArray>("storedName"); // as settings files have always spelt it
        QTest::addColumn<int>("defaultValue");
        QTest::addColumn<int>("other"); // a value that is not the default

        QTest::newRow("recursive") << Of(kRecursiveOption) << QByteArray("RecursiveScanFolders") << 1 << 0;
        QTest::newRow("SendTo") << Of(kSendToOption) << QByteArray("SendTo") << 0 << 1;
        QTest::newRow("filter") << Of(kFilterOption) << QByteArray("ExcludeIPs") << 1 << 0;
        QTest::newRow("update check") << Of(kUpdateCheckOption) << QByteArray("NotifyMeOnNewVersions") << 1 << 0;
        QTest::newRow("finish message") << Of(kFinishMessageOption) << QByteArray("AlwaysShowMessageOnceScanFinished")
                                        << 1 << 0;
        QTest::newRow("skip big files") << Of(kSkipBigOption) << QByteArray("SkipFilesBiggerThan") << 1 << 0;
        QTest::newRow("skip system files") << Of(kSkipSystemOption) << QByteArray("SkipSystemFiles") << 1 << 0;
        QTest::newRow("skip hidden files") << Of(kSkipHiddenOption) << QByteArray("SkipHiddenFiles") << 1 << 0;
        QTest::newRow("size limit") << Of(kSizeLimitOption) << QByteArray("MBsValue") << 50 << 120;
        QTest::newRow("window maximized") << Of(kWindowMaximizedOption) << QByteArray("Form1_Max") << 0 << 1;
        QTest::newRow("window width") << Of(kWindowWidthValue) << QByteArray("Form1_X") << 640 << 300;
        QTest::newRow("window height") << Of(kWindowHeightValue) << QByteArray("Form1_Y") << 640 << 200;
    }

    void storedOptions()
    {
        QFETCH(Entry, entry);
        QFETCH(QByteArray, storedName);
        QFETCH(int, defaultValue);
        QFETCH(int, other);

        // Nothing stored: the default (the control's designed state).
        QCOMPARE(entry.read(), defaultValue);

        // A file of an earlier version, holding this value among others of other names.
        const QByteArray earlier = KeyWith("\"Unrelated\"=dword:00000007\r\n" + DwordLine(storedName, other));
        WriteFile(earlier);
        QCOMPARE(entry.read(), other);

        // Written under the same name, in place.
        entry.write(defaultValue);
        QCOMPARE(ReadFile(), KeyWith("\"Unrelated\"=dword:00000007\r\n" + DwordLine(storedName, defaultValue)));
        QCOMPARE(entry.read(), defaultValue);
    }
};

QTEST_GUILESS_MAIN(TestOptions)
#include "tst_Options.moc"
