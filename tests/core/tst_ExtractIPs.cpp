// The extraction run: what is listed for a text, and the steps around each match.

#include "core/scan/ExtractIPs.h"
#include "tests/support/FunctionFilter.h"
#include "tests/support/ResultListHelpers.h"

#include <QSet>
#include <QTest>

#include <functional>
#include <stdexcept>

// Every test starts with a fresh stop (init).
static StopToken kStop;

namespace {

// Filled by a test that needs an exclusion and emptied again by init. The lambda put here refers
// to that test's local variables, so it must not be called once the test has returned.
std::function<bool(std::string_view)> g_exclusion;

// The test's stop, and its exclusion function as the filter.
RunContext run()
{
    RunContext context = plainRun(kStop);
    // Looks g_exclusion up at each call, so a test may set it before or after run(). The check
    // comes first because calling an empty std::function throws std::bad_function_call.
    context.filter = functionFilter([](std::string_view address) { return g_exclusion && g_exclusion(address); });
    return context;
}

} // namespace

// Qt Test calls init before every test slot and every data row. A slot whose name ends in _data
// fills the table for the slot of the same name without that ending.
class TestExtractIPs : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A stop asked for in an earlier test would otherwise still hold, and the next run would
        // list nothing, as stopSetBeforeFirstMatchListsNothing shows.
        kStop = StopToken();
        g_exclusion = nullptr;
    }

    void listsAddressesOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const auto row = [](const char* name, const QString& text, const char* expected) {
            QTest::newRow(name) << text << addresses(expected);
        };
        row("empty text", QString(), "");
        row("one address", QStringLiteral("1.2.3.4"), "1.2.3.4");
        row("repeated with blank", QStringLiteral("1.2.3.4 1.2.3.4"), "1.2.3.4");
        row("repeated with comma", QStringLiteral("1.2.3.4,1.2.3.4"), "1.2.3.4");
        // An octet has at most three digits and is at most 255. 1234 has no room for its first
        // digit, so the match starts at the 2.
        row("first octet is longest valid tail", QStringLiteral("1234.5.6.7"), "234.5.6.7");
        // 999 is too big at either place it can start, so only the last two nines are left for the
        // first octet.
        row("four nines", QStringLiteral("9999.1.1.1"), "99.1.1.1");
        row("256 first", QStringLiteral("256.1.2.3"), "56.1.2.3");
        row("300 first", QStringLiteral("300.1.2.3"), "00.1.2.3");
        row("2001 first", QStringLiteral("2001.2.3.4"), "001.2.3.4");
        // 456 is over 255, so the last octet stops after 45 and the 6 stays outside the match.
        row("last octet is longest valid head", QStringLiteral("1.2.3.456"), "1.2.3.45");
        row("last octet 256", QStringLiteral("1.2.3.256"), "1.2.3.25");
        row("last octet 2555", QStringLiteral("1.2.3.2555"), "1.2.3.255");
        row("last octet 1234", QStringLiteral("123.123.123.1234"), "123.123.123.123");
        // A middle octet stands between two dots and cannot be shortened. Starting later, at
        // 56.3.4, leaves only three octets.
        row("invalid middle octet", QStringLiteral("1.256.3.4"), "");
        row("all 999", QStringLiteral("999.999.999.999"), "");
        row("five octets", QStringLiteral("11.22.33.44.55"), "11.22.33.44");
        // Matches do not overlap: the search goes on behind 78, skips the dot and finds four more
        // octets.
        row("eight octets", QStringLiteral("12.34.56.78.90.12.34.56"), "12.34.56.78 90.12.34.56");
        // The first match uses four ones, and the three behind it are too few for another.
        row("seven ones", QStringLiteral("1.1.1.1.1.1.1"), "1.1.1.1");
        // Addresses are compared as written, so two spellings of the same address are two entries.
        row("leading zeros kept", QStringLiteral("192.168.001.010 192.168.1.10"), "192.168.001.010 192.168.1.10");
        row("extremes", QStringLiteral("0.0.0.0 255.255.255.255"), "0.0.0.0 255.255.255.255");
        row("double dot", QStringLiteral("1..2.3.4"), "");
        row("CR LF between", QStringLiteral("1.2.3.4\r\n5.6.7.8"), "1.2.3.4 5.6.7.8");
        row("CR only between", QStringLiteral("1.2.3.4\r5.6.7.8\r"), "1.2.3.4 5.6.7.8");
        row("no span over a line break", QStringLiteral("1.2.3.\r\n4"), "");
        row("touching letters", QStringLiteral("abc10.0.0.1xyz"), "10.0.0.1");
        row("prefix length", QStringLiteral("10.0.0.1/24"), "10.0.0.1");
        // In a QString the text goes on behind a zero character, so the second address is found
        // too.
        row("NUL only separates", QStringLiteral("1.2.3.4") + QChar(0) + QStringLiteral("5.6.7.8"), "1.2.3.4 5.6.7.8");
        // The second word starts with a full-width digit, which leaves only the three octets 2.3.4
        // in ASCII.
        row("full-width digits are no digits", QStringLiteral("\uFF11.\uFF12.\uFF13.\uFF14 \uFF11.2.3.4"), "");
        row("Arabic-Indic digits are no digits", QStringLiteral("\u0661.\u0662.\u0663.\u0664 1.2.3.\u0664"), "");
        row("non-ASCII around",
            QStringLiteral("\u00e9\u00e91.2.3.4\u00e9 \U0001F600"
                           "5.6.7.8"),
            "1.2.3.4 5.6.7.8");
    }
    // Runs the same row through both extractors, which must agree with the table and so with each
    // other. Each gets its own list, as a shared one would drop the second run's finds as
    // duplicates.
    void listsAddressesOfText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        MemoryResultList fast;
        extractIPsFromText(text, fast, run());
        QCOMPARE(linesOf(fast), expected);
        MemoryResultList reference;
        extractIPsWithPcre2(text, reference, run());
        QCOMPARE(linesOf(reference), expected);
    }

    // The entry that was there before keeps its place at the front, and only the new addresses are
    // appended, in text order.
    void addressAlreadyListedIsNotAddedAgain()
    {
        MemoryResultList list;
        list.add("1.2.3.4");
        extractIPs(QStringLiteral("5.6.7.8 1.2.3.4 9.9.9.9"), list, run());
        QCOMPARE(linesOf(list), addresses("1.2.3.4 5.6.7.8 9.9.9.9"));
    }

    void stopSetBeforeFirstMatchListsNothing()
    {
        kStop.requestStop();
        MemoryResultList list;
        extractIPs(QStringLiteral("1.2.3.4 5.6.7.8"), list, run());
        QCOMPARE(list.count(), 0);
    }

    void stopOrCloseDuringTheRunEndsIt_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("Stop") << false;
        QTest::newRow("close") << true;
    }
    void stopOrCloseDuringTheRunEndsIt()
    {
        QFETCH(bool, close);
        HookedResultList list;
        // The click comes as the second address is listed.
        list.onAdd = [&](std::string_view) {
            if (list.count() == 2)
                close ? kStop.requestClose() : kStop.requestStop();
        };
        extractIPs(QStringLiteral("1.1.1.1 2.2.2.2 3.3.3.3 4.4.4.4"), list, run());
        QCOMPARE(linesOf(list), addresses("1.1.1.1 2.2.2.2"));
    }

    // The exception must not leave extractIPs, and what was listed before it stays.
    void failingExclusionEndsTheRunQuietly()
    {
        MemoryResultList list;
        int distinct = 0;
        g_exclusion = [&](std::string_view) -> bool {
            if (++distinct == 2)
                throw std::runtime_error("not a valid mask");
            return false;
        };
        extractIPs(QStringLiteral("1.1.1.1 1.1.1.1 2.2.2.2 3.3.3.3"), list, run());
        // The duplicate 1.1.1.1 is tested too, and it is the second test that fails.
        QCOMPARE(linesOf(list), addresses("1.1.1.1"));

        MemoryResultList second;
        // The lambda still refers to this counter. Left at 2, it would go on to 3 and never equal
        // 2 again, so nothing would be thrown and all three addresses would be listed.
        distinct = 0;
        extractIPs(QStringLiteral("1.1.1.1 2.2.2.2 3.3.3.3"), second, run());
        QCOMPARE(linesOf(second), addresses("1.1.1.1"));
    }

    void clearDuringRunListsLaterFindsAgain()
    {
        HookedResultList list;
        bool cleared = false;
        // Cleared as the second address is listed.
        list.onAdd = [&](std::string_view) {
            if (!cleared && list.count() == 2) {
                cleared = true;
                list.clear();
            }
        };
        extractIPs(QStringLiteral("1.1.1.1 2.2.2.2 1.1.1.1 3.3.3.3 2.2.2.2"), list, run());
        QCOMPARE(linesOf(list), addresses("1.1.1.1 3.3.3.3 2.2.2.2"));
    }

    void longTextCrossesPieces()
    {
        // Addresses placed across the 64 KiB pieces of a long text.
        QString text;
        QStringList expected;
        QSet<QString> seen;
        for (int i = 0; i < 40000; ++i) {
            const QString a = QStringLiteral("%1.%2.7.%3").arg(i % 256).arg(i / 256).arg(i % 200);
            // The é takes two bytes in UTF-8 but one QChar, so offsets in the two encodings drift
            // apart along the text.
            text += a + (i % 3 ? QStringLiteral(" x") : QStringLiteral("\u00e9"));
            if (!seen.contains(a)) {
                seen.insert(a);
                expected.append(a);
            }
        }
        MemoryResultList list;
        extractIPs(text, list, run());
        QCOMPARE(linesOf(list), expected);
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestExtractIPs)
#include "tst_ExtractIPs.moc"


