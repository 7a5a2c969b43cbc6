// quillon-cli --json and --csv: each address with its count and where it was
// first found, against a reference worked out here from the decoded text of
// each input (lines end at LF, columns count code points), for every way a
// text reaches the scanner: plain, CRLF, UTF-16 and UTF-8 marks, compressed,
// pieces and parts of big files, folders, standard input and a page.

#include "tests/support/CliProcess.h"
#include "tests/support/Compress.h"
#include "tests/support/FixtureFolder.h"
#include "tests/support/TestHttpServer.h"

#include <QDir>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs the command line tool on generated inputs and compares its JSON Lines and CSV output with
// records worked out separately here. makeText and borderText generate texts whose only digits and
// dots belong to addresses. initTestCase stores them in several encodings and containers and keeps
// the decoded text of each under its fixture name, so it has to run before the data functions that
// look them up. reference derives the expected records from those texts, while parseJson and
// parseCsv turn real output into the same type and report malformed output through a problem
// string, which firstFinds checks before comparing. The remaining tests build their own inputs and
// check exact bytes or the exit status.
struct Record
{
    // The order of the fields matters: reference and both parsers fill a Record by position, so a
    // field moved here must move there too.
    QByteArray address;
    qint64 count = 0;
    QString input;
    // Line and column count from 1 in the expected records, so the 0 a parser gets from a missing
    // or non-numeric value can never pass as a match.
    qint64 line = 0;
    qint64 column = 0;

    // Compares all five fields, so a right address with a wrong count or place still fails, and a
    // field added later is compared without further work.
    bool operator==(const Record&) const = default;
};

QString shown(const Record& r)
{
    return QStringLiteral("%1 x%2 %3:%4:%5")
        .arg(QString::fromLatin1(r.address))
        .arg(r.count)
        .arg(r.input)
        .arg(r.line)
        .arg(r.column);
}

// One input of a run: its name as printed and its text as decoded.
struct Input
{
    // A file path, a page's URL, or "-" for standard input and typed text. It must equal the input
    // field of the output character for character.
    QString name;
    // Holds no byte order mark, so the first character after a mark in the stored bytes is column
    // 1.
    QString text;
};

// What the output must hold: every run of digits and dots that is an address
// (the texts hold no other), first-found order across the inputs; keep:
// the addresses kept by the run's words.
QList<Record> reference(const QList<Input>& inputs, const QRegularExpression& keep)
{
    // Takes the longest run of digits and dots, so a number or address touching another one would
    // merge with it; the generators put other characters between them.
    static const QRegularExpression token(QStringLiteral("[0-9.]+"));
    QList<Record> records;
    // Maps an address to its index in records rather than to a pointer, because the list may move
    // its elements as it grows.
    QHash<QByteArray, qsizetype> at;
    for (const Input& input : inputs) {
        // The line and column of `counted` in the text, moved forward match by match.
        qsizetype counted = 0;
        // Both restart at 1 for each input, while records and at carry on across the inputs: an
        // address repeated in a later input only raises its count.
        qint64 line = 1;
        qint64 column = 1;
        // Matches come in text order, so counted only moves forward and each character is looked
        // at once, which keeps the texts of many megabytes affordable.
        for (auto it = token.globalMatch(input.text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QByteArray address = match.captured().toLatin1();
            for (; counted < match.capturedStart(); ++counted) {
                const QChar c = input.text[counted];
                if (c == QLatin1Char('\n')) {
                    // Only LF ends a line. The CR of a CRLF counts as a column, but the LF after
                    // it resets the column, so it shifts no address.
                    ++line;
                    column = 1;
                } else if (!c.isLowSurrogate()) {
                    // A character outside the BMP is two QChars. The high surrogate is counted and
                    // the low one skipped, so U+1F600 at column 5 puts the next character at
                    // column 6, not 7.
                    ++column;
                }
            }
            // Three dots are the whole test for an address; octets are not checked for range, so
            // the generators must keep them below 256. An empty keep pattern matches everything
            // and filters nothing.
            if (address.count('.') != 3 || !keep.match(QString::fromLatin1(address)).hasMatch())
                continue;
            // A repeat leaves input, line and column alone, since they belong to the first find.
            if (const auto found = at.constFind(address); found != at.constEnd()) {
                ++records[*found].count;
                continue;
            }
            // Must come before the append: records.size() is then the index the new record is
            // about to get.
            at.insert(address, records.size());
            records.append({address, 1, input.name, line, column});
        }
    }
    return records;
}

// Reads one object per line. On the first bad line it sets problem and returns an empty list, so
// callers must look at problem before the records.
QList<Record> parseJson(const QByteArray& out, QString& problem)
{
    QList<Record> records;
    for (const QByteArray& line : out.split('\n')) {
        // The LF after the last object leaves an empty piece at the end of the split, which is no
        // record.
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            problem = QStringLiteral("not a JSON object: ") + QString::fromUtf8(line);
            return {};
        }
        const QJsonObject object = document.object();
        const QJsonObject first = object.value(QStringLiteral("first")).toObject();
        // A missing key or a value of the wrong type becomes an empty string or 0 here. That is
        // not reported as a problem but shows up as a difference from the expected record.
        records.append(
            {object.value(QStringLiteral("address")).toString().toLatin1(),
             object.value(QStringLiteral("count")).toInteger(), first.value(QStringLiteral("input")).toString(),
             first.value(QStringLiteral("line")).toInteger(), first.value(QStringLiteral("column")).toInteger()});
    }
    return records;
}

