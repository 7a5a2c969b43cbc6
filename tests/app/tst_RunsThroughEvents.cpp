// The four window runs (Scan File, Scan Folders, Scan Text, Scan URLs)
// through real events only, written so that they hold whether a click on
// Scan returns once the run has ended (the run handling events inside the
// click) or at once (the run ending later). What a person does during a run
// is done from the event loop when what they see calls for it (the first
// lines listed, a page being fetched); the end is awaited on what they see
// (Scan enabled again and the finish message). Covered: the result box and
// the busy and idle states of a full run, Stop, closing by the close box or
// Esc, Clear and the repeats after it, the filter's words or its switch
// changed or an invalid mask added, the finish option off, and the
// messages about unusable input.

#include "app/widgets/ResultBox.h"
#include "net/InitNetwork.h"
#include "tests/support/RunEvents.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WindowFixture.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <utility>

#include <sys/stat.h>

namespace {

enum class Kind { File, Folders, Text, Urls };

const char* tabOf(Kind kind)
{
    switch (kind) {
    case Kind::File:
        return "scanFileTab";
    case Kind::Folders:
        return "scanFoldersTab";
    case Kind::Text:
        return "scanTextTab";
    case Kind::Urls:
        break;
    }
    return "scanUrlsTab";
}

// A tab's Scan and Stop, activity bar, chooser and result buttons, in words.
QString describe(bool scan, const QString& caption, bool stop, bool moving, bool chooser, const QString& results)
{
    const auto on = [](bool enabled) { return enabled ? QStringLiteral("on") : QStringLiteral("off"); };
    return QStringLiteral("Scan %1 \"%2\", Stop %3, bar %4, chooser %5, result buttons %6")
        .arg(on(scan), caption, on(stop), moving ? QStringLiteral("moving") : QStringLiteral("still"), on(chooser),
             results);
}

QString stateOf(const QWidget& window, Kind kind)
{
    const char* tab = tabOf(kind);
    const auto button = [&](const char* role) { return findControl<QPushButton>(window, tab, role); };
    QString results;
    for (const char* role : {"selectAllButton", "exportButton", "clipboardButton", "clearButton"})
        results += button(role)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    // The Scan Text tab has no chooser.
    const bool chooser = kind == Kind::Text || button("browseButton")->isEnabled();
    return describe(button("scanButton")->isEnabled(), button("scanButton")->text(), button("stopButton")->isEnabled(),
                    isMoving(findControl<QProgressBar>(window, tab, "activityBar")), chooser, results);
}

// Idle: Scan on, Stop off, the bar still, the result buttons on exactly when the box holds lines.
QString idle(bool filled)
{
    return describe(true, QStringLiteral("Scan"), false, false, true,
                    filled ? QStringLiteral("1111") : QStringLiteral("0000"));
}

// Busy: Scan off (reading "Wait..." on the Scan Folders tab), Stop on, the bar
// moving, the Scan URLs tab's chooser off; the result buttons as they were
// before the run.
QString busyState(Kind kind, bool filledBefore)
{
    return describe(false, kind == Kind::Folders ? QStringLiteral("Wait...") : QStringLiteral("Scan"), true, true,
                    kind != Kind::Urls, filledBefore ? QStringLiteral("1111") : QStringLiteral("0000"));
}

QStringList addressesFor(const char* spaceSeparated)
{
    return QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// count distinct addresses of a family (their first number), in order.
QStringList family(int family, int count)
{
    QStringList addresses;
    addresses.reserve(count);
    for (int i = 0; i < count; ++i)
        addresses.append(
            QStringLiteral("%1.%2.%3.%4").arg(family).arg(i / (254 * 256) % 256).arg(i / 254 % 256).arg(i % 254 + 1));
    return addresses;
}

// count distinct addresses, of the families 10 and 11 in turn.
QStringList alternating(int count)
{
    const QStringList tens = family(10, (count + 1) / 2);
    const QStringList elevens = family(11, count / 2);
    QStringList addresses;
    addresses.reserve(count);
    for (int i = 0; i < count; ++i)
        addresses.append(i % 2 ? elevens[i / 2] : tens[i / 2]);
    return addresses;
}

// The addresses in a text, 16 to a line, with words between them.
QByteArray textOf(const QStringList& addresses)
{
    QByteArray text;
    text.reserve(addresses.size() * 18);
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        text += addresses[i].toLatin1();
        text += i % 16 == 15 ? "\r\n" : (i % 3 ? ", " : " and ");
    }
    return text;
}

// Each address once, at its first finding.
QStringList firstFound(const QStringList& sequence)
{
    QStringList lines;
    QSet<QString> seen;
    for (const QString& address : sequence)
        if (!seen.contains(address)) {
            seen.insert(address);
            lines.append(address);
        }
    return lines;
}

// True when lines are what a run over all, twice, lists when its box is
// cleared at some point of the run after its first `from` lines were listed:
// what is found after the Clear, each address once, those the Clear removed
// included. Cleared in the first pass, the box ends with the rest of that
// pass, then the repeats of what came before; cleared in the second (a run
// that had found ahead of what it listed), with the rest of the second pass.
bool listedAfterAClear(const QStringList& lines, const QStringList& all, qsizetype from)
{
    if (lines.isEmpty())
        return true; // cleared after the last find
    const qsizetype at = all.indexOf(lines.first());
    if (at < 0)
        return false;
    const QStringList rest = all.mid(at);
    return lines == rest || (at >= from && lines == rest + all.mid(0, at));
}

// True when lines are what a run over sequence (each address once) lists
// when the filter changes at some point of it: before that point the
// addresses that keptBefore keeps, after it those that keptAfter keeps.
bool listedAcrossAChange(const QStringList& lines, const QStringList& sequence,
                         const std::function<bool(const QString&)>& keptBefore,
                         const std::function<bool(const QString&)>& keptAfter)
{
    qsizetype next = 0;
    bool before = true;
    for (const QString& address : sequence) {
        const bool listed = next < lines.size() && lines[next] == address;
        if (before) {
            if (keptBefore(address) && listed) {
                ++next;
                continue;
            }
            if (!keptBefore(address) && !(keptAfter(address) && listed))
                continue;
            before = false; // the change came just before this address
        }
        if (keptAfter(address)) {
            if (!listed)
                return false;
            ++next;
        }
    }
    return next == lines.size();
}

bool notTen(const QString& address)
{
    return !address.startsWith(QLatin1String("10."));
}

bool any(const QString&)
{
    return true;
}

// The long runs: big enough that a Stop, a close or a Clear at the first
// lines listed comes long before the end of the run.
int longCount(Kind kind)
{
    switch (kind) {
    case Kind::File:
        return 400000;
    case Kind::Folders:
        return 200000;
    case Kind::Text:
        return 160000;
    case Kind::Urls:
        break;
    }
    return 0;
}

// A folder holds a part of the addresses and the folder with the next part:
// the walk (a folder's own files, then its sub-folders) reads the parts in
// order whatever order the file system lists a folder in.
constexpr int kTreeDepth = 40;

struct NamedKind
{
    const char* name;
    Kind kind;
};

const NamedKind kKinds[] = {
    {"Scan File", Kind::File}, {"Scan Folders", Kind::Folders}, {"Scan Text", Kind::Text}, {"Scan URLs", Kind::Urls}};

enum class Closing { CloseBox, Esc };

enum class Change { WordAdded, SwitchOn, SwitchOff };

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Closing)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(MessageIcon)

