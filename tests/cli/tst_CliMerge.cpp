// quillon-cli merge: the lists of runs over shards of the inputs, merged,
// equal the list of one run over all of them in the same order, for each
// kind of list; and the errors that name the file and line.

#include "tests/support/CliProcess.h"
#include "tests/support/FixtureFolder.h"

#include <QDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A log of count lines, with repeats across logs (seed picks which) and
// characters beyond ASCII, so counts add up and first finds move.
QByteArray makeLog(quint32 seed, int count)
{
    QByteArray text;
    quint32 x = seed;
    for (int i = 0; i < count; ++i) {
        x = x * 1103515245u + 12345u;
        const quint32 v = (x >> 8) % 300;
        text += "caf\xC3\xA9 " + QByteArray(int(v % 5), 'x') + ' ' + QByteArray::number(10 + v % 3) + ".0."
                + QByteArray::number(v / 3 % 40) + '.' + QByteArray::number(v % 7) + (v % 4 == 0 ? " 010.0.0.1" : "")
                + (i % 3 == 0 ? "\r\n" : "\n");
    }
    return text;
}

} // namespace

class TestCliMerge : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;
    QList<QByteArray> m_logs; // native paths, in run order

    QByteArray nativePath(const QByteArray& name) const { return QFile::encodeName(m_dir.path()) + '/' + name; }

    // Writes bytes to a path given in the file system's own bytes.
    static bool writeNative(const QByteArray& path, const QByteArray& bytes)
    {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
        return ::close(fd) == 0 && written;
    }

