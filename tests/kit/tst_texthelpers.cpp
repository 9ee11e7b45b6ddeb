#include "kit/CharacterReference.h"
#include "kit/ParseJSONObject.h"
#include "kit/RelativeDateText.h"
#include "kit/TimestampText.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

using namespace vimsel;

class TestTextHelpers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void jsonObject_data();
    void jsonObject();
    void relativeDate_data();
    void relativeDate();
    void relativeDateIgnoresTheUsersLanguage();
    void timestamps_data();
    void timestamps();
    void characterReferences_data();
    void characterReferences();
};

void TestTextHelpers::jsonObject_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("expected"); // compact JSON; empty: no value

    QTest::newRow("bare object") << R"({"a":1})" << R"({"a":1})";
    QTest::newRow("prose around") << "Sure! Here is the plan: {\"step\": \"click\", \"x\": 3} Hope this helps."
                                  << R"({"step":"click","x":3})";
    QTest::newRow("fenced with language tag") << "```json\n{\n  \"name\": \"Ann\"\n}\n```"
                                              << R"({"name":"Ann"})";
    QTest::newRow("nested braces") << R"(x {"a":{"b":[1,{"c":2}]}} y)" << R"({"a":{"b":[1,{"c":2}]}})";
    QTest::newRow("array of one object") << R"([{"a":1}])" << R"({"a":1})";
    QTest::newRow("array of two objects") << R"([{"a":1},{"b":2}])" << "";
    QTest::newRow("two objects with words between") << R"({"a":1} and then {"b":2})" << "";
    QTest::newRow("closing brace before opening") << "} then {" << "";
    QTest::newRow("no brace") << "no json here" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("only an opening brace") << "{ \"a\": 1" << "";
    QTest::newRow("trailing comma") << R"({"a":1,})" << "";
    QTest::newRow("non-ASCII inside") << QString::fromUtf8("→ {\"t\":\"naïve 🙂\"} ←")
                                      << QString::fromUtf8("{\"t\":\"naïve 🙂\"}");
    // A brace carrying a combining mark is not a brace character.
    QTest::newRow("brace with combining mark")
        << QString::fromUtf8("{\u0301 {\"a\":1}") << R"({"a":1})";
    QTest::newRow("closing brace with combining mark")
        << QString::fromUtf8("{\"a\":1}}\u0301") << R"({"a":1})";
}

void TestTextHelpers::jsonObject()
{
    QFETCH(QString, reply);
    QFETCH(QString, expected);

    const std::optional<QJsonObject> object = parseJSONObject(reply);
    if (expected.isEmpty()) {
        QVERIFY(!object);
        return;
    }
    QVERIFY(object);
    QCOMPARE(QString::fromUtf8(QJsonDocument(*object).toJson(QJsonDocument::Compact)), expected);
}

void TestTextHelpers::relativeDate_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");

    const QTimeZone berlin("Europe/Berlin");
    const auto at = [&](int y, int m, int d, int h, int min, int s = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min, s), berlin);
    };
    // Friday 14 March 2025, 10:00 in Berlin.
    const QDateTime now = at(2025, 3, 14, 10, 0);
    QTest::newRow("59 s") << now.addSecs(-59) << now << "Just now";
    QTest::newRow("60 s") << now.addSecs(-60) << now << "1 min ago";
    QTest::newRow("3599 s") << now.addSecs(-3599) << now << "59 min ago";
    QTest::newRow("future") << now.addSecs(7200) << now << "Just now";
    QTest::newRow("90 min, today") << now.addSecs(-90 * 60) << now << "1 h ago";
    QTest::newRow("start of today") << at(2025, 3, 14, 0, 0) << now << "10 h ago";

    const QDateTime afterMidnight = at(2025, 3, 14, 0, 10);
    QTest::newRow("30 min, before midnight") << afterMidnight.addSecs(-30 * 60) << afterMidnight
                                             << "30 min ago";
    const QDateTime oneAm = at(2025, 3, 14, 1, 0);
    QTest::newRow("2 h, before midnight") << oneAm.addSecs(-2 * 3600) << oneAm << "Yesterday";
    QTest::newRow("early yesterday") << at(2025, 3, 13, 0, 1) << now << "Yesterday";
    QTest::newRow("two days") << at(2025, 3, 12, 23, 59) << now << "Wednesday";
    QTest::newRow("six days") << at(2025, 3, 8, 12, 0) << now << "Saturday";
    QTest::newRow("seven days") << at(2025, 3, 7, 12, 0) << now << "7 Mar";
    QTest::newRow("earlier this year") << at(2025, 1, 3, 8, 0) << now << "3 Jan";

    const QDateTime newYear = at(2025, 1, 1, 10, 0);
    QTest::newRow("last year, two days") << at(2024, 12, 30, 9, 0) << newYear << "Monday";
    QTest::newRow("last year, long ago") << at(2024, 3, 3, 9, 0) << newYear << "3 Mar 24";

    // Days are counted in the given zone, not in the date's own offset.
    QTest::newRow("other zone, same local day")
        << QDateTime(QDate(2025, 3, 14), QTime(7, 0), QTimeZone::utc()) << now << "2 h ago";
    QTest::newRow("other zone, local yesterday")
        << QDateTime(QDate(2025, 3, 13), QTime(22, 30), QTimeZone::utc()) << now << "Yesterday";
}