class TestRunsThroughEvents : public QObject
{
    Q_OBJECT

private:
    TestHttpServer m_server;
    std::unique_ptr<WindowFixture> m_ui;
    int m_inputs = 0;      // tells the inputs apart
    QByteArray m_heldList; // the targets of the last heldList start with it

    QPushButton* button(Kind kind, const char* role) const { return m_ui->find<QPushButton>(tabOf(kind), role); }
    ResultBox* box(Kind kind) const { return m_ui->find<ResultBox>(tabOf(kind), "resultBox"); }
    QStringList linesFor(Kind kind) const { return linesOf(box(kind)); }
    QString stateNow(Kind kind) const { return stateOf(m_ui->window(), kind); }
    QCheckBox* filterSwitch() const { return m_ui->find<QCheckBox>("filtersTab", "filterSwitch"); }

    // What a person enters for a run over sequence: the path of a file, of a
    // folder or of a URL list, or the text itself.
    QString inputFor(Kind kind, const QStringList& sequence)
    {
        const QString name = QStringLiteral("input-%1").arg(++m_inputs);
        const QString path = m_ui->folder().path(name);
        switch (kind) {
        case Kind::File:
            m_ui->folder().writeFile(name, textOf(sequence));
            return path;
        case Kind::Text:
            return QString::fromLatin1(textOf(sequence));
        case Kind::Folders: {
            const int parts = int(qMin<qsizetype>(kTreeDepth, sequence.size()));
            QString folder = path;
            for (int k = 0; k < parts; ++k) {
                if (!QDir().mkpath(folder))
                    qFatal("cannot make %s", qPrintable(folder));
                QFile file(folder + QStringLiteral("/part.txt"));
                const qsizetype from = sequence.size() * k / parts;
                const qsizetype to = sequence.size() * (k + 1) / parts;
                if (!file.open(QIODevice::WriteOnly) || file.write(textOf(sequence.mid(from, to - from))) < 0)
                    qFatal("cannot write %s", qPrintable(file.fileName()));
                folder += QStringLiteral("/next");
            }
            return path;
        }
        case Kind::Urls:
            break;
        }
        // Three pages, then the first again, between blank lines and blanks.
        QByteArray list = "\r\n";
        for (int k = 0; k < 3; ++k) {
            const QByteArray target = "/" + name.toLatin1() + "/" + QByteArray::number(k);
            const qsizetype from = sequence.size() * k / 3;
            const qsizetype to = sequence.size() * (k + 1) / 3;
            m_server.route(target, TestHttpServer::page(textOf(sequence.mid(from, to - from))));
            list += "  " + m_server.url(QString::fromLatin1(target)).toLatin1() + "\t\r\n\n";
        }
        list += m_server.url(QLatin1Char('/') + name + QStringLiteral("/0")).toLatin1() + "\n";
        m_ui->folder().writeFile(name + QStringLiteral(".txt"), list);
        return path + QStringLiteral(".txt");
    }