private slots:
    void initTestCase()
    {
        // Names a CSV field must quote, and one that is no UTF-8 (JSON escapes its byte).
        const QList<QByteArray> names = {"a.log", "b, \"two\".log", "c\nthree.log", "d\xE9.log", "e.log"};
        for (int i = 0; i < names.size(); ++i) {
            m_logs.append(nativePath(names[i]));
            QVERIFY(writeNative(m_logs.last(), makeLog(quint32(i + 1), 200 + 50 * i)));
        }
    }

    // QTemporaryDir cannot remove a name that is no UTF-8.
    void cleanupTestCase()
    {
        for (const QByteArray& log : m_logs)
            ::unlink(log.constData());
    }

    void shardsMergeToOneRun_data()
    {
        QTest::addColumn<QByteArrayList>("options");
        QTest::newRow("plain") << QByteArrayList{};
        QTest::newRow("--count") << QByteArrayList{"--count"};
        QTest::newRow("--json") << QByteArrayList{"--json"};
        QTest::newRow("--csv") << QByteArrayList{"--csv"};
        QTest::newRow("--json --canonical") << QByteArrayList{"--json", "--canonical"};
        QTest::newRow("--csv --only") << QByteArrayList{"--csv", "--only", "10.0.0.0/8"};
    }

    void shardsMergeToOneRun()
    {
        QFETCH(QByteArrayList, options);
        // One run over every log, and one per shard: the first two logs, the third, the last two.
        const CliResult whole = runCliWithBytes(QByteArrayList{"file"} + m_logs + options);
        QCOMPARE(whole.status, 0);
        const QList<QByteArrayList> shards = {m_logs.mid(0, 2), m_logs.mid(2, 1), m_logs.mid(3)};
        QByteArrayList outputs;
        for (int i = 0; i < shards.size(); ++i) {
            const CliResult shard = runCliWithBytes(QByteArrayList{"file"} + shards[i] + options);
            QCOMPARE(shard.status, 0);
            outputs.append(nativePath("shard" + QByteArray::number(i) + ".out"));
            QVERIFY(writeNative(outputs.last(), shard.out));
        }
        const CliResult merged = runCliWithBytes(QByteArrayList{"merge"} + outputs);
        QCOMPARE(merged.err, QByteArray());
        QCOMPARE(merged.status, 0);
        QCOMPARE(merged.out, whole.out);

        // The middle list from standard input, and an order other than first-found
        // (by count where the lists hold counts; plain lists only name their addresses).
        const QByteArray order = options.isEmpty() ? "address" : "count";
        QFile middle(QFile::decodeName(outputs[1]));
        QVERIFY(middle.open(QIODevice::ReadOnly));
        const CliResult piped =
            runCli({QStringLiteral("merge"), QFile::decodeName(outputs[0]), QStringLiteral("-"),
                    QFile::decodeName(outputs[2]), QStringLiteral("--sort"), QString::fromLatin1(order)},
                   middle.readAll());
        const CliResult wholeByCount =
            runCliWithBytes(QByteArrayList{"file"} + m_logs + options + QByteArrayList{"--sort", order});
        QCOMPARE(piped.err, QByteArray());
        QCOMPARE(piped.out, wholeByCount.out);
    }

    // The lists one after another in one stream (as parallel -k prints them) merge as the lists do.
    void concatenatedListsMerge_data() { shardsMergeToOneRun_data(); }

    void concatenatedListsMerge()
    {
        QFETCH(QByteArrayList, options);
        const CliResult whole = runCliWithBytes(QByteArrayList{"file"} + m_logs + options);
        QByteArray stream;
        for (const QByteArray& log : m_logs)
            stream += runCliWithBytes(QByteArrayList{"file", log} + options).out;
        const CliResult merged = runCli({QStringLiteral("merge"), QStringLiteral("-")}, stream);
        QCOMPARE(merged.err, QByteArray());
        QCOMPARE(merged.out, whole.out);
    }

    // A merge of merges is a merge: the lists may be combined in stages.
    void mergesCombineInStages()
    {
        QByteArrayList outputs;
        for (int i = 0; i < m_logs.size(); ++i) {
            const CliResult shard = runCliWithBytes({"file", m_logs[i], "--json"});
            outputs.append(nativePath("stage" + QByteArray::number(i) + ".out"));
            QVERIFY(writeNative(outputs.last(), shard.out));
        }
        const CliResult left = runCliWithBytes(QByteArrayList{"merge"} + outputs.mid(0, 3));
        const QByteArray leftPath = nativePath("left.out");
        QVERIFY(writeNative(leftPath, left.out));
        const CliResult staged = runCliWithBytes(QByteArrayList{"merge", leftPath} + outputs.mid(3));
        const CliResult once = runCliWithBytes(QByteArrayList{"merge"} + outputs);
        QCOMPARE(staged.status, 0);
        QCOMPARE(staged.out, once.out);
    }

    void errorsNameFileAndLine_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QByteArray>("message"); // after "quillon-cli: " and the second list's path
        QTest::newRow("plain, then --count")
            << QByteArray("1.2.3.4\n") << QByteArray("\n5.6.7.8\t2\n") << QByteArray(":2: a --count list, but ");
        QTest::newRow("--json, then --csv")
            << QByteArray("{\"address\":\"1.2.3.4\",\"count\":1,\"first\":{\"input\":\"a\",\"line\":1,\"column\":1}}\n")
            << QByteArray("address,count,input,line,column\r\n1.2.3.4,1,a,1,1\r\n")
            << QByteArray(":1: a --csv list, but ");
        QTest::newRow("no address") << QByteArray("1.2.3.4\n") << QByteArray("5.6.7.8\n256.1.1.1\n")
                                    << QByteArray(":2: not a line of a plain list");
        QTest::newRow("count of 0") << QByteArray("1.2.3.4\t1\n") << QByteArray("5.6.7.8\t3\n1.2.3.4\t0\n")
                                    << QByteArray(":2: not a line of a --count list");
        QTest::newRow("JSON cut off")
            << QByteArray()
            << QByteArray("{\"address\":\"1.2.3.4\",\"count\":1,\"first\":{\"input\":\"a\",\"line\":1,\"column\":1}}\n"
                          "{\"address\":\"5.6.7.8\",\"count\":1,\"first\":{\"input\":\"a\"")
            << QByteArray(":2: not a line of a --json list");
        QTest::newRow("CSV field not closed")
            << QByteArray() << QByteArray("address,count,input,line,column\r\n1.2.3.4,1,\"a\r\nb,1,1\r\n")
            << QByteArray(":2: a quoted field that does not end");
        QTest::newRow("CSV line of 4 fields")
            << QByteArray() << QByteArray("address,count,input,line,column\r\n1.2.3.4,1,a,1,1\r\n5.6.7.8,1,a,1\r\n")
            << QByteArray(":3: not a line of a --csv list");
    }

    void errorsNameFileAndLine()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QByteArray, message);
        const QByteArray one = nativePath("one.txt");
        const QByteArray two = nativePath("two.txt");
        QVERIFY(writeNative(one, first));
        QVERIFY(writeNative(two, second));
        const CliResult run = runCliWithBytes({"merge", one, two});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QByteArray()); // no sum of part of the lists
        QVERIFY2(run.err.startsWith(QByteArray("quillon-cli: " + two + message)), run.err.constData());
        QCOMPARE(run.err.count('\n'), 1);
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no FILE") << QStringList{QStringLiteral("merge")};
        QTest::newRow("a scan option") << QStringList{QStringLiteral("merge"), QStringLiteral("-"),
                                                      QStringLiteral("--json")};
        QTest::newRow("- twice") << QStringList{QStringLiteral("merge"), QStringLiteral("-"), QStringLiteral("-")};
    }

    void usage()
    {
        QFETCH(QStringList, args);
        const CliResult run = runCli(args);
        QVERIFY2(isUsageError(run), run.err.constData());
    }

    // Counts and places past 32 bits (a count summed over huge logs, a line
    // of a file of billions of lines) come through whole, beside small ones,
    // and numbers of every length are written as they were read.
    void numbersPast32BitsSurvive_data()
    {
        QTest::addColumn<QByteArray>("lists");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("--json")
            << QByteArray("{\"address\":\"1.2.3.4\",\"count\":4294967295,\"first\":{\"input\":\"a\",\"line\":"
                          "5000000000,\"column\":4294967297}}\n"
                          "{\"address\":\"010.0.0.1\",\"count\":7,\"first\":{\"input\":\"b\",\"line\":2,\"column\":3}}\n"
                          "{\"address\":\"1.2.3.4\",\"count\":3,\"first\":{\"input\":\"b\",\"line\":1,\"column\":1}}\n"
                          "{\"address\":\"5.6.7.8\",\"count\":18446744069414584320,\"first\":{\"input\":\"b\",\"line\":"
                          "4294967296,\"column\":1}}\n")
            << QByteArray("{\"address\":\"1.2.3.4\",\"count\":4294967298,\"first\":{\"input\":\"a\",\"line\":"
                          "5000000000,\"column\":4294967297}}\n"
                          "{\"address\":\"010.0.0.1\",\"count\":7,\"first\":{\"input\":\"b\",\"line\":2,\"column\":3}}\n"
                          "{\"address\":\"5.6.7.8\",\"count\":18446744069414584320,\"first\":{\"input\":\"b\",\"line\":"
                          "4294967296,\"column\":1}}\n");
        QTest::newRow("--csv") << QByteArray("address,count,input,line,column\r\n9.9.9.9,1,a,1,4294967296\r\n"
                                             "9.9.9.9,4294967295,b,1,1\r\n")
                               << QByteArray("address,count,input,line,column\r\n9.9.9.9,4294967296,a,1,4294967296\r\n");
        QTest::newRow("--count") << QByteArray("1.2.3.4\t4294967295\n10.0.0.1\t1\n1.2.3.4\t4294967296\n")
                                 << QByteArray("1.2.3.4\t8589934591\n10.0.0.1\t1\n");
        // Every length of number up to past 32 bits, as counts are written.
        QByteArray lengths;
        for (const char* count : {"9", "10", "99", "100", "999", "1000", "10000", "100001", "1234567", "99999999",
                                  "100000000", "987654321", "4294967296"})
            lengths += QByteArray("10.0.0.") + QByteArray::number(lengths.count('\n')) + '\t' + count + '\n';
        QTest::newRow("--count, every length") << lengths << lengths;
    }

    void numbersPast32BitsSurvive()
    {
        QFETCH(QByteArray, lists);
        QFETCH(QByteArray, expected);
        const CliResult merged = runCli({QStringLiteral("merge"), QStringLiteral("-")}, lists);
        QCOMPARE(merged.err, QByteArray());
        QCOMPARE(merged.out, expected);
    }

    void missingFileAndEmptyLists()
    {
        const CliResult missing = runCli({QStringLiteral("merge"), m_dir.filePath(QStringLiteral("none.out"))});
        QCOMPARE(missing.status, 2);
        QCOMPARE(missing.err, "quillon-cli: " + m_dir.filePath(QStringLiteral("none.out")).toUtf8()
                                  + ": No such file or directory\n");
        // Lists with nothing found merge to nothing: status 1, as a run that lists nothing.
        const CliResult empty = runCli({QStringLiteral("merge"), QStringLiteral("-")}, QByteArray());
        QCOMPARE(empty.status, 1);
        QCOMPARE(empty.out, QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestCliMerge)
#include "tst_CliMerge.moc"