// RFC 4180: records end in CR LF; a field in quotes may hold commas, CR, LF
// and doubled quotes.
QList<QStringList> readCsv(const QByteArray& bytes, QString& problem)
{
    // Decoding first means that positions in problem messages count QChars, not bytes.
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // This test must come before the one for a single quote, or the first of two quotes
            // would close the field. The field \"a \"\"b\"\"\" reads as a \"b\", with the second
            // quote of each pair stepped over.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                // Commas, CR and LF inside quotes are plain data, which is how a file name with a
                // newline stays in one field of one record.
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            // A quote opens a quoted field only while nothing of the field has been read; one in
            // the middle of an unquoted field ends up in the error branch below.
            quoted = wasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            // A comma only ends the field before it, so the last field of a record is added here.
            // The step over the LF keeps it from being taken for a bare one.
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            wasQuoted = false;
            ++i;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            problem = QStringLiteral("a bare quote, CR or LF at %1").arg(i);
            return {};
        } else {
            field += c;
        }
    }
    // After a complete CR LF the row and field are both empty and no quote is open, so anything
    // left over means the output stops inside a record. The complete rows are still returned next
    // to the problem.
    if (quoted || !field.isEmpty() || !row.isEmpty())
        problem = QStringLiteral("the last record does not end in CR LF");
    return rows;
}

// Checks the header and the number of fields on top of readCsv. A problem set by readCsv stays set
// even if the rows then parse, so the caller still fails.
QList<Record> parseCsv(const QByteArray& out, QString& problem)
{
    const QList<QStringList> rows = readCsv(out, problem);
    // The empty check has to come first, because first() may not be called on an empty list.
    if (rows.isEmpty()
        || rows.first()
               != QStringList{QStringLiteral("address"), QStringLiteral("count"), QStringLiteral("input"),
                              QStringLiteral("line"), QStringLiteral("column")}) {
        // Appended rather than assigned, so that a message from readCsv explaining why there are
        // no rows is kept.
        problem += QStringLiteral(" no header");
        return {};
    }
    QList<Record> records;
    for (const QStringList& row : rows.mid(1)) {
        // Guards the fixed indexes 0 to 4 used below.
        if (row.size() != 5) {
            problem = QStringLiteral("a record of %1 fields").arg(row.size());
            return {};
        }
        records.append({row[0].toLatin1(), row[1].toLongLong(), row[2], row[3].toLongLong(), row[4].toLongLong()});
    }
    return records;
}

