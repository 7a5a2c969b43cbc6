// quillon-cli --sort: first-found, address and count order, for the plain
// list and --count, against an order worked out here from the same text.

#include "tests/support/CliProcess.h"
#include "tests/support/FixtureFolder.h"
#include "tests/support/TestHttpServer.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <numeric>

namespace {

struct Found
{
    QByteArray address;
    int count = 0;
};

// The four numbers of an address read as decimal.
quint32 valueOf(const QByteArray& address)
{
    quint32 value = 0;
    for (const QByteArray& part : address.split('.'))
        value = value << 8 | quint32(part.toUInt());
    return value;
}

// A text of addresses, some of them several times and in two forms
// (010.x.y.z beside 10.x.y.z), with words between them; found gets each
// address in first-found order with its count.
QByteArray makeText(QList<Found>& found)
{
    QByteArray text;
    quint32 x = 12345;
    for (int i = 0; i < 3000; ++i) {
        x = x * 1103515245u + 12345u;
        const quint32 pick = (x >> 8) % 400;
        QByteArray address = QByteArray::number(pick % 3 == 0 ? 10 : 192) + '.' + QByteArray::number(pick / 3 % 7) + '.'
                             + QByteArray::number(pick % 256) + ".1";
        if (pick % 3 == 0 && pick % 11 == 0)
            address.prepend('0');
        text += "w" + QByteArray::number(i) + " " + address + (i % 9 == 0 ? "\n" : " ; ");
        const auto it = std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.address == address; });
        if (it == found.end())
            found.append({address, 1});
        else
            ++it->count;
    }
    return text;
}

QByteArray expectedLines(QList<Found> found, const QString& order, bool counts)
{
    if (order == QStringLiteral("address"))
        std::stable_sort(found.begin(), found.end(),
                         [](const Found& a, const Found& b) { return valueOf(a.address) < valueOf(b.address); });
    else if (order == QStringLiteral("count"))
        std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.count > b.count; });
    QByteArray out;
    for (const Found& f : found)
        out += f.address + (counts ? "\t" + QByteArray::number(f.count) : QByteArray()) + '\n';
    return out;
}

// The records of --json and --csv as ADDRESS<TAB>N lines; other output as it is.
QByteArray addressesAndCounts(const QByteArray& out, const QString& format)
{
    QByteArray lines;
    if (format == QStringLiteral("--json")) {
        for (const QByteArray& line : out.split('\n')) {
            const QJsonObject record = QJsonDocument::fromJson(line).object();
            if (!line.isEmpty())
                lines += record.value(QStringLiteral("address")).toString().toLatin1() + '\t'
                         + QByteArray::number(record.value(QStringLiteral("count")).toInteger()) + '\n';
        }
        return lines;
    }
    if (format == QStringLiteral("--csv")) {
        // The fixture paths hold no comma, quote or line end.
        const QList<QByteArray> records = out.split('\n');
        if (records.isEmpty() || records.first() != "address,count,input,line,column\r")
            return "no header: " + out.left(80);
        for (const QByteArray& record : records.mid(1)) {
            const QList<QByteArray> fields = record.split(',');
            if (fields.size() == 5)
                lines += fields[0] + '\t' + fields[1] + '\n';
        }
        return lines;
    }
    return out;
}

} // namespace

class TestCliSort : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;
    TestHttpServer m_server;
    QList<Found> m_found;
    QByteArray m_text;

private slots:
    void initTestCase()
    {
        m_text = makeText(m_found);
        QVERIFY(m_found.size() > 100);
        // Ties in value and in count are both there to be ordered.
        QVERIFY(std::any_of(m_found.begin(), m_found.end(), [](const Found& f) { return f.address.startsWith('0'); }));
        m_dir.write(QStringLiteral("all.log"), m_text);
        // The same text cut into three files, one per folder level, so the walk
        // (a folder's own files first, then its sub-folders) reads them in this order.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("logs/sub/sub")));
        const qsizetype third = m_text.size() / 3;
        const qsizetype a = m_text.indexOf(' ', third);
        const qsizetype b = m_text.indexOf(' ', 2 * third);
        m_dir.write(QStringLiteral("logs/1.log"), m_text.left(a));
        m_dir.write(QStringLiteral("logs/sub/2.log"), m_text.mid(a, b - a));
        m_dir.write(QStringLiteral("logs/sub/sub/3.log"), m_text.mid(b));
        m_server.route("/page", TestHttpServer::page(m_text));
        m_dir.write(QStringLiteral("urls.txt"), m_server.url(QStringLiteral("/page")).toUtf8() + "\n");
    }

    void eachOrder_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("format"); // none, --count, --json or --csv
        const QStringList commands[] = {
            {QStringLiteral("file"), m_dir.filePath(QStringLiteral("all.log"))},
            {QStringLiteral("file"), QStringLiteral("-")},
            {QStringLiteral("text")},
            {QStringLiteral("folder"), m_dir.filePath(QStringLiteral("logs"))},
            {QStringLiteral("urls"), m_dir.filePath(QStringLiteral("urls.txt"))},
        };
        for (const QStringList& command : commands) {
            for (const char* order : {"first", "address", "count"}) {
                for (const char* format : {"", "--count", "--json", "--csv"}) {
                    if (format == QByteArrayView("--count") && command.first() == QStringLiteral("urls"))
                        continue; // --count is not offered for pages
                    const QByteArray name = command.first().toUtf8()
                                            + (command.contains(QStringLiteral("-")) ? " -" : "") + " --sort " + order
                                            + ' ' + format;
                    QTest::newRow(name.constData())
                        << command << QString::fromLatin1(order) << QString::fromLatin1(format);
                }
            }
        }
    }

    void eachOrder()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, order);
        QFETCH(QString, format);
        QStringList args = command + QStringList{QStringLiteral("--sort"), order};
        if (!format.isEmpty())
            args << format;
        const CliResult run = runCli(args, m_text);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QCOMPARE(addressesAndCounts(run.out, format), expectedLines(m_found, order, !format.isEmpty()));
    }

    // With --canonical the forms of one value are one address, counted together.
    void canonicalFormsAreOneAddress()
    {
        const CliResult run = runCli({QStringLiteral("text"), QStringLiteral("--canonical"), QStringLiteral("--count"),
                                      QStringLiteral("--sort"), QStringLiteral("count")},
                                     "9.9.9.9 010.0.0.2 9.9.9.9 10.0.0.2 10.0.0.2 1.2.3.4");
        QCOMPARE(run.out, QByteArray("10.0.0.2\t3\n9.9.9.9\t2\n1.2.3.4\t1\n"));
    }

    void orderMustBeNamed_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown order") << QStringList{QStringLiteral("text"), QStringLiteral("--sort"),
                                                      QStringLiteral("value")};
        QTest::newRow("no order") << QStringList{QStringLiteral("text"), QStringLiteral("--sort")};
    }

    void orderMustBeNamed()
    {
        QFETCH(QStringList, args);
        const CliResult run = runCli(args);
        QVERIFY2(isUsageError(run), run.err.constData());
        QVERIFY(run.err.startsWith("quillon-cli: --sort needs first, address or count\n"));
    }
};

QTEST_GUILESS_MAIN(TestCliSort)
#include "tst_CliSort.moc"
