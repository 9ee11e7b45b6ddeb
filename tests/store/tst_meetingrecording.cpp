#include "ScopedEnv.h"
#include "TempDataFolder.h"
#include "store/JsonCoding.h"
#include "store/Meeting.h"
#include "store/Preferences.h"
#include "store/Recording.h"

#include <QDir>
#include <QJsonDocument>
#include <QTest>

using namespace vimsel;

class TestMeetingRecording : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void meetingKeepsEveryKey();
    void meetingDecoding_data();
    void meetingDecoding();
    void recordingDecoding_data();
    void recordingDecoding();
    void recordingKeepsOtherKeysAndDropsNone();
    void recordingFiles();
};

static QJsonValue parse(const QByteArray& json)
{
    return QJsonDocument::fromJson("[" + json + "]").array().at(0);
}

void TestMeetingRecording::meetingKeepsEveryKey()
{
    const QJsonValue stored = parse(R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","title":"Weekly",
        "segments":[{"speaker":"Ann","start":1.5}],"started":765432100.25,"notes":null})");
    const std::optional<Meeting> meeting = Meeting::fromJson(stored);
    QVERIFY(meeting);
    QCOMPARE(meeting->id, QUuid("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    QJsonObject expected = stored.toObject();
    expected["id"] = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    QCOMPARE(meeting->toJson(), expected);
    QCOMPARE(Meeting::fromJson(meeting->toJson()), meeting);
}

void TestMeetingRecording::meetingDecoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("id only") << QByteArray(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})") << true;
    QTest::newRow("no id") << QByteArray(R"({"title":"x"})") << false;
    QTest::newRow("id not a uuid") << QByteArray(R"({"id":"meeting-1"})") << false;
    QTest::newRow("id a number") << QByteArray(R"({"id":7})") << false;
    QTest::newRow("not an object") << QByteArray(R"("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")") << false;
}

void TestMeetingRecording::meetingDecoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, decodes);
    QCOMPARE(Meeting::fromJson(parse(json)).has_value(), decodes);
}

void TestMeetingRecording::recordingDecoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodes");
    const QByteArray base = R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":760000000,"fileName":"a.mp4")";
    QTest::newRow("required only") << "{" + base + "}" << true;
    QTest::newRow("all optionals") << "{" + base + R"(,"meetingID":"0F2B8C7E-2D7A-4C77-9E1A-7B3E64F0C001",
        "folderPath":"/x","status":"transcribing","videoRemoved":true})" << true;
    QTest::newRow("optionals null") << "{" + base + R"(,"meetingID":null,"status":null,"videoRemoved":null})" << true;
    QTest::newRow("no date") << QByteArray(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","fileName":"a.mp4"})") << false;
    QTest::newRow("no file name") << QByteArray(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":1})") << false;
    QTest::newRow("date as text") << QByteArray(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":"1","fileName":"a"})") << false;
    QTest::newRow("videoRemoved as text") << "{" + base + R"(,"videoRemoved":"yes"})" << false;
    QTest::newRow("meetingID not a uuid") << "{" + base + R"(,"meetingID":"m1"})" << false;
}

void TestMeetingRecording::recordingDecoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, decodes);
    const std::optional<Recording> recording = Recording::fromJson(parse(json));
    QCOMPARE(recording.has_value(), decodes);
    if (recording)
        QCOMPARE(Recording::fromJson(recording->toJson()), recording);
}

void TestMeetingRecording::recordingKeepsOtherKeysAndDropsNone()
{
    const QJsonValue stored = parse(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":760000000.0001234,
        "fileName":"a.mp4","status":"summarizing","title":"Demo","chapters":[{"t":0,"title":"Intro"}]})");
    std::optional<Recording> recording = Recording::fromJson(stored);
    QVERIFY(recording);
    QCOMPARE(recording->toJson(), stored.toObject());

    recording->status.reset();
    recording->videoRemoved = true;
    const QJsonObject written = recording->toJson();
    QVERIFY(!written.contains("status"));
    QCOMPARE(written["videoRemoved"], QJsonValue(true));
    QCOMPARE(written["title"], QJsonValue("Demo"));
    QCOMPARE(written["chapters"], stored["chapters"]);
    QCOMPARE(written["date"].toDouble(), 760000000.0001234);

    recording->date = json::fromReferenceSeconds(770000000);
    QCOMPARE(recording->toJson()["date"].toDouble(), 770000000.0);
}

void TestMeetingRecording::recordingFiles()
{
    test::TempDataFolder folder;
    const test::ScopedEnv home("HOME", folder.file("home").toUtf8());
    const test::ScopedEnv config("XDG_CONFIG_HOME", folder.file("home/.config").toUtf8());
    Preferences preferences(folder.file("config/preferences.conf"));
    Recording recording;
    recording.id = QUuid("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    recording.fileName = "call.mp4";

    recording.folderPath = folder.file("own");
    QCOMPARE(recording.fileUrl(preferences), folder.file("own/call.mp4"));

    recording.folderPath.reset();
    preferences.setString("recordingsFolder", folder.file("missing"));
    QCOMPARE(recording.fileUrl(preferences), folder.file("home/Videos/Vimsel/call.mp4"));
    QVERIFY(QFileInfo(folder.file("home/Videos/Vimsel")).isDir());
    QVERIFY(QDir().mkpath(folder.file("chosen")));
    preferences.setString("recordingsFolder", folder.file("chosen"));
    QCOMPARE(recording.fileUrl(preferences), folder.file("chosen/call.mp4"));

    QCOMPARE(Recording::thumbnailPath(folder.path(), recording.id),
             folder.file("thumbnails/E621E1F8-C36C-495A-93FC-0C247A3E6E5F.jpg"));
    QVERIFY(QFileInfo(folder.file("thumbnails")).isDir());
}

QTEST_GUILESS_MAIN(TestMeetingRecording)
#include "tst_meetingrecording.moc"