// Lines of words and characters beyond ASCII (two-byte, three-byte, and one
// outside the BMP), some holding addresses, a few of them repeated.
QString makeText(quint32 seed, int lines, const QString& lineEnd, int longLineEvery = 0)
{
    static const QString pieces[] = {
        QStringLiteral("GET"),        QStringLiteral("caf\u00e9"), QStringLiteral("\u4e2d\u6587"),
        QStringLiteral("\U0001F600"), QStringLiteral("x"),         QStringLiteral("\t"),
        QStringLiteral("host,"),      QStringLiteral("na\u00efve")};
    QString text;
    quint32 x = seed;
    const auto next = [&x] {
        // A linear congruential step that wraps at 32 bits, so a seed gives the same text on every
        // run. The low bits of such a generator repeat quickly, so the shift drops eight of them.
        // Adding or moving a call to next changes all the text after it.
        x = x * 1103515245u + 12345u;
        return x >> 8;
    };
    for (int i = 0; i < lines; ++i) {
        // With longLineEvery 80, the lines with index 79, 159 and so on get 40000 words; the
        // others get 0 to 11, so empty lines occur as well.
        const int words = longLineEvery > 0 && i % longLineEvery == longLineEvery - 1 ? 40000 : int(next() % 12);
        for (int w = 0; w < words; ++w) {
            text += pieces[next() % 8];
            text += QLatin1Char(' ');
            if (next() % 5 == 0) {
                const quint32 v = next() % 600;
                text += QStringLiteral("%1.%2.%3.%4 ")
                            .arg(v % 3 == 0 ? 10 : 172 + v % 30)
                            .arg(v / 3 % 256)
                            .arg(v % 7)
                            .arg(next() % 256);
            }
        }
        text += lineEnd;
    }
    return text;
}

// Writes a byte order mark and then each UTF-16 unit in the wanted byte order; a surrogate pair
// simply goes out as two units.
QByteArray utf16(const QString& text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char lo = char(u & 0xFF);
        const char hi = char(u >> 8);
        // The explicit length of 1 keeps zero bytes, which half the bytes of ASCII text are: G is
        // 47 00 in little endian and 00 47 in big endian.
        bytes += littleEndian ? QByteArray{&lo, 1} + QByteArray{&hi, 1} : QByteArray{&hi, 1} + QByteArray{&lo, 1};
    }
    return bytes;
}

// About size bytes of UTF-8 with an address across every 128 KiB border
// (so across each 1 MiB piece border too), starting three bytes before it.
QByteArray borderText(qsizetype size)
{
    QByteArray bytes;
    quint32 n = 0;
    // For 3 MiB this visits 24 borders, the last one at the very end of the size, so the text runs
    // slightly past it.
    for (qsizetype border = 128 << 10; border <= size; border += 128 << 10) {
        // Stops about 200 bytes short, which leaves room for a whole filler word of at most 13
        // bytes and the LF without passing the start of the address.
        while (bytes.size() < border - 200)
            bytes += "caf\xC3\xA9 \xE4\xB8\xAD x" + (++n % 7 == 0 ? QByteArray("\r\n") : QByteArray(" "));
        bytes += '\n';
        // Single bytes bring the size to exactly border - 3. The first octet has two digits, so it
        // and its dot fall before the border and the other octets after it.
        while (bytes.size() < border - 3)
            bytes += 'a';
        bytes += QByteArray::number(10 + n % 50) + ".1." + QByteArray::number(n % 256) + ".7 tail";
    }
    return bytes + '\n';
}

} // namespace

// Makes Input known to Qt's meta-type system, through which test data columns store their values.
// The macro specializes a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Input)

class TestCliRecords : public QObject
{
    Q_OBJECT

private:
    FixtureFolder m_dir;
    TestHttpServer m_server;
    QHash<QString, QString> m_texts;    // fixture name -> decoded text
    QHash<QString, QByteArray> m_bytes; // fixture name -> bytes as stored

