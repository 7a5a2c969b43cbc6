// Compressed files read with decompression on: each of the four formats, the
// byte rules on the decompressed text, damaged streams (what came before the
// damage stays, the problem is told), and standard input through a pipe.

#include "core/util/DecoderMemory.h"
#include "core/input/DecompressedReader.h"
#include "core/input/ExtractIPsFromFile.h"
#include "core/scan/ExtractionRun.h"
#include "core/parallel/OrderedScans.h"
#include "core/results/MemoryResultList.h"
#include "core/walk/ScanFolder.h"
#include "core/input/TextFileReader.h"
#include "tests/support/Compress.h"
#include "tests/support/ResultListHelpers.h"
#include "tests/TestPaths.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include <thread>
#include <unistd.h>

Q_DECLARE_METATYPE(Compression)

// A run that decompresses files when asked to, and tells no problem.
inline RunContext decompressing(bool decompress)
{
    RunContext context;
    context.decompress = decompress;
    return context;
}

namespace {

const QByteArray kText = "GET from 10.0.0.1 then 192.168.7.9, again 10.0.0.1 and 8.8.4.4\n";

QByteArray utf16Le(const QString& text)
{
    QByteArray bytes("\xff\xfe", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Many lines, each with its own address, so a cut shows how far reading got.
QByteArray numberedLines(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "line " + QByteArray::number(i) + " from 10." + QByteArray::number(i / 65536 % 256) + '.'
                + QByteArray::number(i / 256 % 256) + '.' + QByteArray::number(i % 256) + " with some words\n";
    return text;
}

// A sound xz stream whose header asks for a dictionary of 2^(code / 2 + 12)
// bytes (code even), made from a small one by changing its block header.
QByteArray xzWithDictionary(const QByteArray& text, unsigned char code)
{
    QByteArray xz = compressed(Compression::Xz, text);
    const qsizetype header = 12; // after the stream header
    const qsizetype size = (static_cast<unsigned char>(xz[header]) + 1) * 4;
    const qsizetype filter = xz.indexOf(QByteArray("\x21\x01", 2), header);
    if (filter < 0 || filter + 2 >= header + size - 4)
        qFatal("unexpected xz block header");
    xz[filter + 2] = char(code);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(xz.constData() + header), uInt(size - 4));
    for (int i = 0; i < 4; ++i)
        xz[header + size - 4 + i] = char(crc >> (8 * i));
    return xz;
}

// A zstd frame with a window of 2^windowLog bytes and no content size, holding text in raw blocks.
QByteArray zstdWithWindow(const QByteArray& text, int windowLog)
{
    QByteArray frame("\x28\xb5\x2f\xfd\x00", 5);
    frame += char((windowLog - 10) << 3);
    qsizetype at = 0;
    do {
        const qsizetype size = std::min<qsizetype>(text.size() - at, 100000);
        const bool last = at + size == text.size();
        const unsigned block = unsigned(size) << 3 | (last ? 1 : 0); // raw
        frame += char(block & 0xff);
        frame += char(block >> 8 & 0xff);
        frame += char(block >> 16 & 0xff);
        frame += text.mid(at, size);
        at += size;
    } while (at < text.size());
    return frame;
}

// Everything a reader gives for stored, read from pieces of at most rawPiece
// bytes, piece bytes at a time, on the caller's thread or read ahead.
QByteArray readAll(Compression compression, const QByteArray& stored, qsizetype rawPiece, std::size_t piece,
                   bool ahead, QString* error)
{
    qsizetype at = 0;
    DecompressedReader reader(compression, [&](void* buffer, std::size_t len) {
        const qsizetype n = std::min({qsizetype(len), rawPiece, stored.size() - at});
        std::memcpy(buffer, stored.constData() + at, std::size_t(n));
        at += n;
        return ssize_t(n);
    });
    if (ahead && !reader.readAhead())
        qFatal("no thread to read ahead");
    QByteArray got;
    QByteArray buffer(qsizetype(piece), '\0');
    ssize_t n;
    while ((n = reader.readFull(buffer.data(), piece)) > 0) {
        got += buffer.left(n);
        if (std::size_t(n) < piece && reader.readFull(buffer.data(), piece) > 0)
            qFatal("a short count was not the end");
    }
    *error = reader.error();
    return got;
}

} // namespace

class TestDecompressedFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write a fixture");
        return path;
    }

    static QStringList scan(const QString& path, bool decompress, QString* problem = nullptr)
    {
        MemoryResultList results;
        const QString error = scanNativeFile(QFile::encodeName(path), results, decompressing(decompress));
        if (problem)
            *problem = error;
        return linesOf(results);
    }

