// What `quillon-cli file` prints for large generated files, against a list
// worked out here with Qt's regular expressions and a plain set: the addresses
// of the whole text, leftmost first, each once in first-found order, so that
// work on the per-address path cannot change what is printed.

#include "tests/support/CliProcess.h"
#include "tests/support/FixtureFolder.h"

#include <QRegularExpression>
#include <QTest>

#include <cstdint>
#include <string>
#include <unordered_set>

namespace {

const char kOctet[] = "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)";

// The distinct addresses of text in first-found order, leaving out those
// that excluded says to.
template <typename Excluded>
QByteArray expectedOutput(const QByteArray& text, Excluded excluded)
{
    const QString octet = QString::fromLatin1(kOctet);
    const QRegularExpression pattern(octet + QStringLiteral("\\.") + octet + QStringLiteral("\\.") + octet
                                     + QStringLiteral("\\.") + octet);
    std::unordered_set<std::string> seen;
    QByteArray out;
    QRegularExpressionMatchIterator it = pattern.globalMatch(QString::fromLatin1(text));
    while (it.hasNext()) {
        const std::string address = it.next().captured(0).toStdString();
        if (excluded(address) || !seen.insert(address).second)
            continue;
        out.append(address.data(), qsizetype(address.size())).append('\n');
    }
    return out;
}

struct Random
{
    std::uint64_t state;
    std::uint32_t below(std::uint32_t n)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return std::uint32_t(state >> 33) % n;
    }
};

// Several megabytes of lines: many distinct addresses (so the duplicate index
// grows several times), repeats of earlier ones, the same values written
// with leading zeros, and addresses that cross every piece border of the
// reader (1 MiB) and of the kilobyte blocks around it.
QByteArray generatedText()
{
    Random rng{17};
    QByteArray text;
    const auto address = [&](bool zeros) {
        QByteArray a;
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                a += '.';
            const std::uint32_t value = i == 0 ? 1 + rng.below(3) : rng.below(i == 3 ? 256 : 40);
            a += zeros && rng.below(3) == 0 ? QByteArray::number(value).rightJustified(3, '0')
                                            : QByteArray::number(value);
        }
        return a;
    };
    QList<QByteArray> earlier;
    while (text.size() < (6 << 20)) {
        // Just before a border, an address that runs across it.
        const qsizetype border = (text.size() / 1024 + 1) * 1024;
        if (border - text.size() < 40 && rng.below(2) == 0)
            text.append(QByteArray(border - text.size() - 1 - qsizetype(rng.below(8)), 'x')).append(' ');
        switch (rng.below(4)) {
        case 0:
            if (!earlier.isEmpty()) {
                text += "again " + earlier[rng.below(std::uint32_t(earlier.size()))] + '\n';
                break;
            }
            [[fallthrough]];
        case 1:
            earlier.append(address(false));
            text += "host " + earlier.last() + " up\n";
            break;
        case 2:
            text += "zeros " + address(true) + ",v1.2.3 " + address(false) + '\n';
            break;
        default:
            text += "1.2.3.4.5 ..9.9.9.9.. 300.1.2.3 " + address(false) + address(false) + '\n';
            break;
        }
    }
    return text;
}

} // namespace

class TestCliFileOutput : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;
    QByteArray m_text;
    QString m_path;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_text = generatedText();
        m_path = m_dir.write(QStringLiteral("generated.log"), m_text);
    }

    void withoutWordsEveryAddressOnce()
    {
        const CliResult run = runCli({QStringLiteral("file"), m_path});
        QCOMPARE(run.status, 0);
        const QByteArray expected = expectedOutput(m_text, [](const std::string&) { return false; });
        QVERIFY(expected.count('\n') > 100000);
        QVERIFY(expected.contains("\n001.") || expected.contains("\n002.") || expected.contains("\n003."));
        QCOMPARE(run.out.size(), expected.size());
        QVERIFY(run.out == expected);
    }

    // "10.*" is both a mask (addresses that begin with 10.) and a regular
    // expression (any address that holds "10"); either excludes.
    void withAWordWhatItMatchesIsLeftOut()
    {
        const CliResult run =
            runCli({QStringLiteral("file"), m_path, QStringLiteral("--exclude"), QStringLiteral("10.*")});
        QCOMPARE(run.status, 0);
        const QByteArray expected =
            expectedOutput(m_text, [](const std::string& address) { return address.find("10") != std::string::npos; });
        QVERIFY(expected.count('\n') > 10000);
        QCOMPARE(run.out.size(), expected.size());
        QVERIFY(run.out == expected);
    }
};

QTEST_GUILESS_MAIN(TestCliFileOutput)
#include "tst_CliFileOutput.moc"
