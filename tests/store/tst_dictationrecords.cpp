/*
 * Checks that the dictation records and enums accept only the JSON they are meant to store. A
 * table of JSON fragments goes through parse() and decodes(), which picks the record type by a
 * short kind name and, for a readable fragment, also encodes and decodes it again. The fragments
 * are assembled from shared pieces of text, so a change to a piece affects all rows built on it.
 * Further tests fix the raw strings of the enums, the choice of cleanup engine and what counts as
 * equal.
 */
#include "store/AppStyleRule.h"
#include "store/CustomMode.h"
#include "store/DictationEnums.h"
#include "store/HistoryEntry.h"
#include "store/Snippet.h"
#include "store/VocabEntry.h"

#include <QJsonDocument>
#include <QTest>

using namespace vimsel;

namespace {

// The array brackets let any JSON value be parsed, not just an object or array. Malformed text
// gives an empty array, whose at(0) is Undefined; strictDecoding() relies on that to tell a broken
// fixture from a refused record.
QJsonValue parse(const QByteArray& text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

// Decodes `value` as the record named `kind`; on success also checks that the
// record's own JSON decodes back to an equal value.
template <typename Record>
bool decodesAndRoundTrips(const QJsonValue& value)
{
    const std::optional<Record> record = Record::fromJson(value);
    if (!record)
        return false;
    const std::optional<Record> again = Record::fromJson(record->toJson());
    // A refused record and a changed round trip both return false; the warning is what tells them
    // apart in the test output.
    if (!again || !(*again == *record))
        qWarning("round trip changed the record");
    return again && *again == *record;
}

bool decodes(const QString& kind, const QJsonValue& value)
{
    if (kind == u"history")
        return decodesAndRoundTrips<HistoryEntry>(value);
    if (kind == u"mode")
        return decodesAndRoundTrips<CustomMode>(value);
    if (kind == u"snippet")
        return decodesAndRoundTrips<Snippet>(value);
    if (kind == u"vocab")
        return decodesAndRoundTrips<VocabEntry>(value);
    if (kind == u"style")
        return decodesAndRoundTrips<AppStyleRule>(value);
    // Ends the process, so a misspelt kind cannot pass for an unreadable record in a row that
    // expects false.
    qFatal("unknown record kind");
}

// A bare key and value without braces or comma, to be joined into the fragments below.
const QByteArray id = "\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\"";

// `extra` goes just before the closing brace and so has to start with a comma. `engine` is raw
// JSON and brings its own quotes. With an empty `extra` the object has nine keys and no
// instruction.
QByteArray history(const QByteArray& extra, const QByteArray& engine = "\"vimsel\"")
{
    return "{" + id + ",\"date\":763600000.25,\"mode\":\"command\",\"appName\":\"Mail\","
        "\"bundleID\":\"com.apple.mail\",\"raw\":\"um hi\",\"text\":\"Hi\",\"engine\":" + engine
        + ",\"audioSeconds\":1.5" + extra + "}";
}

} // namespace

class TestDictationRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void strictDecoding_data();
    void strictDecoding();
    void historyInstructionKey();
    void enumRawValues();
    void cleanupEnginesWithoutOnDeviceModel();
    void equalityIncludesId();
};

