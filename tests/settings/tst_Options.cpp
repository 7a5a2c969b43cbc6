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

QByteArray keyWith(const QByteArray& lines)
{
    return kHead + lines;
}

QByteArray dwordLine(const char* name, int number)
{
    return '"' + QByteArray(name) + "\"=dword:" + QByteArray::number(quint32(number), 16).rightJustified(8, '0')
           + "\r\n";
}

// One option of the table, seen through what the program does with it.
struct Entry
{
    std::function<int()> read;            // readOption, the default as the program passes it
    std::function<void(int value)> write; // writeOption
};

Entry of(const BoolOption& option)
{
    return {[option] { return int(readOption(option)); }, [option](int value) { writeOption(option, value != 0); }};
}

Entry of(const IntOption& option)
{
    return {[option] { return readOption(option); }, [option](int value) { writeOption(option, value); }};
}

// A window size: nothing stored keeps the current size, here 640.
Entry of(const SizeValue& value)
{
    return {[value] { return readOption(value, 640); }, [value](int number) { writeOption(value, number); }};
}

} // namespace

Q_DECLARE_METATYPE(Entry)

class TestOptions : public QObject
{
    Q_OBJECT

private:
    SettingsFolder* m_folder = nullptr;

    QString filePath() const { return m_folder->filePath(); }
    void writeFile(const QByteArray& bytes) { QVERIFY(m_folder->write(bytes)); }
    QByteArray readFile() const { return m_folder->read(); }

private slots:
    void init()
    {
        m_folder = new SettingsFolder;
        QVERIFY(m_folder->isValid());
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

        QTest::newRow("recursive") << of(kRecursiveOption) << QByteArray("RecursiveScanFolders") << 1 << 0;
        QTest::newRow("SendTo") << of(kSendToOption) << QByteArray("SendTo") << 0 << 1;
        QTest::newRow("filter") << of(kFilterOption) << QByteArray("ExcludeIPs") << 1 << 0;
        QTest::newRow("update check") << of(kUpdateCheckOption) << QByteArray("NotifyMeOnNewVersions") << 1 << 0;
        QTest::newRow("finish message") << of(kFinishMessageOption) << QByteArray("AlwaysShowMessageOnceScanFinished")
                                        << 1 << 0;
        QTest::newRow("skip big files") << of(kSkipBigOption) << QByteArray("SkipFilesBiggerThan") << 1 << 0;
        QTest::newRow("skip system files") << of(kSkipSystemOption) << QByteArray("SkipSystemFiles") << 1 << 0;
        QTest::newRow("skip hidden files") << of(kSkipHiddenOption) << QByteArray("SkipHiddenFiles") << 1 << 0;
        QTest::newRow("size limit") << of(kSizeLimitOption) << QByteArray("MBsValue") << 50 << 120;
        QTest::newRow("window maximized") << of(kWindowMaximizedOption) << QByteArray("Form1_Max") << 0 << 1;
        QTest::newRow("window width") << of(kWindowWidthValue) << QByteArray("Form1_X") << 640 << 300;
        QTest::newRow("window height") << of(kWindowHeightValue) << QByteArray("Form1_Y") << 640 << 200;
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
        const QByteArray earlier = keyWith("\"Unrelated\"=dword:00000007\r\n" + dwordLine(storedName, other));
        writeFile(earlier);
        QCOMPARE(entry.read(), other);

        // Written under the same name, in place.
        entry.write(defaultValue);
        QCOMPARE(readFile(), keyWith("\"Unrelated\"=dword:00000007\r\n" + dwordLine(storedName, defaultValue)));
        QCOMPARE(entry.read(), defaultValue);
    }
};

QTEST_GUILESS_MAIN(TestOptions)
#include "tst_Options.moc"