    // A list of three URLs: a page holding first, the held page, a page holding last.
    QString heldList(const HeldPage& held, const QByteArray& first, const QByteArray& last)
    {
        const QByteArray name = "/held-" + QByteArray::number(++m_inputs);
        m_heldList = name;
        m_server.route(name + "/first", TestHttpServer::page(first));
        m_server.route(name + "/last", TestHttpServer::page(last));
        const QByteArray list = m_server.url(QString::fromLatin1(name + "/first")).toLatin1() + "\r\n"
                                + held.url().toLatin1() + "\r\n"
                                + m_server.url(QString::fromLatin1(name + "/last")).toLatin1() + "\r\n";
        const QString file = QStringLiteral("list-%1.txt").arg(m_inputs);
        m_ui->folder().writeFile(file, list);
        return m_ui->folder().path(file);
    }

    // The run is busy and has listed its first lines; a Scan URLs run waits
    // at the held page, the first page's two lines listed.
    bool firstLinesListed(Kind kind, const HeldPage& held) const
    {
        return button(kind, "stopButton")->isEnabled() && box(kind)->count() > 0
               && (kind != Kind::Urls || (held.requests() > 0 && box(kind)->count() == 2));
    }

    // Whether the last page of the last heldList was asked for.
    bool lastPageFetched() const { return m_server.targets().contains(m_heldList + "/last"); }

    // Puts input into the tab, as typed or pasted, with the tab in front.
    void enter(Kind kind, const QString& input)
    {
        m_ui->showTab(tabOf(kind));
        if (kind == Kind::Text)
            m_ui->find<QPlainTextEdit>("scanTextTab", "textBox")->setPlainText(input);
        else
            m_ui->find<QLineEdit>(tabOf(kind), "pathEdit")->setText(input);
    }

    void clickScan(Kind kind)
    {
        m_ui->messages().clear();
        QTest::mouseClick(button(kind, "scanButton"), Qt::LeftButton);
    }

    void scan(Kind kind, const QString& input)
    {
        enter(kind, input);
        clickScan(kind);
    }

    // The run has ended: Scan is enabled again and its finish message came.
    bool ended(Kind kind) const
    {
        return button(kind, "scanButton")->isEnabled() && !m_ui->messages().messages().isEmpty();
    }

    // Waits for the end, then a little longer for anything a run might still show.
    [[nodiscard]] bool waitForTheEnd(Kind kind)
    {
        if (!QTest::qWaitFor([&]() { return ended(kind); }, 30000))
            return false;
        QTest::qWait(50);
        return true;
    }

    // A small run that leaves lines in the box and the result buttons enabled.
    [[nodiscard]] bool fillTheBox(Kind kind)
    {
        scan(kind, inputFor(kind, family(12, 3)));
        return waitForTheEnd(kind) && linesFor(kind) == family(12, 3);
    }

    // The tab and the window as the finish message appears.
    struct AtMessage
    {
        QString state;
        qsizetype lines = -1;
        bool windowVisible = true;
    };

    void recordAtMessage(Kind kind, AtMessage& seen)
    {
        m_ui->messages().whileShown([this, kind, &seen](const MessageRecorder::Message&) {
            seen = {stateNow(kind), box(kind)->count(), m_ui->window().isVisible()};
        });
    }

    // The finish option clicked off on the Settings tab; true once it is off.
    [[nodiscard]] bool turnFinishMessageOff()
    {
        m_ui->showTab("settingsTab");
        auto* option = m_ui->find<QCheckBox>("settingsTab", "finishMessageCheckBox");
        if (option->isChecked())
            QTest::mouseClick(option, Qt::LeftButton);
        return !option->isChecked();
    }