void TestTextHelpers::relativeDate()
{
    QFETCH(QDateTime, date);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    QCOMPARE(relativeDateText(date, now, QTimeZone("Europe/Berlin")), expected);
}

void TestTextHelpers::relativeDateIgnoresTheUsersLanguage()
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QTimeZone zone("Europe/Berlin");
    const QDateTime now(QDate(2025, 3, 14), QTime(10, 0), zone);
    QCOMPARE(relativeDateText(now.addDays(-2), now, zone), QString("Wednesday"));
    QCOMPARE(relativeDateText(now.addDays(-20), now, zone), QString("22 Feb"));
    QLocale::setDefault(previous);
}

void TestTextHelpers::timestamps_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("stamp");
    QTest::newRow("zero") << 0.0 << "00:00";
    QTest::newRow("truncated") << 75.9 << "01:15";
    QTest::newRow("under a minute") << 59.99 << "00:59";
    QTest::newRow("a minute") << 60.0 << "01:00";
    QTest::newRow("last minute form") << 3599.5 << "59:59";
    QTest::newRow("hour form") << 3600.0 << "1:00:00";
    QTest::newRow("hours unpadded") << 3725.0 << "1:02:05";
    QTest::newRow("ten hours") << 36000.0 << "10:00:00";
    QTest::newRow("many hours") << 40000.0 << "11:06:40";
    QTest::newRow("negative") << -5.0 << "00:00";
    QTest::newRow("not a number") << std::nan("") << "00:00";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "00:00";
}

void TestTextHelpers::timestamps()
{
    QFETCH(double, seconds);
    QFETCH(QString, stamp);
    QCOMPARE(timestampText(seconds), stamp);
}

void TestTextHelpers::characterReferences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("hexadecimal emoji") << "&#x1F600;" << QString::fromUcs4(U"\U0001F600");
    QTest::newRow("a surrogate stays") << "&#xD800;" << "&#xD800;";
    QTest::newRow("above the last character") << "&#1114112;" << "&#1114112;";
    QTest::newRow("NUL stays as written") << "a&#0;b" << "a&#0;b";
    QTest::newRow("unknown name") << "&bogus;" << "&bogus;";
    QTest::newRow("upper-case name") << "&AMP;&Mdash;" << "&\u2014";
    QTest::newRow("no ampersand") << "plain" << "plain";
    // As a browser reads them.
    QTest::newRow("a number without its semicolon") << "&#83end" << "Send";
    QTest::newRow("a Latin-1 name without its semicolon") << "&nbspsend &copy 2025" << "\u00a0send \u00a9 2025";
    QTest::newRow("other names need their semicolon") << "&rarr send &rarr;" << "&rarr send \u2192";
    QTest::newRow("Windows-1252 numbers") << "&#150;&#151;&#129;" << "\u2013\u2014\u0081";
    QTest::newRow("HTML 4 letters") << "&Eacute;&eacute;&Omicron;&upsih;" << "\u00c9\u00e9\u039f\u03d2";
    QTest::newRow("a lone ampersand") << "R&D & more &" << "R&D & more &";
}

void TestTextHelpers::characterReferences()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(CharacterReference::decoded(text), decoded);
}

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_texthelpers.moc"
