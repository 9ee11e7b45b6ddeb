/*
 * Checks that a meeting segment comes back from JSON unchanged, and that a missing key, a wrong
 * type or a value that is no object refuses it.
 */
#include "store/MeetingSegment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace vimsel;

class TestMeetingSegment : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip()
    {
        const MeetingSegment segment{QStringLiteral("You"), 11.0, 13.25, QStringLiteral("hello there")};
        const QByteArray json = QJsonDocument(segment.toJson()).toJson(QJsonDocument::Compact);
        // QJsonObject sorts its keys, so "end" comes first, and a whole number such as 11.0 is
        // written without a fraction.
        QCOMPARE(json, QByteArray(R"({"end":13.25,"speaker":"You","start":11,"text":"hello there"})"));
        QCOMPARE(MeetingSegment::fromJson(QJsonDocument::fromJson(json).object()), segment);
        QCOMPARE(qHash(segment), qHash(MeetingSegment(segment)));
    }

    void incompleteObjectsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no speaker") << QByteArray(R"({"start":1,"end":2,"text":"a"})");
        QTest::newRow("text not a string") << QByteArray(R"({"speaker":"","start":1,"end":2,"text":3})");
        QTest::newRow("start not a number") << QByteArray(R"({"speaker":"","start":"1","end":2,"text":"a"})");
        QTest::newRow("not an object") << QByteArray(R"([1])");
    }

    void incompleteObjectsAreRefused()
    {
        QFETCH(QByteArray, json);
        const QJsonDocument document = QJsonDocument::fromJson(json);
        // QJsonDocument gives objects and arrays through separate calls. The array is passed on so
        // that the decoder itself has to refuse it.
        const QJsonValue value = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        QVERIFY(!MeetingSegment::fromJson(value));
    }
};

QTEST_GUILESS_MAIN(TestMeetingSegment)
#include "tst_meetingsegment.moc"