    void addWord(const QString& word)
    {
        m_ui->showTab("filtersTab");
        m_ui->find<QTabWidget>("filtersTab", "filterPages")->setCurrentIndex(0);
        m_ui->find<QLineEdit>("filtersTab", "wordEdit")->setText(word);
        QTest::mouseClick(m_ui->find<QPushButton>("filtersTab", "addWordButton"), Qt::LeftButton);
    }

    void clickFilterSwitch()
    {
        m_ui->showTab("filtersTab");
        m_ui->find<QTabWidget>("filtersTab", "filterPages")->setCurrentIndex(0);
        QTest::mouseClick(filterSwitch(), Qt::LeftButton);
    }

    // The filter as it is before the run: words and switch.
    void setUpFilter(Change change)
    {
        if (change != Change::WordAdded)
            addWord(QStringLiteral("^10\\."));
        if (filterSwitch()->isChecked() == (change == Change::SwitchOn))
            clickFilterSwitch();
    }

    // The change made during the run; the run's tab comes to the front again.
    void makeChange(Change change, Kind kind)
    {
        if (change == Change::WordAdded)
            addWord(QStringLiteral("^10\\."));
        else
            clickFilterSwitch();
        m_ui->showTab(tabOf(kind));
    }

    static std::function<bool(const QString&)> keptBefore(Change change)
    {
        return change == Change::SwitchOff ? &notTen : &any;
    }
    static std::function<bool(const QString&)> keptAfter(Change change)
    {
        return change == Change::SwitchOff ? &any : &notTen;
    }

    // A row for each run; the Scan URLs run only when urls.
    static void addKinds(bool urls)
    {
        QTest::addColumn<Kind>("kind");
        for (const auto& [name, kind] : kKinds)
            if (urls || kind != Kind::Urls)
                QTest::newRow(name) << kind;
    }

private slots:
    void initTestCase()
    {
        clearProxyEnvironment();
        initNetwork();
    }

    void init()
    {
        m_ui = std::make_unique<WindowFixture>();
        QVERIFY(m_ui->show());
    }

    void cleanup() { m_ui.reset(); }

    // A second run on a tab: its box starts empty, the result buttons keep
    // their state while it runs, every address is listed once in first-found
    // order; the tab is idle when the finish message comes.
    void fullRun_data() { addKinds(true); }

