// The settings document (a registry export file held as its bytes): any
// bytes, then random changes. After each change the document answers every
// question as a fresh read of its bytes does, values it was not asked to
// change answer as before, a value set reads back as set, and a write keeps
// every byte but those of the one value line it replaces: the bytes that
// differ lie within one value line of that name, as a plain reading of the
// file's lines written here (a line that is neither blank nor a comment
// begins an entry, a hex value ending in "\" takes the next line too) finds
// them. The byte check reads UTF-8 files only.
// Input: two bytes for the length of the file's bytes, a byte choosing
// whether they are first turned into UTF-16 text, the bytes, then two bytes
// per change.

#include "fuzz/FuzzSupport.h"
#include "settings/RegDocument.h"
#include "settings/RegValueLine.h"

#include <QList>

namespace {

const QStringList kKeys{QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Lumbrake\\Quillon"),
                        QStringLiteral("HKEY_CURRENT_USER\\Other"),
                        QStringLiteral("hkey_local_machine\\software\\lumbrake\\quillon\\")};
const QStringList kNames{QStringLiteral("A"),   QStringLiteral("a"), QStringLiteral("b"),
                         QStringLiteral("New"), QString(),           QStringLiteral("x\"y")};
const QStringList kData{QStringLiteral("dword:00000007"),    QStringLiteral("hex:01,02"), QStringLiteral("hex:01,\\"),
                        QStringLiteral("\"text\""),          QStringLiteral("-"),         QStringLiteral("dword:zz"),
                        QStringLiteral("hex(2):41,00,00,00")};

bool sameKey(int a, int b)
{
    return a == b || (a != 1 && b != 1);
}

QByteArray describe(const std::optional<RegValueLine>& value)
{
    if (!value)
        return "absent";
    return "type " + QByteArray::number(value->type) + " data " + value->data.toHex();
}

// Every answer, for every key and name asked about.
QList<QByteArray> answersOf(const RegDocument& doc)
{
    QList<QByteArray> answers;
    for (const QString& key : kKeys) {
        answers.append(doc.hasKey(key) ? "key" : "no key");
        for (const QString& name : kNames)
            answers.append(describe(doc.find(key, name)));
    }
    return answers;
}

struct Entry
{
    qsizetype begin;
    qsizetype end;
    QString text;
};

// The entries of a UTF-8 file, as the format reads: lines cut after LF.
QList<Entry> entries(const QByteArray& bytes)
{
    QList<qsizetype> starts;
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size()) {
        starts.append(at);
        const qsizetype lf = bytes.indexOf('\n', at);
        at = lf < 0 ? bytes.size() : lf + 1;
    }
    starts.append(bytes.size());
    const auto line = [&](qsizetype i) {
        QString text = QString::fromUtf8(bytes.mid(starts[i], starts[i + 1] - starts[i]));
        while (text.endsWith(u'\n') || text.endsWith(u'\r'))
            text.chop(1);
        return text;
    };
    QList<Entry> entries;
    for (qsizetype i = 0; i + 1 < starts.size();) {
        QString text = line(i);
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';')) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j + 1 < starts.size() && continuesOnNextLine(text))
            text += QStringLiteral("\n") + line(j++);
        entries.append(Entry{starts[i], starts[j], text});
        i = j;
    }
    return entries;
}

// Whether after keeps every byte of before, in place, but those of one value
// line named name (with the lines it continues on); only insertions when
// name is null. Bytes that repeat make the changed stretch ambiguous, so any
// entry whose outside after keeps will do.
void checkOnlyTheLineChanged(const QByteArray& before, const QByteArray& after, const QString* name)
{
    const qsizetype shorter = qMin(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    if (prefix + suffix >= before.size() && before.size() <= after.size())
        return; // bytes were only added
    const QByteArray shown = before + QByteArrayLiteral("\n=>\n") + after;
    FUZZ_CHECK(name != nullptr, shown);
    for (const Entry& entry : entries(before)) {
        const qsizetype tail = before.size() - entry.end;
        if (entry.begin > prefix || tail > suffix || entry.begin + tail > after.size())
            continue;
        const std::optional<RegValueLine> value = parseValueLine(entry.text);
        if (value && QString::compare(value->name, *name, Qt::CaseInsensitive) == 0)
            return;
    }
    FUZZ_CHECK(!"the changed bytes lie within one value line of the name", shown);
}

QByteArray toUtf16(const QByteArray& latin1, bool little)
{
    QByteArray out(little ? "\xFF\xFE" : "\xFE\xFF");
    for (char c : latin1) {
        out.append(little ? c : '\0');
        out.append(little ? '\0' : c);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const std::size_t length = input.word() % (input.left() + 1);
    const uint8_t mode = input.byte();
    QByteArray bytes = input.take(length);
    if (mode % 4 == 1 || mode % 4 == 2)
        bytes = toUtf16(bytes, mode % 4 == 1);
    const bool utf8 = !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF");

    RegDocument doc = RegDocument::fromBytes(bytes);
    for (int step = 0; step < 8 && input.left() >= 2; ++step) {
        const uint8_t a = input.byte();
        const uint8_t b = input.byte();
        const int key = a % 3;
        const int name = (a / 3) % kNames.size();
        const int value = b % kData.size();
        const QByteArray before = doc.toBytes();
        const QList<QByteArray> answersBefore = answersOf(doc);
        if (!doc.hasKey(kKeys[key])) {
            doc.addKey(kKeys[key]);
            if (utf8)
                checkOnlyTheLineChanged(before, doc.toBytes(), nullptr);
        }
        if ((b / kData.size()) % 8 == 0)
            continue; // only the key
        const QByteArray beforeSet = doc.toBytes();
        doc.setValue(kKeys[key], kNames[name], kData[value]);
        const QByteArray after = doc.toBytes();
        const QList<QByteArray> answers = answersOf(doc);
        FUZZ_CHECK(answers == answersOf(RegDocument::fromBytes(after)), after);
        if (utf8)
            checkOnlyTheLineChanged(beforeSet, after, &kNames[name]);
        if (kData[value].endsWith(u'\\'))
            continue; // a continued value takes the lines after it: they may change
        const std::optional<RegValueLine> set =
            parseValueLine(QString(quoteValueName(kNames[name]) + QStringLiteral("=") + kData[value]));
        if (set && set->kind != RegValueLine::Kind::Malformed)
            FUZZ_CHECK(describe(doc.find(kKeys[key], kNames[name]))
                           == (set->kind == RegValueLine::Kind::Deletion ? QByteArray("absent") : describe(set)),
                       after);
        for (int k = 0; k < kKeys.size(); ++k) {
            for (int n = 0; n < kNames.size(); ++n) {
                const qsizetype at = k * (kNames.size() + 1) + 1 + n;
                if (sameKey(k, key) && QString::compare(kNames[n], kNames[name], Qt::CaseInsensitive) == 0)
                    continue;
                FUZZ_CHECK(answers[at] == answersBefore[at], after);
            }
        }
    }
    return 0;
}