void TestDictationRecords::strictDecoding_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("readable");

    QTest::newRow("history full") << "history" << history(",\"instruction\":\"shorter\"") << true;
    QTest::newRow("history without instruction") << "history" << history("") << true;
    // An absent or null instruction reads as none, but one of the wrong type refuses the whole
    // entry instead of being ignored.
    QTest::newRow("history null instruction") << "history" << history(",\"instruction\":null") << true;
    QTest::newRow("history numeric instruction") << "history" << history(",\"instruction\":3") << false;
    QTest::newRow("history engine cloud") << "history" << history("", "\"cloud\"") << false;
    // The replacements here and in the "without raw" row look for the exact text that history()
    // writes. If that text changes, nothing is replaced, the entry stays readable and the row
    // fails.
    QTest::newRow("history date as text")
        << "history" << history("").replace("763600000.25", "\"2025-03-14\"") << false;
    QTest::newRow("history without raw") << "history" << history("").replace("\"raw\":\"um hi\",", "") << false;
    QTest::newRow("history not an object") << "history" << QByteArray("[]") << false;

    // Left without its closing brace so that each row can add its own "enabled" part.
    const QByteArray mode = "{" + id + ",\"name\":\"Notes\",\"instructions\":\"Bullets\",\"bundleIDs\":[\"a.b\"]";
    QTest::newRow("mode full") << "mode" << mode + ",\"enabled\":true}" << true;
    QTest::newRow("mode without enabled") << "mode" << mode + "}" << false;
    QTest::newRow("mode enabled as number") << "mode" << mode + ",\"enabled\":1}" << false;
    // One wrong element refuses the whole record; it is not skipped. The copy is needed because
    // replace() edits in place and `mode` is const.
    QTest::newRow("mode bundle ids with a number")
        << "mode" << QByteArray(mode).replace("[\"a.b\"]", "[\"a.b\",2]") + ",\"enabled\":true}" << false;
    // X is not a hexadecimal digit, so the id has the right shape but does not parse.
    QTest::newRow("mode bad id")
        << "mode" << QByteArray(mode).replace("E621E1F8-", "X621E1F8-") + ",\"enabled\":true}" << false;

    QTest::newRow("snippet") << "snippet" << "{" + id + ",\"trigger\":\"my address\",\"expansion\":\"1 Road\"}" << true;
    QTest::newRow("snippet without expansion") << "snippet" << "{" + id + ",\"trigger\":\"x\"}" << false;

    QTest::newRow("vocab") << "vocab" << "{" + id + ",\"term\":\"Vimsel\",\"soundsLike\":\"vim cell, vimsell\",\"autoLearned\":false}" << true;
    QTest::newRow("vocab without autoLearned") << "vocab" << "{" + id + ",\"term\":\"a\",\"soundsLike\":\"b\"}" << false;

    // Stops right after the colon; each row supplies the value and the closing brace.
    const QByteArray style = "{" + id + ",\"bundleID\":\"com.apple.mail\",\"appName\":\"Mail\",\"style\":";
    QTest::newRow("style formal") << "style" << style + "\"formal\"}" << true;
    QTest::newRow("style very casual") << "style" << style + "\"veryCasual\"}" << true;
    // Raw values are matched by exact case.
    QTest::newRow("style capitalised") << "style" << style + "\"Formal\"}" << false;
    QTest::newRow("style without id")
        << "style" << QByteArray("{\"bundleID\":\"a\",\"appName\":\"A\",\"style\":\"casual\"}") << false;
}

void TestDictationRecords::strictDecoding()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, json);
    QFETCH(bool, readable);
    const QJsonValue value = parse(json);
    // The "[]" row passes this check, since it parses to an empty array inside the wrapper, and is
    // then refused for not being an object.
    QVERIFY2(!value.isUndefined(), "fixture is not valid JSON");
    QCOMPARE(decodes(kind, value), readable);
}

// Separates an instruction that is not set, whose key is left out, from one that is set but empty,
// whose key is written.
void TestDictationRecords::historyInstructionKey()
{
    HistoryEntry entry;
    entry.appName = QStringLiteral("Unknown");
    QVERIFY(!entry.toJson().contains(u"instruction"));
    // The same nine keys that history("") spells out; an instruction would be the tenth.
    QCOMPARE(entry.toJson().size(), 9);
    QCOMPARE(entry.toJson().value(u"id").toString(), entry.id.toString(QUuid::WithoutBraces).toUpper());

    // Even a null QString makes the optional hold a value, so it is written as an empty string and
    // must come back as present, not as nullopt.
    entry.instruction = QString();
    QCOMPARE(entry.toJson().value(u"instruction"), QJsonValue(QString()));
    QCOMPARE(HistoryEntry::fromJson(entry.toJson())->instruction, std::optional<QString>(QString()));

    const auto read = HistoryEntry::fromJson(parse(history("")));
    QVERIFY(read);
    // 763600000.25 counts seconds from the start of 2001 in UTC: 8837 whole days lead to 13 March
    // 2025, and the remaining 83200.25 seconds are 23:06:40.250.
    QCOMPARE(read->date, QDateTime(QDate(2025, 3, 13), QTime(23, 6, 40, 250), Qt::UTC));
    QCOMPARE(read->mode, DictationMode::command);
    QCOMPARE(read->engine, CleanupEngineKind::vimsel);
    QVERIFY(!read->instruction);
}