    void fullRun()
    {
        QFETCH(Kind, kind);
        QVERIFY(fillTheBox(kind));
        const QStringList addresses = family(10, kind == Kind::Urls ? 300 : 60000);
        // Every third address is followed by an earlier one again.
        QStringList sequence;
        for (qsizetype i = 0; i < addresses.size(); ++i) {
            sequence.append(addresses[i]);
            if (i % 3 == 0)
                sequence.append(addresses[i / 2]);
        }
        const QString input = inputFor(kind, sequence);
        QCOMPARE(firstFound(sequence), addresses);
        AtMessage atMessage;
        recordAtMessage(kind, atMessage);
        enter(kind, input);
        ChangeLog<QString> states([&]() { return stateNow(kind); });
        clickScan(kind);
        QVERIFY(waitForTheEnd(kind));

        QCOMPARE(linesFor(kind), addresses);
        QCOMPARE(box(kind)->text(), addresses.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(addresses.size())});
        QCOMPARE(m_ui->messages().messages().first().icon, MessageIcon::Information);
        QCOMPARE(states.stop(), (QStringList{idle(true), busyState(kind, true), idle(true)}));
        QCOMPARE(atMessage.state, idle(true));
        QCOMPARE(atMessage.lines, addresses.size());
    }

    // Stop as the first lines appear (Scan URLs: while a page is held, after
    // the first page's lines): the run ends, keeps the first lines in order,
    // shows the finish message with their count once the tab is idle, and
    // the next run is not stopped by it.
    void stopDuringARun_data() { addKinds(true); }

    void stopDuringARun()
    {
        QFETCH(Kind, kind);
        const QStringList addresses = kind == Kind::Urls ? addressesFor("10.0.0.1 10.0.0.2") : family(10, longCount(kind));
        HeldPage held;
        const QString input =
            kind == Kind::Urls ? heldList(held, "10.0.0.1 and 10.0.0.2", "10.0.0.97") : inputFor(kind, addresses);
        enter(kind, input);
        ChangeLog<QString> states([&]() { return stateNow(kind); });
        qsizetype atStop = -1;
        WhenTrue stop([&]() { return firstLinesListed(kind, held); },
                      [&]() {
                          states.look();
                          atStop = box(kind)->count();
                          QTest::mouseClick(button(kind, "stopButton"), Qt::LeftButton);
                      });
        AtMessage atMessage;
        recordAtMessage(kind, atMessage);
        clickScan(kind);
        QVERIFY(waitForTheEnd(kind));

        QVERIFY(stop.fired());
        const QStringList lines = linesFor(kind);
        if (kind == Kind::Urls) {
            // Nothing of the held page, nothing after it.
            QCOMPARE(lines, addresses);
            QVERIFY(!lastPageFetched());
        } else {
            QVERIFY2(lines.size() >= atStop && lines.size() < addresses.size(),
                     qPrintable(QString::number(lines.size())));
            QCOMPARE(lines, addresses.mid(0, lines.size()));
        }
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(lines.size())});
        QCOMPARE(states.stop(), (QStringList{idle(false), busyState(kind, false), idle(true)}));
        QCOMPARE(atMessage.state, idle(true));
        QCOMPARE(atMessage.lines, lines.size());

        QVERIFY(fillTheBox(kind));
    }

    // Closing the window as the first lines appear: the window goes at once,
    // the run ends, its finish message (counting what was listed) comes with
    // the window gone, and then the program's message loop ends.
    void closingDuringARun_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Closing>("closing");
        QTest::addColumn<bool>("message"); // the finish option
        for (const auto& [name, kind] : kKinds) {
            QTest::addRow("%s, close box", name) << kind << Closing::CloseBox << true;
            QTest::addRow("%s, Esc", name) << kind << Closing::Esc << true;
            QTest::addRow("%s, close box, finish option off", name) << kind << Closing::CloseBox << false;
        }
    }

    void closingDuringARun()
    {
        QFETCH(Kind, kind);
        QFETCH(Closing, closing);
        QFETCH(bool, message);
        if (!message)
            QVERIFY(turnFinishMessageOff());
        const QStringList addresses = kind == Kind::Urls ? addressesFor("10.0.0.1 10.0.0.2") : family(10, longCount(kind));
        HeldPage held;
        const QString input =
            kind == Kind::Urls ? heldList(held, "10.0.0.1 and 10.0.0.2", "10.0.0.97") : inputFor(kind, addresses);
        WhenTrue close([&]() { return firstLinesListed(kind, held); },
                       [&]() {
                           if (closing == Closing::Esc) {
                               QTest::keyClick(m_ui->window().windowHandle(), Qt::Key_Escape);
                           } else {
                               QCloseEvent event;
                               QCoreApplication::sendEvent(m_ui->window().windowHandle(), &event);
                           }
                       });
        AtMessage atMessage;
        recordAtMessage(kind, atMessage);
        enter(kind, input);
        m_ui->messages().clear();
        QTimer::singleShot(0, &m_ui->window(),
                           [&]() { QTest::mouseClick(button(kind, "scanButton"), Qt::LeftButton); });
        // A watchdog turns a hang into a failure.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, qApp, []() { QCoreApplication::exit(1); });
        watchdog.start(30000);
        const int status = QCoreApplication::exec();
        // What came before the loop ended.
        const QStringList texts = m_ui->messages().texts();
        watchdog.stop();

        QCOMPARE(status, 0);
        QVERIFY(close.fired());
        QVERIFY(!m_ui->window().isVisible());
        const QStringList lines = linesFor(kind);
        if (message) {
            QCOMPARE(texts, QStringList{finishedText(lines.size())});
            QVERIFY(!atMessage.windowVisible);
            QCOMPARE(atMessage.lines, lines.size());
            QCOMPARE(atMessage.state, idle(!lines.isEmpty()));
        } else {
            QCOMPARE(texts, QStringList());
        }
        if (kind == Kind::Urls) {
            QCOMPARE(lines, addresses);
            QVERIFY(!lastPageFetched());
        } else {
            QVERIFY2(!lines.isEmpty() && lines.size() < addresses.size(), qPrintable(QString::number(lines.size())));
            QCOMPARE(lines, addresses.mid(0, lines.size()));
        }
    }

    // Clear as the first lines appear, over a text that holds every address
    // twice: the box starts over and lists what is found after the Clear,
    // the addresses it removed included when they come again.
    void clearDuringARun_data() { addKinds(false); } // see clearWhileAPageIsHeld

    void clearDuringARun()
    {
        QFETCH(Kind, kind);
        QVERIFY(fillTheBox(kind)); // Clear is enabled, and stays so while the next run goes
        const QStringList addresses = family(10, longCount(kind) / 2);
        enter(kind, inputFor(kind, addresses + addresses));
        ChangeLog<QString> states([&]() { return stateNow(kind); });
        qsizetype atClear = -1;
        bool emptiedAtOnce = false;
        WhenTrue clear([&]() { return button(kind, "stopButton")->isEnabled() && box(kind)->count() > 0; },
                       [&]() {
                           states.look();
                           atClear = box(kind)->count();
                           QTest::mouseClick(button(kind, "clearButton"), Qt::LeftButton);
                           emptiedAtOnce = box(kind)->count() == 0;
                           states.look();
                       });
        clickScan(kind);
        QVERIFY(waitForTheEnd(kind));

        QVERIFY(clear.fired());
        QVERIFY(emptiedAtOnce);
        const QStringList lines = linesFor(kind);
        // The Clear turned the result buttons off until the end of the run.
        QCOMPARE(states.stop(), (QStringList{idle(true), busyState(kind, true), busyState(kind, false), idle(!lines.isEmpty())}));
        QVERIFY2(
            listedAfterAClear(lines, addresses, atClear),
            qPrintable(
                QStringLiteral("%1 lines from %2, cleared at %3").arg(lines.size()).arg(lines.value(0)).arg(atClear)));
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(lines.size())});
    }

    // The same with the run held at a page: the Clear comes after the first
    // page's lines and before the held page's, so the repeats are certain.
    void clearWhileAPageIsHeld()
    {
        const Kind kind = Kind::Urls;
        QVERIFY(fillTheBox(kind));
        HeldPage held;
        enter(kind, heldList(held, "10.0.0.1 and 10.0.0.2", "10.0.0.2 10.0.0.4"));
        ChangeLog<QString> states([&]() { return stateNow(kind); });
        bool emptiedAtOnce = false;
        WhenTrue clear([&]() { return held.requests() > 0 && box(kind)->count() == 2; },
                       [&]() {
                           states.look();
                           QTest::mouseClick(button(kind, "clearButton"), Qt::LeftButton);
                           emptiedAtOnce = box(kind)->count() == 0;
                           states.look();
                           held.release("10.0.0.3 10.0.0.1");
                       });
        clickScan(kind);
        QVERIFY(waitForTheEnd(kind));

        QVERIFY(clear.fired());
        QVERIFY(emptiedAtOnce);
        QCOMPARE(linesFor(kind), addressesFor("10.0.0.3 10.0.0.1 10.0.0.2 10.0.0.4"));
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(4)});
        QCOMPARE(states.stop(), (QStringList{idle(true), busyState(kind, true), busyState(kind, false), idle(true)}));
    }

    // The filter changed as the first lines appear (a word added, or the
    // switch clicked): what was found before the change obeys the filter as
    // it was, what is found after it the filter as it is now.
    void filterChangedDuringARun_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Change>("change");
        for (const auto& [name, kind] : kKinds) {
            if (kind == Kind::Urls)
                continue; // see filterChangedWhileAPageIsHeld
            QTest::addRow("%s, word added", name) << kind << Change::WordAdded;
            QTest::addRow("%s, switch on", name) << kind << Change::SwitchOn;
            QTest::addRow("%s, switch off", name) << kind << Change::SwitchOff;
        }
    }

    void filterChangedDuringARun()
    {
        QFETCH(Kind, kind);
        QFETCH(Change, change);
        setUpFilter(change);
        QCOMPARE(filterSwitch()->isChecked(), change != Change::SwitchOn);
        const QStringList sequence = alternating(longCount(kind) / 2);
        const QString input = inputFor(kind, sequence);
        qsizetype atChange = -1;
        QString stateOnReturn;
        WhenTrue changeNow([&]() { return button(kind, "stopButton")->isEnabled() && box(kind)->count() > 0; },
                           [&]() {
                               atChange = box(kind)->count();
                               makeChange(change, kind);
                               stateOnReturn = stateNow(kind);
                           });
        scan(kind, input);
        QVERIFY(waitForTheEnd(kind));

        QVERIFY(changeNow.fired());
        // Still busy on the way back; showing the tab enabled the result buttons, its box holding lines.
        QCOMPARE(stateOnReturn, busyState(kind, true));
        const QStringList lines = linesFor(kind);
        QStringList before;
        for (const QString& address : sequence)
            if (keptBefore(change)(address))
                before.append(address);
        QCOMPARE(lines.mid(0, atChange), before.mid(0, atChange));
        QVERIFY2(listedAcrossAChange(lines, sequence, keptBefore(change), keptAfter(change)),
                 qPrintable(QStringLiteral("%1 lines, changed at %2").arg(lines.size()).arg(atChange)));
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(lines.size())});
        QCOMPARE(stateNow(kind), idle(!lines.isEmpty()));
    }

    // The same with the run held at a page, so the change comes between the
    // first page and the held one for certain.
    void filterChangedWhileAPageIsHeld_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("word added") << Change::WordAdded << addressesFor("10.0.0.1 11.0.0.1 11.0.0.2 11.0.0.3");
        QTest::newRow("switch on") << Change::SwitchOn << addressesFor("10.0.0.1 11.0.0.1 11.0.0.2 11.0.0.3");
        QTest::newRow("switch off") << Change::SwitchOff
                                    << addressesFor("11.0.0.1 10.0.0.2 11.0.0.2 10.0.0.1 10.0.0.3 11.0.0.3");
    }

    void filterChangedWhileAPageIsHeld()
    {
        QFETCH(Change, change);
        QFETCH(QStringList, lines);
        const Kind kind = Kind::Urls;
        setUpFilter(change);
        QCOMPARE(filterSwitch()->isChecked(), change != Change::SwitchOn);
        HeldPage held;
        const QString list = heldList(held, "10.0.0.1 and 11.0.0.1", "10.0.0.3 11.0.0.3");
        const qsizetype firstPage = change == Change::SwitchOff ? 1 : 2;
        QString stateOnReturn;
        WhenTrue changeNow([&]() { return held.requests() > 0 && box(kind)->count() == firstPage; },
                           [&]() {
                               makeChange(change, kind);
                               stateOnReturn = stateNow(kind);
                               held.release("10.0.0.2 11.0.0.2 10.0.0.1");
                           });
        scan(kind, list);
        QVERIFY(waitForTheEnd(kind));

        QVERIFY(changeNow.fired());
        // Still busy on the way back; showing the tab enabled the result buttons, its box holding lines.
        QCOMPARE(stateOnReturn, busyState(kind, true));
        QCOMPARE(linesFor(kind), lines);
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(lines.size())});
        QCOMPARE(stateNow(kind), idle(true));
    }

    // A word that is no valid mask ("[0-]") added as the first lines appear
    // (Scan URLs: while a page is held): the run ends at the next address it
    // tests, keeping what it listed, with its finish message and no other;
    // while the word stays, a run ends at its first address.
    void invalidMaskAddedDuringARun_data() { addKinds(true); }

    void invalidMaskAddedDuringARun()
    {
        QFETCH(Kind, kind);
        const QStringList addresses =
            kind == Kind::Urls ? addressesFor("10.0.0.1 10.0.0.2") : family(10, longCount(kind) / 2);
        HeldPage held;
        const QString input =
            kind == Kind::Urls ? heldList(held, "10.0.0.1 and 10.0.0.2", "10.0.0.97") : inputFor(kind, addresses);
        qsizetype atChange = -1;
        WhenTrue wordAdded([&]() { return firstLinesListed(kind, held); },
                         [&]() {
                             atChange = box(kind)->count();
                             addWord(QStringLiteral("[0-]"));
                             m_ui->showTab(tabOf(kind));
                             held.release("10.0.0.3 10.0.0.4");
                         });
        scan(kind, input);
        QVERIFY(waitForTheEnd(kind));

        QVERIFY(wordAdded.fired());
        const QStringList lines = linesFor(kind);
        QVERIFY(lines.size() >= atChange);
        // Scan URLs: nothing of the held page (nor of the page after it).
        QCOMPARE(lines, kind == Kind::Urls ? addresses : addresses.mid(0, lines.size()));
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(lines.size())});
        QCOMPARE(stateNow(kind), idle(!lines.isEmpty()));

        scan(kind, inputFor(kind, family(12, 3)));
        QVERIFY(waitForTheEnd(kind));
        QCOMPARE(linesFor(kind), QStringList());
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(0)});
    }

    // With the finish option off a run ends without a message, Stop or not.
    void noFinishMessageWithTheOptionOff_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("stop");
        for (const auto& [name, kind] : kKinds) {
            QTest::addRow("%s", name) << kind << false;
            QTest::addRow("%s, Stop", name) << kind << true;
        }
    }

    void noFinishMessageWithTheOptionOff()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, stop);
        QVERIFY(turnFinishMessageOff());
        const QStringList addresses = !stop                ? family(10, 30)
                                      : kind == Kind::Urls ? addressesFor("10.0.0.1 10.0.0.2")
                                                           : family(10, longCount(kind));
        HeldPage held;
        const QString input =
            stop && kind == Kind::Urls ? heldList(held, "10.0.0.1 and 10.0.0.2", "10.0.0.97") : inputFor(kind, addresses);
        bool stopped = false;
        WhenTrue clickStop([&]() { return stop && firstLinesListed(kind, held); },
                           [&]() {
                               QTest::mouseClick(button(kind, "stopButton"), Qt::LeftButton);
                               stopped = true;
                           });
        scan(kind, input);
        // The end: Scan enabled again with lines listed (after the Stop, when there is one).
        QVERIFY(QTest::qWaitFor(
            [&]() { return button(kind, "scanButton")->isEnabled() && box(kind)->count() > 0 && stopped == stop; },
            30000));
        QTest::qWait(50);

        const QStringList lines = linesFor(kind);
        if (stop && kind != Kind::Urls) {
            QVERIFY(lines.size() < addresses.size());
            QCOMPARE(lines, addresses.mid(0, lines.size()));
        } else {
            QCOMPARE(lines, addresses);
        }
        QCOMPARE(m_ui->messages().texts(), QStringList());
        QCOMPARE(stateNow(kind), idle(true));
    }

    // Input that holds nothing to scan (a blank text, an empty list file):
    // nothing happens, no message, the box keeps its lines; the next
    // run goes as usual.
    void inputWithNothingToScan_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("Scan Text, blanks and line breaks") << Kind::Text << QByteArray(" \r\n\t \n");
        QTest::newRow("Scan URLs, an empty list") << Kind::Urls << QByteArray();
    }

    void inputWithNothingToScan()
    {
        QFETCH(Kind, kind);
        QFETCH(QByteArray, input);
        QVERIFY(fillTheBox(kind));
        m_ui->folder().writeFile(QStringLiteral("blank.txt"), input);
        scan(kind, kind == Kind::Text ? QString::fromLatin1(input) : m_ui->folder().path(QStringLiteral("blank.txt")));
        QVERIFY(QTest::qWaitFor([&]() { return button(kind, "scanButton")->isEnabled(); }, 30000));
        QCOMPARE(linesFor(kind), family(12, 3));
        QCOMPARE(stateNow(kind), idle(true));

        // The messages since the first click: the next run's only.
        enter(kind, inputFor(kind, family(13, 2)));
        QTest::mouseClick(button(kind, "scanButton"), Qt::LeftButton);
        QVERIFY(waitForTheEnd(kind));
        QCOMPARE(linesFor(kind), family(13, 2));
        QCOMPARE(m_ui->messages().texts(), QStringList{finishedText(2)});
    }

    // An input the run refuses: a warning (a list that cannot be read: the
    // general error report), and the box keeps the previous run's lines, the
    // tab idle.
    void unusableInput_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("path"); // @: the program folder, which holds file.txt and pipe
        QTest::addColumn<QString>("text");
        QTest::addColumn<MessageIcon>("icon");
        const QString noFile = QStringLiteral("File does not exist!");
        const QString noFolder = QStringLiteral("Directory does not exist!");
        const MessageIcon warning = MessageIcon::Warning;
        QTest::newRow("Scan File, missing file") << Kind::File << QStringLiteral("@/missing.txt") << noFile << warning;
        QTest::newRow("Scan File, a folder") << Kind::File << QStringLiteral("@") << noFile << warning;
        QTest::newRow("Scan File, blank") << Kind::File << QStringLiteral(" \t ") << noFile << warning;
        QTest::newRow("Scan Folders, missing folder")
            << Kind::Folders << QStringLiteral("@/missing") << noFolder << warning;
        QTest::newRow("Scan Folders, a file") << Kind::Folders << QStringLiteral("@/file.txt") << noFolder << warning;
        QTest::newRow("Scan URLs, missing list") << Kind::Urls << QStringLiteral("@/missing.txt") << noFile << warning;
        // The list's path is taken as typed.
        QTest::newRow("Scan URLs, a blank before the list's path")
            << Kind::Urls << QStringLiteral(" @/file.txt") << noFile << warning;
        QTest::newRow("Scan URLs, a list that cannot be read")
            << Kind::Urls << QStringLiteral("@/pipe")
            << QStringLiteral("Cannot open file \"@/pipe\". Not a regular file.") << MessageIcon::Error;
    }

    void unusableInput()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(MessageIcon, icon);
        m_ui->folder().writeFile(QStringLiteral("file.txt"), "10.9.9.9");
        QVERIFY(::mkfifo(QFile::encodeName(m_ui->folder().path(QStringLiteral("pipe"))).constData(), 0600) == 0);
        QVERIFY(fillTheBox(kind));
        AtMessage atMessage;
        recordAtMessage(kind, atMessage);
        scan(kind, path.replace(QLatin1Char('@'), m_ui->folder().folder()));
        QVERIFY(QTest::qWaitFor([&]() { return !m_ui->messages().messages().isEmpty(); }, 30000));
        QTest::qWait(50);

        QCOMPARE(m_ui->messages().texts(), QStringList{text.replace(QLatin1Char('@'), m_ui->folder().folder())});
        QCOMPARE(m_ui->messages().messages().first().icon, icon);
        QCOMPARE(atMessage.state, idle(true));
        QCOMPARE(linesFor(kind), family(12, 3));
        QCOMPARE(stateNow(kind), idle(true));
    }
};

QUILLON_GUI_TEST_MAIN(TestRunsThroughEvents)
#include "tst_RunsThroughEvents.moc"