    // A failed QVERIFY in here returns from this helper only; the test is marked as failed, but
    // the caller carries on with its next line.
    void addFixture(const QString& name, const QByteArray& bytes, const QString& text)
    {
        const QString path = m_dir.filePath(name);
        // Creates the folders for names such as tree/sub/deeper/c.log before the file is written.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        m_dir.write(name, bytes);
        m_texts.insert(name, text);
        m_bytes.insert(name, bytes);
    }

    // An unknown name gives an empty text and so no expected records, which firstFinds catches
    // with its minimum size.
    Input fixtureInput(const QString& name) const { return {m_dir.filePath(name), m_texts.value(name)}; }

private slots:
    // QTest calls this once, before any data function, which lets those read m_texts, m_bytes and
    // the server's URLs.
    void initTestCase()
    {
        // The two texts differ in seed as well as in line ends, so mixing up two fixtures shows in
        // the addresses too.
        const QString lf = makeText(1, 400, QStringLiteral("\n"));
        const QString crlf = makeText(2, 400, QStringLiteral("\r\n"));
        addFixture(QStringLiteral("lf.log"), lf.toUtf8(), lf);
        addFixture(QStringLiteral("crlf.log"), crlf.toUtf8(), crlf);
        addFixture(QStringLiteral("utf16le.log"), utf16(lf, true), lf);
        addFixture(QStringLiteral("utf16be.log"), utf16(crlf, false), crlf);
        addFixture(QStringLiteral("marked.log"), "\xEF\xBB\xBF" + lf.toUtf8(), lf);
        addFixture(QStringLiteral("lf.log.gz"), compressed(Compression::Gzip, lf.toUtf8()), lf);
        // Despite its name this fixture holds the CRLF text, with a UTF-8 mark inside the
        // compressed data.
        addFixture(QStringLiteral("lf.log.zst"), compressed(Compression::Zstd, "\xEF\xBB\xBF" + crlf.toUtf8()), crlf);
        const QByteArray border = borderText(3 << 20);
        addFixture(QStringLiteral("border.log"), border, QString::fromUtf8(border));
        addFixture(QStringLiteral("border.log.gz"), compressed(Compression::Gzip, border), QString::fromUtf8(border));
        // Big enough to be read in parts on several threads; lines of a
        // megabyte and more let parts begin inside a line.
        const QString big = makeText(3, 12000, QStringLiteral("\n"), 80);
        // Fails early if a change to makeText shrinks the file to 32 MiB or less, since the rows
        // for parts would then no longer test what they claim.
        QVERIFY(big.toUtf8().size() > (32 << 20));
        addFixture(QStringLiteral("big.log"), big.toUtf8(), big);
        // A folder whose file names hold a comma, quotes and a newline; one
        // file per level, so the walk's order is known.
        addFixture(QStringLiteral("tree/a, \"first\".log"), lf.toUtf8(), lf);
        // This file and c.log hold the same text, so c.log adds only to counts and must never be
        // named as a first place.
        addFixture(QStringLiteral("tree/sub/b\nsecond.log"), crlf.toUtf8(), crlf);
        addFixture(QStringLiteral("tree/sub/deeper/c.log"), utf16(crlf, true), crlf);
        m_server.route("/page", TestHttpServer::page(crlf.toUtf8(), "200 OK"));
        m_server.route("/other", TestHttpServer::page(lf.toUtf8(), "200 OK"));
        m_dir.write(QStringLiteral("urls.txt"), m_server.url(QStringLiteral("/page")).toUtf8() + "\n"
                                                    + m_server.url(QStringLiteral("/other")).toUtf8());
    }

    void firstFinds_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QList<Input>>("inputs");
        QTest::addColumn<QString>("keep"); // the addresses the words keep