private slots:
    void formats_data()
    {
        QTest::addColumn<Compression>("compression");
        QTest::newRow("gzip") << Compression::Gzip;
        QTest::newRow("bzip2") << Compression::Bzip2;
        QTest::newRow("xz") << Compression::Xz;
        QTest::newRow("zstd") << Compression::Zstd;
    }
    void formats()
    {
        QFETCH(Compression, compression);
        const QByteArray packed = compressed(compression, kText);
        QCOMPARE(compressionOf(packed), compression);
        const QString path = write(QStringLiteral("log.packed"), packed);
        QString problem;
        QCOMPARE(scan(path, true, &problem), addresses("10.0.0.1 192.168.7.9 8.8.4.4"));
        QCOMPARE(problem, QString());
        // Without decompression the stored bytes are the text, as always.
        QVERIFY(!scan(path, false).contains(QStringLiteral("192.168.7.9")));
    }

    // Only the whole signature counts: "BZh" alone starts many texts.
    void signatures_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<Compression>("compression");
        const QByteArray block("\x31\x41\x59\x26\x53\x59", 6);
        const QByteArray end("\x17\x72\x45\x38\x50\x90", 6);
        QTest::newRow("bzip2, first block") << "BZh9" + block << Compression::Bzip2;
        QTest::newRow("bzip2, empty stream") << "BZh1" + end << Compression::Bzip2;
        QTest::newRow("block size 0") << "BZh0" + block << Compression::None;
        QTest::newRow("no block magic") << QByteArray("BZh9 1.2.3.4") << Compression::None;
        QTest::newRow("cut before the magic") << "BZh9" + block.left(5) << Compression::None;
        QTest::newRow("text") << QByteArray("BZh 10.0.0.1 up") << Compression::None;
    }
    void signatures()
    {
        QFETCH(QByteArray, head);
        QFETCH(Compression, compression);
        QCOMPARE(compressionOf(head), compression);
    }

    void textBeginningLikeBzip2()
    {
        QString problem;
        const QString path = write(QStringLiteral("BZh.log"), "BZh9 says 10.1.2.3 and 10.4.5.6\n");
        QCOMPARE(scan(path, true, &problem), addresses("10.1.2.3 10.4.5.6"));
        QCOMPARE(problem, QString());
    }

    // Zero bytes after the content (a file padded to a block) end it; gzip
    // itself reads such files.
    void zeroPadding_data()
    {
        QTest::addColumn<Compression>("compression");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("damaged");
        const QByteArray zeros(4000, '\0');
        QTest::newRow("gzip, zeros") << Compression::Gzip << zeros << false;
        QTest::newRow("gzip, one zero") << Compression::Gzip << QByteArray(1, '\0') << false;
        QTest::newRow("gzip, zeros then data") << Compression::Gzip << zeros + "x" << true;
        QTest::newRow("bzip2, zeros") << Compression::Bzip2 << zeros << false;
        QTest::newRow("bzip2, zeros then data") << Compression::Bzip2 << zeros + compressed(Compression::Bzip2, "1.1.1.1")
                                                << true;
    }
    void zeroPadding()
    {
        QFETCH(Compression, compression);
        QFETCH(QByteArray, after);
        QFETCH(bool, damaged);
        const QString path = write(QStringLiteral("padded"), compressed(compression, numberedLines(3000)) + after);
        QString problem;
        QCOMPARE(scan(path, true, &problem).size(), 3000);
        QCOMPARE(problem.isEmpty(), !damaged);
    }

    void plainFileUnchangedWithDecompression()
    {
        const QString path = write(QStringLiteral("plain.log"), kText);
        QCOMPARE(scan(path, true), addresses("10.0.0.1 192.168.7.9 8.8.4.4"));
    }

    void byteRulesAfterDecompression_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("problem");
        const QString malformed = QString::fromLatin1(kMalformedAfterMarkProblem);
        QTest::newRow("UTF-16 LE") << utf16Le(QStringLiteral("a 1.2.3.4 b 5.6.7.8")) << addresses("1.2.3.4 5.6.7.8")
                                   << QString();
        QTest::newRow("UTF-8 mark, well formed") << QByteArray("\xef\xbb\xbf"
                                                               "1.2.3.4 \xc3\xa9 5.6.7.8")
                                                 << addresses("1.2.3.4 5.6.7.8") << QString();
        QTest::newRow("UTF-8 mark, malformed at the end") << QByteArray("\xef\xbb\xbf"
                                                                        "1.2.3.4 5.6.7.8 \xc3")
                                                                 + QByteArray(3 << 20, 'x') + "\xff"
                                                          << QStringList() << malformed;
        QTest::newRow("NUL ends the text") << QByteArray("1.2.3.4 \0 5.6.7.8", 17) << addresses("1.2.3.4")
                                           << QString();
        QTest::newRow("empty") << QByteArray() << QStringList() << QString();
    }
    void byteRulesAfterDecompression()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expected);
        QFETCH(QString, problem);
        const QString path = write(QStringLiteral("rules.gz"), compressed(Compression::Gzip, text));
        QString told;
        QCOMPARE(scan(path, true, &told), expected);
        QCOMPARE(told, problem);
    }

    // gzip -c a b > ab.gz gives two members: both are the text.
    void concatenatedMembers()
    {
        const QByteArray both =
            compressed(Compression::Gzip, "1.1.1.1 2.2.2.") + compressed(Compression::Gzip, "2 3.3.3.3\n");
        QCOMPARE(scan(write(QStringLiteral("two.gz"), both), true), addresses("1.1.1.1 2.2.2.2 3.3.3.3"));
    }

    void truncatedStream_data()
    {
        QTest::addColumn<Compression>("compression");
        QTest::newRow("gzip") << Compression::Gzip;
        QTest::newRow("bzip2") << Compression::Bzip2;
        QTest::newRow("xz") << Compression::Xz;
        QTest::newRow("zstd") << Compression::Zstd;
    }
    void truncatedStream()
    {
        QFETCH(Compression, compression);
        const QByteArray text = numberedLines(30000);
        const QByteArray packed = compressed(compression, text);
        MemoryResultList all;
        QCOMPARE(scanNativeFile(QFile::encodeName(write(QStringLiteral("whole"), packed)), all, decompressing(true)),
                 QString());
        const QStringList whole = linesOf(all);
        QCOMPARE(whole.size(), 30000);

        QString problem;
        const QStringList cut = scan(write(QStringLiteral("cut"), packed.left(packed.size() * 6 / 10)), true, &problem);
        QVERIFY2(!problem.isEmpty(), "a cut stream is reported");
        // What came before the damage is kept, in order, and nothing else.
        QVERIFY2(cut.size() > 100, qPrintable(QString::number(cut.size())));
        QVERIFY(cut.size() < whole.size());
        QCOMPARE(cut, whole.first(cut.size()));
    }

    // Found by fuzzing: a zstd frame that declares more content than it holds
    // (no checksum, an empty last block) was sound or damaged depending on the
    // read sizes, and a frame with a wrong checksum yielded all or none of its
    // text. Whatever the sizes, the same bytes come before the same error.
    void zstdDamageWhateverTheReadSizes_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QByteArray>("yield");
        QTest::addColumn<QString>("problem");
        QTest::newRow("declared size not delivered")
            << QStringLiteral("zstd-short-frame.zst") << QByteArray("10.0.0.1 ")
            << QStringLiteral("zstd data: the frame's content is not the size its header declares");
        QByteArray lines;
        for (int i = 0; i < 3000; ++i)
            lines += QStringLiteral("line %1 from 10.%2.%3.%4\n")
                         .arg(i)
                         .arg(i / 65536 % 256)
                         .arg(i / 256 % 256)
                         .arg(i % 256)
                         .toLatin1();
        QTest::newRow("wrong checksum") << QStringLiteral("zstd-bad-checksum.zst") << lines
                                        << QStringLiteral("zstd data: Restored data doesn't match checksum");
    }
    void zstdDamageWhateverTheReadSizes()
    {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, yield);
        QFETCH(QString, problem);
        QFile file(QStringLiteral(QUILLON_SOURCE_DIR "/tests/core/fixtures/") + fixture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        for (const qsizetype rawPiece : {qsizetype(1), qsizetype(5), qsizetype(4096), stored.size()}) {
            for (const std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(1) << 16, std::size_t(1) << 20}) {
                for (const bool ahead : {false, true}) {
                    QString error;
                    const QByteArray got = readAll(Compression::Zstd, stored, rawPiece, piece, ahead, &error);
                    const QString where = QStringLiteral("read %1 at a time from pieces of %2%3")
                                              .arg(piece)
                                              .arg(rawPiece)
                                              .arg(ahead ? QStringLiteral(", ahead") : QString());
                    QVERIFY2(got == yield, qPrintable(where + QStringLiteral(": %1 bytes").arg(got.size())));
                    QVERIFY2(error == problem, qPrintable(where + QStringLiteral(": ") + error));
                }
            }
        }
    }

    // A stream names the memory its decoder needs: more than the budget of
    // all decoders together is refused, less is read.
    void decoderMemoryLimit_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("problem");
        const QByteArray text = "9.8.7.6\n";
        QTest::newRow("xz, 256 MiB dictionary")
            << xzWithDictionary(text, 32)
            << QStringLiteral("xz data: needs 257 MiB of memory to decompress, more than the 192 MiB limit");
        QTest::newRow("xz, 128 MiB dictionary") << xzWithDictionary(text, 30) << QString();
        QTest::newRow("zstd, 256 MiB window")
            << zstdWithWindow(text, 28)
            << QStringLiteral("zstd data: needs 256 MiB of memory to decompress, more than the 192 MiB limit");
        QTest::newRow("zstd, 128 MiB window") << zstdWithWindow(text, 27) << QString();
    }
    void decoderMemoryLimit()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, problem);
        QString found;
        const QStringList lines = scan(write(QStringLiteral("window"), stored), true, &found);
        QCOMPARE(found, problem);
        QCOMPARE(lines, problem.isEmpty() ? addresses("9.8.7.6") : QStringList());
        QCOMPARE(DecoderMemory::held(), std::uint64_t(0));
    }

    // Two files whose decoders cannot hold their memory at once, the second
    // with more addresses than a reader may hold before its file is listed,
    // and its reader takes the memory first: the first file's reader, if it
    // waited for that memory, would wait for ever (the second waits for the
    // first to be listed). The file being listed goes past the budget.
    void listedFileGoesPastTheBudget()
    {
        QByteArray many;
        QStringList expected = addresses("10.0.0.0");
        for (int i = 0; i < 30000; ++i) { // more than a reader records before it waits for its file to be listed
            const QString address = QStringLiteral("10.1.%1.%2").arg(i / 256).arg(i % 256);
            many += address.toLatin1() + ' ';
            expected.append(address);
        }
        // 128 MiB windows: two do not fit in the budget.
        const QByteArray first = QFile::encodeName(write(QStringLiteral("first.zst"), zstdWithWindow("10.0.0.0", 27)));
        const QByteArray second = QFile::encodeName(write(QStringLiteral("second.zst"), zstdWithWindow(many, 27)));
        OrderedScans scans(OrderedScans::Pieces::Files, 2, 4, OrderedScans::Repeats::Offer);
        scans.queue([&](MatchSink& sink) {
            while (DecoderMemory::held() == 0) // the second file's reader has the memory
                std::this_thread::yield();
            ScanPieceOutcome outcome;
            outcome.problem = scanNativeFileInto(first, sink, std::nullopt, true, StopToken());
            return outcome;
        });
        scans.queue([&](MatchSink& sink) {
            ScanPieceOutcome outcome;
            outcome.problem = scanNativeFileInto(second, sink, std::nullopt, true, StopToken());
            return outcome;
        });
        scans.close();
        MemoryResultList results;
        const RunContext context;
        ExtractionRun run(results, context);
        scans.offerAll(run);
        QCOMPARE(linesOf(results), expected);
    }

    // The budget is shared: a decoder waits while others hold it, and goes
    // ahead when its policy says so (the file being listed).
    void decoderMemoryIsShared()
    {
        auto first = std::make_unique<DecoderMemory>();
        QCOMPARE(first->reserve(150u << 20), DecoderMemory::Outcome::Granted);
        std::atomic<int> asked{0};
        DecoderMemory::Outcome outcome = DecoderMemory::Outcome::GaveUp;
        std::uint64_t heldThen = 0;
        std::thread waiting([&] {
            DecoderMemory second([&] {
                asked.fetch_add(1);
                return DecoderMemory::Wait::Wait;
            });
            outcome = second.reserve(100u << 20);
            heldThen = DecoderMemory::held();
        });
        while (asked.load() == 0)
            std::this_thread::yield();
        QCOMPARE(DecoderMemory::held(), std::uint64_t(150) << 20); // the second still waits
        first.reset();
        waiting.join();
        QCOMPARE(outcome, DecoderMemory::Outcome::Granted);
        QCOMPARE(heldThen, std::uint64_t(100) << 20);

        DecoderMemory held;
        QCOMPARE(held.reserve(150u << 20), DecoderMemory::Outcome::Granted);
        DecoderMemory listed([] { return DecoderMemory::Wait::GoPast; });
        QCOMPARE(listed.reserve(100u << 20), DecoderMemory::Outcome::Granted);
        DecoderMemory stopped([] { return DecoderMemory::Wait::GiveUp; });
        QCOMPARE(stopped.reserve(1u << 20), DecoderMemory::Outcome::GaveUp);
        QCOMPARE(DecoderMemory::held(), std::uint64_t(250) << 20);
    }

    // Read ahead on a thread, a stream gives what it gives read on the
    // caller's thread: the whole text, or the text before the damage and then
    // the same error.
    void readingAhead_data()
    {
        QTest::addColumn<Compression>("compression");
        QTest::addColumn<bool>("cut");
        for (const Compression compression :
             {Compression::Gzip, Compression::Bzip2, Compression::Xz, Compression::Zstd}) {
            const char* name = compressionName(compression);
            QTest::addRow("%s", name) << compression << false;
            QTest::addRow("%s, cut", name) << compression << true;
        }
    }
    void readingAhead()
    {
        QFETCH(Compression, compression);
        QFETCH(bool, cut);
        static const QByteArray text = numberedLines(70000); // a few of the thread's 1 MiB buffers
        static QHash<int, QByteArray> packed; // each format made once for both rows
        if (!packed.contains(int(compression)))
            packed.insert(int(compression), compressed(compression, text));
        QByteArray stored = packed.value(int(compression));
        if (cut)
            stored = stored.left(stored.size() * 7 / 10);
        QString inlineError;
        const QByteArray inlineText = readAll(compression, stored, 1 << 16, 100000, false, &inlineError);
        QString aheadError;
        const QByteArray aheadText = readAll(compression, stored, 1 << 16, 100000, true, &aheadError);
        QCOMPARE(aheadError, inlineError);
        QCOMPARE(aheadText.size(), inlineText.size());
        QVERIFY(aheadText == inlineText);
        QCOMPARE(inlineError.isEmpty(), !cut);
        QVERIFY(cut ? text.startsWith(inlineText) && inlineText.size() > (1 << 20) : inlineText == text);
    }

    // A reader that goes before the end stops its thread: the thread waits
    // for room in its buffers, or for decoder memory, and must not be left so.
    void readerGoesBeforeTheEnd()
    {
        const QByteArray stored = compressed(Compression::Zstd, numberedLines(70000));
        for (const bool memoryHeld : {false, true}) {
            DecoderMemory other;
            if (memoryHeld) // the reader's thread then waits for room that never comes
                QCOMPARE(other.reserve(DecoderMemory::kBudget), DecoderMemory::Outcome::Granted);
            qsizetype at = 0;
            DecompressedReader reader(Compression::Zstd, [&](void* buffer, std::size_t len) {
                const qsizetype n = std::min(qsizetype(len), stored.size() - at);
                std::memcpy(buffer, stored.constData() + at, std::size_t(n));
                at += n;
                return ssize_t(n);
            });
            QVERIFY(reader.readAhead());
            if (!memoryHeld) {
                char head[16];
                QCOMPARE(reader.readFull(head, sizeof head), ssize_t(sizeof head));
                QVERIFY(QByteArray(head, sizeof head).startsWith("line 0 from"));
            }
        } // the reader's end joins its thread
        QCOMPARE(DecoderMemory::held(), std::uint64_t(0));
    }

    void garbageAfterSignature()
    {
        QString problem;
        const QString path = write(QStringLiteral("fake.gz"), QByteArray("\x1f\x8bnot gzip at all 1.2.3.4\n"));
        QCOMPARE(scan(path, true, &problem), QStringList());
        QVERIFY2(problem.contains(QStringLiteral("gzip")), qPrintable(problem));
        // Bytes changed in the middle of a sound stream: the checksum tells.
        QByteArray packed = compressed(Compression::Gzip, numberedLines(30000));
        for (qsizetype i = packed.size() / 2; i < packed.size() / 2 + 64; ++i)
            packed[i] = char(packed[i] ^ 0x5a);
        scan(write(QStringLiteral("flipped.gz"), packed), true, &problem);
        QVERIFY2(!problem.isEmpty(), "damage in the middle is reported");
    }

    // A folder run with decompression: the damaged file is reported by its
    // path, the others are scanned.
    void folderReportsDamage()
    {
        QTemporaryDir dir;
        const auto put = [&](const char* name, const QByteArray& bytes) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        put("a.log.gz", compressed(Compression::Gzip, "1.1.1.1\n"));
        put("b.log.gz", QByteArray("\x1f\x8b\x08garbage"));
        put("c.log", "3.3.3.3\n");
        static QList<QPair<QByteArray, QString>> reported;
        reported.clear();
        RunContext context = decompressing(true);
        context.reportProblem = [](const QByteArray& path, const QString& problem) { reported.append({path, problem}); };
        FolderScanOptions options;
        options.Mask = QStringLiteral("*.*");
        MemoryResultList results;
        scanFolder(dir.path(), options, true, results, context);
        QStringList found = linesOf(results);
        found.sort();
        QCOMPARE(found, addresses("1.1.1.1 3.3.3.3"));
        QCOMPARE(reported.size(), 1);
        QVERIFY(reported.first().first.endsWith("b.log.gz"));
    }

    void standardInputPipe_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("decompress");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("problem");
        const QString malformed = QString::fromLatin1(kMalformedAfterMarkProblem);
        QTest::newRow("plain") << kText << false << addresses("10.0.0.1 192.168.7.9 8.8.4.4") << QString();
        QTest::newRow("UTF-16 BE") << QByteArray("\xfe\xff\0"
                                                 "1\0.\0"
                                                 "2\0.\0"
                                                 "3\0.\0"
                                                 "4",
                                                 16)
                                   << false << addresses("1.2.3.4") << QString();
        QTest::newRow("UTF-8 mark") << QByteArray("\xef\xbb\xbf"
                                                  "9.9.9.9")
                                    << false << addresses("9.9.9.9") << QString();
        QTest::newRow("UTF-8 mark, malformed") << QByteArray("\xef\xbb\xbf"
                                                             "9.9.9.9 \xff")
                                               << false << QStringList() << malformed;
        QTest::newRow("UTF-8 mark, malformed, compressed")
            << compressed(Compression::Gzip, "\xef\xbb\xbf"
                                             "9.9.9.9 \xff")
            << true << QStringList() << malformed;
        QTest::newRow("gzip") << compressed(Compression::Gzip, kText) << true
                              << addresses("10.0.0.1 192.168.7.9 8.8.4.4") << QString();
        QTest::newRow("gzip without -z") << compressed(Compression::Gzip, "7.7.7.7") << false << QStringList()
                                         << QString();
    }
    void standardInputPipe()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, decompress);
        QFETCH(QStringList, expected);
        QFETCH(QString, problem);
        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        std::thread writer([&] {
            qsizetype done = 0;
            while (done < input.size()) {
                const ssize_t n = ::write(fds[1], input.constData() + done, size_t(input.size() - done));
                if (n <= 0)
                    break;
                done += n;
            }
            ::close(fds[1]);
        });
        MemoryResultList results;
        const QString told = scanInputStream(fds[0], results, decompressing(decompress));
        writer.join();
        ::close(fds[0]);
        QCOMPARE(told, problem);
        QStringList found = linesOf(results);
        if (!decompress && !expected.isEmpty())
            QCOMPARE(found, expected);
        else
            QCOMPARE(found.filter(QStringLiteral(".")).isEmpty() ? QStringList() : found, expected);
    }
};

QTEST_GUILESS_MAIN(TestDecompressedFile)
#include "tst_DecompressedFile.moc"
