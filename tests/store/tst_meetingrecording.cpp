#include "ScopedEnv.h"
#include "TempDataFolder.h"
#include "store/Chapter.h"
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
    void meetingTypedFields();
    void recordingTranscript();
    void segmentAndChapterDecoding_data();
    void segmentAndChapterDecoding();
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
    QTest::newRow("transcript and notes") << "{" + base + R"(,"title":"Demo","summary":"Notes.",
        "segments":[{"start":0,"end":1.5,"text":"Hi"}]})" << true;
    QTest::newRow("title a number") << "{" + base + R"(,"title":5})" << false;
    QTest::newRow("summary a list") << "{" + base + R"(,"summary":["x"]})" << false;
    QTest::newRow("segment without end") << "{" + base + R"(,"segments":[{"start":0,"text":"Hi"}]})" << false;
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

void TestMeetingRecording::meetingTypedFields()
{
    const QJsonValue stored = parse(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":760000000.5,
        "title":"Weekly","duration":61,"attendees":["Ann"],
        "segments":[{"speaker":"You","start":1,"end":2,"text":"Hello"},{"speaker":"Ann","start":3,"end":4,"text":"Hi"}]})");
    std::optional<Meeting> meeting = Meeting::fromJson(stored);
    QVERIFY(meeting);
    QCOMPARE(meeting->title, QStringLiteral("Weekly"));
    QCOMPARE(meeting->date, json::fromReferenceSeconds(760000000.5));
    QCOMPARE(meeting->segments.size(), 2);
    QCOMPARE(meeting->segments[1], (MeetingSegment{"Ann", 3, 4, "Hi"}));
    QVERIFY(!meeting->summary);
    QCOMPARE(meeting->toJson(), stored.toObject());

    meeting->summary = QStringLiteral("Notes.");
    meeting->segments.removeFirst();
    const QJsonObject written = meeting->toJson();
    QCOMPARE(written["summary"], QJsonValue("Notes."));
    QCOMPARE(written["segments"].toArray().size(), 1);
    QCOMPARE(written["attendees"], stored["attendees"]);
    QCOMPARE(Meeting::fromJson(written)->summary, meeting->summary);

    // A key a caller sets in the stored object survives while its field is
    // unchanged; a changed field wins.
    meeting->json["title"] = "Renamed";
    QCOMPARE(meeting->toJson()["title"], QJsonValue("Renamed"));
    meeting->title = QStringLiteral("Retitled");
    QCOMPARE(meeting->toJson()["title"], QJsonValue("Retitled"));

    // A segment list that does not decode reads as empty and is kept as stored.
    const QJsonValue odd = parse(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","segments":[{"speaker":"Ann"}]})");
    meeting = Meeting::fromJson(odd);
    QVERIFY(meeting->segments.isEmpty());
    QVERIFY(!meeting->date.isValid());
    QCOMPARE(meeting->toJson(), odd.toObject());
}

void TestMeetingRecording::recordingTranscript()
{
    const QJsonValue stored = parse(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":1,"fileName":"a.mp4",
        "title":"Demo","summary":"Notes.","segments":[{"start":0.25,"end":1,"text":"Hi","speaker":"x"}]})");
    std::optional<Recording> recording = Recording::fromJson(stored);
    QVERIFY(recording);
    QCOMPARE(recording->title, QStringLiteral("Demo"));
    QCOMPARE(recording->summary, std::optional<QString>("Notes."));
    QCOMPARE(recording->segments, (std::optional<QList<TranscriptSegment>>({{0.25, 1, "Hi"}})));
    // Unchanged, the stored segments are written back as they were.
    QCOMPARE(recording->toJson(), stored.toObject());

    recording->segments->append({1, 2, "there"});
    recording->summary.reset();
    const QJsonObject written = recording->toJson();
    QVERIFY(!written.contains("summary"));
    QCOMPARE(written["segments"].toArray().last().toObject(), (QJsonObject{{"start", 1}, {"end", 2}, {"text", "there"}}));
    QCOMPARE(Recording::fromJson(written)->segments->size(), 2);

    Recording untitled = *Recording::fromJson(parse(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":1,"fileName":"a"})"));
    QVERIFY(!untitled.toJson().contains("title"));
    QVERIFY(!untitled.segments);
    untitled.json["summary"] = "Set by hand.";
    QCOMPARE(untitled.toJson()["summary"], QJsonValue("Set by hand."));
    untitled.title = QStringLiteral("Named");
    QCOMPARE(untitled.toJson()["title"], QJsonValue("Named"));
}

void TestMeetingRecording::segmentAndChapterDecoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("segment");
    QTest::addColumn<bool>("chapter");
    QTest::newRow("segment") << QByteArray(R"({"start":1,"end":2,"text":"a"})") << true << false;
    QTest::newRow("chapter") << QByteArray(R"({"start":90,"title":"Intro"})") << false << true;
    QTest::newRow("both") << QByteArray(R"({"start":1,"end":2,"text":"a","title":"t"})") << true << true;
    QTest::newRow("start as text") << QByteArray(R"({"start":"1","end":2,"text":"a","title":"t"})") << false << false;
    QTest::newRow("not an object") << QByteArray("[1]") << false << false;
}

void TestMeetingRecording::segmentAndChapterDecoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, segment);
    QFETCH(bool, chapter);
    const QJsonValue value = parse(json);
    QCOMPARE(TranscriptSegment::fromJson(value).has_value(), segment);
    QCOMPARE(Chapter::fromJson(value).has_value(), chapter);
    if (segment)
        QCOMPARE(TranscriptSegment::fromJson(TranscriptSegment::fromJson(value)->toJson()), TranscriptSegment::fromJson(value));
    QCOMPARE(qHash(TranscriptSegment{0.0, 1, "a"}), qHash(TranscriptSegment{-0.0, 1, "a"}));
}

QTEST_GUILESS_MAIN(TestMeetingRecording)
#include "tst_meetingrecording.moc"
