/*
 * Pins down the small readers and writers in the json namespace on which record decoding rests.
 * The readers return an optional, and the tables pair each JSON input with whether it should be
 * readable and, if so, with the value expected. Inputs of the wrong type, with a fraction or out
 * of range must give nullopt instead of being converted or rounded. Values that can be read are in
 * several tests also written back to check the other direction.
 */
#include "store/JsonCoding.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

using namespace vimsel;

class TestJsonCoding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void referenceDates();
    void int64_data();
    void int64();
    void uuids_data();
    void uuids();
    void uint64_data();
    void uint64();
    void optionalFields();
};

void TestJsonCoding::referenceDates()
{
    const QDateTime date(QDate(2025, 3, 14), QTime(9, 26, 53, 500), Qt::UTC);
    QCOMPARE(json::referenceSeconds(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)), 0.0);
    // The half second is exact in binary, so the date survives the trip through a double to the
    // millisecond.
    QCOMPARE(json::fromReferenceSeconds(json::referenceSeconds(date)), date);
    QCOMPARE(json::referenceSeconds(QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC)), 86400.0);
    QVERIFY(!json::readDate(QJsonValue(std::numeric_limits<double>::infinity())));
    // Finite, but far beyond the range of a date, so checking for infinity alone would not be
    // enough.
    QVERIFY(!json::readDate(QJsonValue(1e300)));
    QVERIFY(!json::readDate(QJsonValue("12")));
}

// Rows that are not readable carry 0 only as a filler; int64() does not compare it.
void TestJsonCoding::int64_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<qint64>("value");

    QTest::newRow("whole") << QByteArray("[6]") << true << qint64(6);
    QTest::newRow("negative") << QByteArray("[-3]") << true << qint64(-3);
    // JSON has a single number type, so 7.0 is as whole as 7.
    QTest::newRow("whole as double") << QByteArray("[7.0]") << true << qint64(7);
    QTest::newRow("fraction") << QByteArray("[6.5]") << false << qint64(0);
    QTest::newRow("string") << QByteArray("[\"6\"]") << false << qint64(0);
    // A qint64 ends at about 9.2e18, so this whole number has to be refused before any cast.
    QTest::newRow("too large") << QByteArray("[1e30]") << false << qint64(0);
    QTest::newRow("bool") << QByteArray("[true]") << false << qint64(0);
}

void TestJsonCoding::int64()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, readable);
    QFETCH(qint64, value);
    const std::optional<qint64> read = json::readInt64(QJsonDocument::fromJson(json).array().at(0));
    QCOMPARE(read.has_value(), readable);
    if (readable)
        QCOMPARE(*read, value);
}

void TestJsonCoding::uuids_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");

    QTest::newRow("upper") << "E621E1F8-C36C-495A-93FC-0C247A3E6E5F" << true;
    QTest::newRow("lower") << "e621e1f8-c36c-495a-93fc-0c247a3e6e5f" << true;
    // The nil id is a valid value. QUuid also gives a null id for text it cannot parse, so
    // isNull() alone cannot decide whether reading failed.
    QTest::newRow("nil") << "00000000-0000-0000-0000-000000000000" << true;
    // QUuid itself accepts the form with braces; the reader has to be stricter.
    QTest::newRow("braces") << "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}" << false;
    QTest::newRow("short") << "E621E1F8" << false;
    // Has 36 characters, as many as a real id, so a length check alone would let it through.
    QTest::newRow("garbage") << "not-a-uuid-at-all-not-a-uuid-at-all!" << false;
}

void TestJsonCoding::uuids()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    const std::optional<QUuid> id = json::readUuid(QJsonValue(text));
    QCOMPARE(id.has_value(), readable);
    // Ids are written in upper case, so the row given in lower case comes back changed.
    if (readable)
        QCOMPARE(json::uuidText(*id), text.toUpper());
}

void TestJsonCoding::uint64_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<quint64>("value");

    QTest::newRow("zero") << QByteArray("[0]") << true << quint64(0);
    QTest::newRow("modifier bits") << QByteArray("[1966080]") << true << quint64(0x1E0000);
    // This is 2^64 - 2048, the largest double below 2^64. It is too big for a qint64 and yet exact
    // as a double, so it must be read without loss.
    QTest::newRow("above int64") << QByteArray("[18446744073709549568]") << true
                                 << quint64(18446744073709549568ULL);
    QTest::newRow("negative") << QByteArray("[-1]") << false << quint64(0);
    QTest::newRow("fraction") << QByteArray("[1.5]") << false << quint64(0);
    // 1e20 lies above 2^64, which is about 1.8e19.
    QTest::newRow("beyond uint64") << QByteArray("[1e20]") << false << quint64(0);
    QTest::newRow("string") << QByteArray("[\"1\"]") << false << quint64(0);
}

void TestJsonCoding::uint64()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, readable);
    QFETCH(quint64, value);
    const std::optional<quint64> read = json::readUInt64(QJsonDocument::fromJson(json).array().at(0));
    QCOMPARE(read.has_value(), readable);
    if (readable) {
        QCOMPARE(*read, value);
        // Also covers the writer: the value "above int64" has to survive uint64Value() and be read
        // back the same.
        QCOMPARE(json::readUInt64(json::uint64Value(value)), read);
    }
}

// The outer optional tells whether the field was acceptable, the inner one whether it held a
// value. A missing key and an explicit null both give an outer value with nothing inside; a value
// of the wrong type leaves the outer one empty, so a caller can refuse the record.
void TestJsonCoding::optionalFields()
{
    const QJsonObject object{{"text", "a"}, {"null", QJsonValue::Null}, {"number", 2}};
    QCOMPARE(json::readOptional(object.value(u"missing"), json::readString),
             std::optional<std::optional<QString>>(std::optional<QString>()));
    QCOMPARE(json::readOptional(object.value(u"null"), json::readString),
             std::optional<std::optional<QString>>(std::optional<QString>()));
    QCOMPARE(json::readOptional(object.value(u"text"), json::readString),
             std::optional<std::optional<QString>>(QStringLiteral("a")));
    QCOMPARE(json::readOptional(object.value(u"number"), json::readString), std::nullopt);
}

QTEST_GUILESS_MAIN(TestJsonCoding)
#include "tst_jsoncoding.moc"