void TestDictationRecords::enumRawValues()
{
    // Expects the raw strings in the order of allCases(), so reordering an enum's cases fails here
    // as well. A failing QCOMPARE returns only from the lambda, so the enums after it are still
    // checked.
    const auto check = [](auto cases, QStringList raws) {
        using E = typename decltype(cases)::value_type;
        // Must come first, as the loop uses one index for both lists.
        QCOMPARE(cases.size(), raws.size());
        for (qsizetype i = 0; i < raws.size(); ++i) {
            QCOMPARE(rawValue(cases[i]), raws[i]);
            QCOMPARE(fromRaw<E>(raws[i]), std::optional<E>(cases[i]));
            // Each raw string has a lower case letter, so its upper case form differs, as "fn" and
            // "FN", and must not be recognised.
            QCOMPARE(fromRaw<E>(raws[i].toUpper()), std::nullopt);
        }
    };
    check(allCases<WritingStyle>(), {"formal", "casual", "veryCasual"});
    check(allCases<DictationMode>(), {"dictation", "command"});
    check(allCases<TriggerKey>(), {"fn", "fnControl", "rightOption", "rightCommand", "rightControl"});
    check(allCases<CleanupEngineKind>(), {"apple", "vimsel", "basic"});
    check(allCases<TranscriptionEngine>(), {"apple", "cloudWhisper"});
    check(allCases<SoundLevel>(), {"essential", "all", "off"});
    QCOMPARE(fromRaw<SoundLevel>(u""), std::nullopt);
    // Surrounding space is not trimmed before matching.
    QCOMPARE(fromRaw<TriggerKey>(u"fn "), std::nullopt);
}

// With false, apple is not offered and the two defaults differ: plain cleanup falls back to basic,
// while commands fall back to vimsel. With true, apple comes first in the list and is the default
// for both.
void TestDictationRecords::cleanupEnginesWithoutOnDeviceModel()
{
    QCOMPARE(availableCleanupEngines(false),
             (QList<CleanupEngineKind>{CleanupEngineKind::vimsel, CleanupEngineKind::basic}));
    QCOMPARE(defaultCleanupEngine(false), CleanupEngineKind::basic);
    QCOMPARE(defaultCommandEngine(false), CleanupEngineKind::vimsel);
    QCOMPARE(availableCleanupEngines(true).first(), CleanupEngineKind::apple);
    QCOMPARE(defaultCleanupEngine(true), CleanupEngineKind::apple);
    QCOMPARE(defaultCommandEngine(true), CleanupEngineKind::apple);
}

void TestDictationRecords::equalityIncludesId()
{
    AppStyleRule a{QUuid::createUuid(), "com.apple.mail", "Mail", WritingStyle::formal};
    AppStyleRule b = a;
    QVERIFY(a == b);
    // The other fields stay the same, so only the id can make the two rules differ.
    b.id = QUuid::createUuid();
    QVERIFY(!(a == b));

    CustomMode mode;
    CustomMode other = mode;
    QVERIFY(mode == other);
    other.bundleIDs.append("com.apple.mail");
    QVERIFY(!(mode == other));
    QVERIFY(!(CustomMode() == CustomMode())); // each new record has its own id
}

QTEST_GUILESS_MAIN(TestDictationRecords)
#include "tst_dictationrecords.moc"