        // Adds a row for one fixture read by path, with nothing on standard input and no filter;
        // more holds extra options such as -z.
        const auto file = [this](const char* row, const QString& name, const QStringList& more = {}) {
            QTest::newRow(row) << (QStringList{QStringLiteral("file"), m_dir.filePath(name)} + more) << QByteArray()
                               << QList<Input>{fixtureInput(name)} << QString();
        };
        file("LF", QStringLiteral("lf.log"));
        file("CRLF", QStringLiteral("crlf.log"));
        file("UTF-16LE", QStringLiteral("utf16le.log"));
        file("UTF-16BE", QStringLiteral("utf16be.log"));
        file("UTF-8 mark", QStringLiteral("marked.log"));
        file("gzip", QStringLiteral("lf.log.gz"), {QStringLiteral("-z")});
        file("zstd, UTF-8 mark, CRLF", QStringLiteral("lf.log.zst"), {QStringLiteral("-z")});
        file("piece borders", QStringLiteral("border.log"));
        file("piece borders, gzip", QStringLiteral("border.log.gz"), {QStringLiteral("-z")});
        file("parts of a big file", QStringLiteral("big.log"));
        QTest::newRow("piece borders, standard input")
            << QStringList{QStringLiteral("file"), QStringLiteral("-")} << m_bytes.value(QStringLiteral("border.log"))
            << QList<Input>{{QStringLiteral("-"), m_texts.value(QStringLiteral("border.log"))}} << QString();
        // Standard input sits between two files, so its place in the order is tested. The last
        // file has the same text as standard input, only in UTF-16, and therefore raises counts
        // without adding records.
        QTest::newRow("several files and standard input")
            << QStringList{QStringLiteral("file"), m_dir.filePath(QStringLiteral("crlf.log")), QStringLiteral("-"),
                           m_dir.filePath(QStringLiteral("utf16le.log"))}
            << m_bytes.value(QStringLiteral("lf.log"))
            << QList<Input>{fixtureInput(QStringLiteral("crlf.log")),
                            {QStringLiteral("-"), m_texts.value(QStringLiteral("lf.log"))},
                            fixtureInput(QStringLiteral("utf16le.log"))}
            << QString();
        QTest::newRow("text") << QStringList{QStringLiteral("text")}
                              << ("\n\n  " + m_bytes.value(QStringLiteral("crlf.log")))
                              << QList<Input>{{QStringLiteral("-"),
                                               QStringLiteral("\n\n  ") + m_texts.value(QStringLiteral("crlf.log"))}}
                              << QString();
        QTest::newRow("folder") << QStringList{QStringLiteral("folder"), m_dir.filePath(QStringLiteral("tree"))}
                                << QByteArray()
                                << QList<Input>{fixtureInput(QStringLiteral("tree/a, \"first\".log")),
                                                fixtureInput(QStringLiteral("tree/sub/b\nsecond.log")),
                                                fixtureInput(QStringLiteral("tree/sub/deeper/c.log"))}
                                << QString();
        // The URL itself is the input name, and the order of urls.txt decides which page holds a
        // first find.
        QTest::newRow("pages")
            << QStringList{QStringLiteral("urls"), m_dir.filePath(QStringLiteral("urls.txt"))} << QByteArray()
            << QList<Input>{{m_server.url(QStringLiteral("/page")), m_texts.value(QStringLiteral("crlf.log"))},
                            {m_server.url(QStringLiteral("/other")), m_texts.value(QStringLiteral("lf.log"))}}
            << QString();
        // The pattern says the same as the block, as a /8 fixes just the first octet. Places still
        // count all the text, including the addresses filtered out.
        QTest::newRow("--only, a folder")
            << QStringList{QStringLiteral("folder"), m_dir.filePath(QStringLiteral("tree")), QStringLiteral("--only"),
                           QStringLiteral("10.0.0.0/8")}
            << QByteArray()
            << QList<Input>{fixtureInput(QStringLiteral("tree/a, \"first\".log")),
                            fixtureInput(QStringLiteral("tree/sub/b\nsecond.log")),
                            fixtureInput(QStringLiteral("tree/sub/deeper/c.log"))}
            << QStringLiteral("^10\\.");
        QTest::newRow("--exclude, parts")
            << QStringList{QStringLiteral("file"), m_dir.filePath(QStringLiteral("big.log")),
                           QStringLiteral("--exclude"), QStringLiteral("10.0.0.0/8")}
            << QByteArray() << QList<Input>{fixtureInput(QStringLiteral("big.log"))} << QStringLiteral("^(?!10\\.)");
    }

    // Runs the same arguments once per format and compares record by record, in order.
    void firstFinds()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QList<Input>, inputs);
        QFETCH(QString, keep);
        const QList<Record> expected = reference(inputs, QRegularExpression(keep));
        // Keeps a row from passing on an empty or nearly empty expectation.
        QVERIFY(expected.size() > 10);
        for (const QString& format : {QStringLiteral("--json"), QStringLiteral("--csv")}) {
            const CliResult run = runCli(args + QStringList{format}, input);
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.status, 0);
            QString problem;
            const QList<Record> records =
                format == QStringLiteral("--json") ? parseJson(run.out, problem) : parseCsv(run.out, problem);
            // Comes before the size check, since a parser that gave up returns an empty list and
            // its message says more than a wrong size.
            QVERIFY2(problem.isEmpty(), qPrintable(format + QLatin1Char(' ') + problem));
            // Also keeps the index into expected in range in the loop below.
            QCOMPARE(records.size(), expected.size());
            for (qsizetype i = 0; i < records.size(); ++i)
                QVERIFY2(records[i] == expected[i], qPrintable(format + QStringLiteral(": ") + shown(records[i])
                                                               + QStringLiteral(" instead of ") + shown(expected[i])));
        }
    }

    // The exact bytes of each format, and a name that is no UTF-8 kept whole.
    void formatsAsWritten()
    {
        const QByteArray dir = QFile::encodeName(m_dir.path());
        // The byte E9 followed by a space is not valid UTF-8, and the quotes in the name make both
        // formats escape it.
        const QByteArray path = dir + "/caf\xE9 \"1\".log";
        // Named in its own bytes: Qt would take the name as UTF-8.
        const QByteArray content = "x 1.2.3.4\r\n\xC3\xA9\xC3\xA9 5.6.7.8 1.2.3.4\n";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        // A short write would leave a truncated fixture, so the full count is required.
        QCOMPARE(::write(fd, content.constData(), std::size_t(content.size())), ssize_t(content.size()));
        ::close(fd);
        // Removes the file also when a failed check returns early from the test.
        const auto removeFile = qScopeGuard([&path] { ::unlink(path.constData()); });
        const CliResult json = runCliWithBytes({"file", path, "--json"});
        QCOMPARE(json.status, 0);
        const QByteArray name = dir + "/caf\\u00e9 \\\"1\\\".log";
        QCOMPARE(json.out,
                 "{\"address\":\"1.2.3.4\",\"count\":2,\"first\":{\"input\":\"" + name
                     + "\",\"line\":1,\"column\":3}}\n{\"address\":\"5.6.7.8\",\"count\":1,\"first\":{\"input\":\""
                     + name + "\",\"line\":2,\"column\":4}}\n");
        const CliResult csv = runCliWithBytes({"file", path, "--csv"});
        QCOMPARE(csv.status, 0);
        // CSV passes the byte E9 through unchanged, and the name is put in quotes with its own
        // quotes doubled.
        QCOMPARE(csv.out, "address,count,input,line,column\r\n1.2.3.4,2,\"" + dir
                              + "/caf\xE9 \"\"1\"\".log\",1,3\r\n5.6.7.8,1,\"" + dir
                              + "/caf\xE9 \"\"1\"\".log\",2,4\r\n");
    }

    void formatsExcludeEachOther_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("--json --csv") << QStringList{QStringLiteral("text"), QStringLiteral("--json"),
                                                     QStringLiteral("--csv")};
        QTest::newRow("--count --json") << QStringList{QStringLiteral("text"), QStringLiteral("--count"),
                                                       QStringLiteral("--json")};
    }

    // Choosing two output formats must end as a usage error instead of one of them winning.
    void formatsExcludeEachOther()
    {
        QFETCH(QStringList, args);
        const CliResult run = runCli(args);
        QVERIFY2(isUsageError(run), run.err.constData());
    }

    // --strict keeps a match back until the bytes after it have come (here
    // the text's end); --canonical rewrites it: the place is the text's.
    void strictAndCanonicalKeepTheirPlaces()
    {
        const QByteArray text = "\xC3\xA9 v1.2.3.4 x\n  (9.8.7.6) 1.2.3.4.\n010.000.000.001 10.0.0.1";
        const QString file = m_dir.write(QStringLiteral("strict.txt"), text);
        const QByteArray expected = "address,count,input,line,column\r\n9.8.7.6,1,NAME,2,4\r\n1.2.3.4,1,NAME,2,13\r\n"
                                    "10.0.0.1,2,NAME,3,1\r\n";
        const QStringList options{QStringLiteral("--strict"), QStringLiteral("--canonical"), QStringLiteral("--csv")};
        const CliResult fromFile = runCli(QStringList{QStringLiteral("file"), file} + options);
        // replace changes the array it is called on, so each run works on a copy of expected.
        QCOMPARE(fromFile.out, QByteArray(expected).replace("NAME", file.toUtf8()));
        const CliResult typed = runCli(QStringList{QStringLiteral("text")} + options, text);
        QCOMPARE(typed.out, QByteArray(expected).replace("NAME", "-"));
    }

    // --refang reads each separator as one dot, but the place counts the
    // characters as written, also for separators in pieces before the match.
    void refangCountsSeparatorsAsWritten_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("--refang") << QStringList{QStringLiteral("--refang")};
        QTest::newRow("--refang --strict") << QStringList{QStringLiteral("--refang"), QStringLiteral("--strict")};
    }

    void refangCountsSeparatorsAsWritten()
    {
        QFETCH(QStringList, options);
        // 60,000 separators on one line fill more than one piece of the file reader.
        QByteArray separators;
        // Each round adds 10 characters with three separators, which makes 200,000 characters in
        // all.
        for (int i = 0; i < 20000; ++i)
            separators += "[.](dot)\\.";
        const QByteArray text = "a[.]b 1[.]2[.]3[.]4 x(DOT)y 5.6.7.8\n" + separators + " 9{.}9.9.9\n";
        const QString file = m_dir.write(QStringLiteral("defanged.txt"), text);
        const QByteArray expected = "address,count,input,line,column\r\n1.2.3.4,1,NAME,1,7\r\n5.6.7.8,1,NAME,1,29\r\n"
                                    "9.9.9.9,1,NAME,2,"
                                    + QByteArray::number(separators.size() + 2) + "\r\n";
        const CliResult fromFile = runCli(QStringList{QStringLiteral("file"), file, QStringLiteral("--csv")} + options);
        QCOMPARE(fromFile.out, QByteArray(expected).replace("NAME", file.toUtf8()));
        const CliResult typed = runCli(QStringList{QStringLiteral("text"), QStringLiteral("--csv")} + options, text);
        QCOMPARE(typed.out, QByteArray(expected).replace("NAME", "-"));
    }

    // Nothing found: CSV still has its header, JSON Lines nothing; status 1.
    void emptyList()
    {
        // Status 1 tells a run without finds from a usage error, and the output stays empty rather
        // than holding an empty object.
        const CliResult json = runCli({QStringLiteral("text"), QStringLiteral("--json")}, "no address");
        QCOMPARE(json.status, 1);
        QCOMPARE(json.out, QByteArray());
        const CliResult csv = runCli({QStringLiteral("text"), QStringLiteral("--csv")}, "no address");
        QCOMPARE(csv.status, 1);
        QCOMPARE(csv.out, QByteArray("address,count,input,line,column\r\n"));
    }
};

// Supplies a main with a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestCliRecords)
#include "tst_CliRecords.moc"
