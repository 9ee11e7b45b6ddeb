/*
 * Checks how Meeting and Recording records are read from JSON, written back and turned into
 * transcript text, and which folder and file a recording resolves to. The _data slots supply rows,
 * and Qt Test runs the slot of the same name once per row. Most rows start from one of two member
 * lists without braces, so a row can append a member; a key appended a second time replaces the
 * first. All slots share one temporary home folder, which has to be in the environment before any
 * code asks for the default recordings folder. Files and folders made there by one test are still
 * there for the next.
 */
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
#include <QTimeZone>

using namespace vimsel;

namespace {

// QJsonDocument takes only an array or an object at the top level, so the text is wrapped in an
// array and its first element taken. That lets a row hold a bare string: "[1]" becomes [[1]] and
// gives back the array [1]. Text that doesn't parse gives an empty array, and at(0) then returns
// Undefined.
QJsonValue parse(const QByteArray& json)
{
    return QJsonDocument::fromJson("[" + json + "]").array().at(0);
}

// Only the keys a meeting can't do without, with no braces around them. Callers add "{" and "}"
// and may put further members in between.
const QByteArray meetingBase = R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":760000000.25,"title":"Weekly",
    "duration":61.5,"segments":[{"speaker":"You","start":1,"end":2,"text":"Hello"}])";
// The same idea for a recording. An added member such as "kind":"screen" repeats a key, and the
// later value counts.
const QByteArray recordingBase = R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","kind":"meeting","title":"Call",
    "date":760000000,"duration":12,"fileName":"a.mp4")";

// A recording with no reachable file gives an empty string here, so refused and accepted cases can
// be compared with the same QCOMPARE.
QString path(const Recording& recording, const Preferences& preferences)
{
    const std::optional<ConfinedPath> file = recording.file(preferences);
    return file ? file->path() : QString();
}

// The object with one key taken out.
QByteArray without(const QByteArray& base, const QString& key)
{
    QJsonObject object = parse("{" + base + "}").toObject();
    object.remove(key);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

class TestMeetingRecording : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot before the others and runs none of them if it fails. The variables
    // must be set here, because a default folder found earlier would stay outside the temporary
    // home and the Videos/Vimsel paths expected below would not match.
    void initTestCase()
    {
        // The default recordings folder is found once per process.
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(".config").toUtf8());
    }

    // Five keys are required, and a wrong type anywhere refuses the whole meeting rather than
    // dropping the one bad value.
    void meetingDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("required only") << "{" + meetingBase + "}" << true;
        QTest::newRow("every key") << "{" + meetingBase + R"(,"summary":"Notes.","attendees":["Ann","Bo"],
            "app":"Zoom","notePath":"/v/n.md","chapters":[{"start":0,"title":"Intro"}]})" << true;
        // A null optional counts as an absent one, not as a wrong type.
        QTest::newRow("optionals null") << "{" + meetingBase + R"(,"summary":null,"app":null})" << true;
        // Takes out one required key at a time, so each row fails for exactly one reason.
        for (const char* key : {"id", "date", "title", "duration", "segments"})
            QTest::newRow(qPrintable(QStringLiteral("no %1").arg(key))) << without(meetingBase, key) << false;
        // The base already holds a valid id. The parser keeps the last of two equal keys, so the
        // decoder sees "meeting-1".
        QTest::newRow("id not a uuid") << "{" + meetingBase + R"(,"id":"meeting-1"})" << false;
        QTest::newRow("duration as text") << "{" + meetingBase + R"(,"duration":"61"})" << false;
        QTest::newRow("attendees not texts") << "{" + meetingBase + R"(,"attendees":[1]})" << false;
        QTest::newRow("chapter without title") << "{" + meetingBase + R"(,"chapters":[{"start":0}]})" << false;
        // Meeting segments need a speaker. Segments of a recording do not, as the "every key" row
        // of recordingDecoding_data shows.
        QTest::newRow("segment without speaker")
            << "{" + meetingBase + R"(,"segments":[{"start":0,"end":1,"text":"x"}]})" << false;
        QTest::newRow("not an object") << QByteArray(R"("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")") << false;
    }

    // QCOMPARE leaves the function on a mismatch, so the second half runs only for rows that are
    // meant to decode. It encodes the meeting and decodes it again, and the result must equal the
    // first one.
    void meetingDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        const std::optional<Meeting> meeting = Meeting::fromJson(parse(json));
        QCOMPARE(meeting.has_value(), decodes);
        if (meeting)
            QCOMPARE(Meeting::fromJson(meeting->toJson()), meeting);
    }

    // Follows the meeting rows, with six required keys. An optional key may be missing, but one
    // that is present with the wrong type refuses the whole recording.
    void recordingDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("required only") << "{" + recordingBase + "}" << true;
        QTest::newRow("every key") << "{" + recordingBase + R"(,"folderPath":"/x",
            "meetingID":"0F2B8C7E-2D7A-4C77-9E1A-7B3E64F0C001","segments":[{"start":0,"end":1.5,"text":"Hi"}],
            "summary":"Notes.","chapters":[{"start":0,"title":"Intro"}],"status":"Writing notes…",
            "videoRemoved":true,"notePath":"/v/n.md"})" << true;
        QTest::newRow("screen kind") << "{" + recordingBase + R"(,"kind":"screen"})" << true;
        // The kind is matched by exact spelling: "meeting" and "screen" decode, while an unknown
        // word or a capital letter does not.
        QTest::newRow("kind video") << "{" + recordingBase + R"(,"kind":"video"})" << false;
        QTest::newRow("kind in capitals") << "{" + recordingBase + R"(,"kind":"Meeting"})" << false;
        for (const char* key : {"id", "kind", "title", "date", "duration", "fileName"})
            QTest::newRow(qPrintable(QStringLiteral("no %1").arg(key))) << without(recordingBase, key) << false;
        QTest::newRow("date as text") << "{" + recordingBase + R"(,"date":"1"})" << false;
        QTest::newRow("videoRemoved as text") << "{" + recordingBase + R"(,"videoRemoved":"yes"})" << false;
        QTest::newRow("meetingID not a uuid") << "{" + recordingBase + R"(,"meetingID":"m1"})" << false;
        QTest::newRow("summary a list") << "{" + recordingBase + R"(,"summary":["x"]})" << false;
        // Start and text alone are not enough, and one incomplete segment is reason to refuse the
        // recording around it.
        QTest::newRow("segment without end") << "{" + recordingBase + R"(,"segments":[{"start":0,"text":"Hi"}]})"
                                             << false;
        QTest::newRow("notePath a number") << "{" + recordingBase + R"(,"notePath":5})" << false;
    }

    void recordingDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        const std::optional<Recording> recording = Recording::fromJson(parse(json));
        QCOMPARE(recording.has_value(), decodes);
        if (recording)
            QCOMPARE(Recording::fromJson(recording->toJson()), recording);
    }

    // Unknown keys survive; absent optionals are never written; a stored
    // date finer than a millisecond stays while the date is unchanged.
    void roundTrips()
    {
        // The whole objects are compared, so the unknown "mood" has to come back and no key may be
        // added.
        const QJsonObject storedMeeting = parse("{" + meetingBase + R"(,"mood":"calm"})").toObject();
        Meeting meeting = *Meeting::fromJson(storedMeeting);
        QCOMPARE(meeting.toJson(), storedMeeting);
        // Setting an optional and resetting it must take its key out again; a null left behind
        // would make the comparison below fail.
        meeting.summary = QStringLiteral("Notes.");
        meeting.attendees = QStringList{"Ann"};
        meeting.summary.reset();
        meeting.attendees.reset();
        QCOMPARE(meeting.toJson(), storedMeeting);

        // A meeting that was never read from JSON has no stored keys to carry along, so just the
        // required ones are written. QJsonObject returns its keys sorted, hence the alphabetical
        // list.
        Meeting made;
        made.id = QUuid("0F2B8C7E-2D7A-4C77-9E1A-7B3E64F0C001");
        made.date = json::fromReferenceSeconds(1);
        QCOMPARE(QStringList(made.toJson().keys()), QStringList({"date", "duration", "id", "segments", "title"}));

        // The added date replaces the one in the base. Its fraction is 0.1234 ms, which a
        // QDateTime can't hold, so the stored number itself has to be kept for the object to come
        // back equal.
        const QJsonObject storedRecording =
            parse("{" + recordingBase + R"(,"date":760000000.0001234,"extra":[1]})").toObject();
        Recording recording = *Recording::fromJson(storedRecording);
        QCOMPARE(recording.toJson(), storedRecording);
        QCOMPARE(QStringList(Recording::fromJson(parse("{" + recordingBase + "}"))->toJson().keys()),
                 QStringList({"date", "duration", "fileName", "id", "kind", "title"}));
        recording.status = QStringLiteral("Transcribing\u2026");
        recording.chapters = QList<Chapter>{{2, "Start"}};
        QJsonObject written = recording.toJson();
        QCOMPARE(written["status"], QJsonValue("Transcribing\u2026"));
        QCOMPARE(written["chapters"].toArray().size(), 1);
        QCOMPARE(written["date"].toDouble(), 760000000.0001234);
        // A changed date is written from the field, in place of the stored number. The unknown
        // "extra" must outlast these edits too.
        recording.date = json::fromReferenceSeconds(770000000);
        recording.status.reset();
        written = recording.toJson();
        QCOMPARE(written["date"].toDouble(), 770000000.0);
        QVERIFY(!written.contains("status"));
        QCOMPARE(written["extra"], storedRecording["extra"]);
    }

    // The attendees line ends with a blank line, and the segments follow one per line with no line
    // break after the last.
    void transcriptText_data()
    {
        QTest::addColumn<std::optional<QStringList>>("attendees");
        QTest::addColumn<QList<MeetingSegment>>("segments");
        QTest::addColumn<QString>("text");
        // The start of 3.2 seconds shows as 00:03. The end times don't appear in the text.
        const QList<MeetingSegment> two{{"You", 3.2, 4, "Hello there"}, {"A", 5, 6, "Hi"}};
        QTest::newRow("attendees and segments")
            << std::optional<QStringList>(QStringList{"A", "B"}) << two
            << QStringLiteral("Attendees: A, B\n\n[00:03] You: Hello there\n[00:05] A: Hi");
        QTest::newRow("nothing") << std::optional<QStringList>() << QList<MeetingSegment>{} << QString();
        // The blank line after the attendees stays even when no segment follows.
        QTest::newRow("attendees only") << std::optional<QStringList>(QStringList{"A"}) << QList<MeetingSegment>{}
                                        << QStringLiteral("Attendees: A\n\n");
        QTest::newRow("empty attendees as none") << std::optional<QStringList>(QStringList{}) << two
                                                 << QStringLiteral("[00:03] You: Hello there\n[00:05] A: Hi");
        // 3725 seconds are 1 hour, 2 minutes and 5 seconds, shown as 1:02:05. The hour has no
        // leading zero and is left out below one hour, as in 00:03. The break inside the text is
        // neither escaped nor indented.
        QTest::newRow("line breaks in a text stay")
            << std::optional<QStringList>() << QList<MeetingSegment>{{"Others", 3725, 3726, "one\ntwo"}}
            << QStringLiteral("[1:02:05] Others: one\ntwo");
    }

    void transcriptText()
    {
        QFETCH(std::optional<QStringList>, attendees);
        QFETCH(QList<MeetingSegment>, segments);
        QFETCH(QString, text);
        Meeting meeting;
        meeting.attendees = attendees;
        meeting.segments = segments;
        QCOMPARE(meeting.transcriptText(), text);
    }

    // Walks through the choice of folder step by step: the recording's own folder first, then the
    // recordingsFolder preference, then the default. The steps build on each other's preferences,
    // so their order matters.
    void recordingFiles()
    {
        Preferences preferences(m_home.filePath("config/preferences.conf"));
        Recording recording;
        recording.id = QUuid("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
        recording.fileName = "call.mp4";

        // No preference is set yet, so this is the default folder. The test never creates it, so
        // the isDir check shows that asking for the folder also makes it.
        const QString videos = m_home.filePath("Videos/Vimsel");
        QCOMPARE(Recording::folderUrl(preferences), videos);
        QVERIFY(QFileInfo(videos).isDir());

        // The own folder is followed because it was remembered as a past folder before the path is
        // asked for. It wins over the preference, and it doesn't have to exist on disk.
        recording.folderPath = m_home.filePath("own");
        preferences.setString("recordingsFolder", m_home.filePath("own-not-used"));
        Recording::rememberPastFolder(preferences, m_home.filePath("own"));
        QCOMPARE(path(recording, preferences), m_home.filePath("own/call.mp4"));

        // Without an own folder the preference decides. Unset, missing or naming a plain file, it
        // can't serve as a folder and the default is used instead.
        recording.folderPath.reset();
        for (const QString& chosen : {QString(), m_home.filePath("missing"), m_home.filePath("a-file")}) {
            QFile(m_home.filePath("a-file")).open(QIODevice::WriteOnly);
            preferences.setString("recordingsFolder", chosen);
            QCOMPARE(path(recording, preferences), videos + "/call.mp4");
        }
        // The folder has to exist before it is chosen, or the default would be used as for
        // "missing" above. It also stays on disk for libraryFolders, which names it without
        // creating it.
        QVERIFY(QDir().mkpath(m_home.filePath("chosen")));
        preferences.setString("recordingsFolder", m_home.filePath("chosen"));
        QCOMPARE(path(recording, preferences), m_home.filePath("chosen/call.mp4"));

        // A name that is no single name reaches nothing, in any folder.
        for (const QString& name : {QString("../call.mp4"), QString(), QString("."), QString("a\nb.mp4")}) {
            // The four names climb out of the folder, are empty, mean the folder itself, or hold a
            // line break. The three calls must agree: no usable name, no file, and a fault text
            // that says why.
            recording.fileName = name;
            QVERIFY(!recording.hasFileName());
            QCOMPARE(recording.file(preferences), std::nullopt);
            QVERIFY(recording.fileFault(preferences)->startsWith("its file name is "));
        }

        // The id appears in capitals and without braces, unlike what QUuid::toString gives by
        // default. Asking for the path also creates the thumbnails folder.
        QCOMPARE(Recording::thumbnailPath(m_home.path(), recording.id),
                 m_home.filePath("thumbnails/E621E1F8-C36C-495A-93FC-0C247A3E6E5F.jpg"));
        QVERIFY(QFileInfo(m_home.filePath("thumbnails")).isDir());

        // The system's own time zone is used so that the clock time in the name is 09.05.33 on
        // every machine.
        const QDateTime started(QDate(2025, 3, 14), QTime(9, 5, 33), QTimeZone::systemTimeZone());
        QCOMPARE(Recording::mediaFileName("Meeting", started), QStringLiteral("2025-03-14 at 09.05.33 Meeting.mp4"));
    }

    // A record's own folder is followed only when the app chose it: the
    // default folder, the recordings folder, or one it was moved away from.
    void libraryFolders_data()
    {
        // libraryFolders replaces <home> with the path of the temporary home.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("followed");
        QTest::newRow("the default folder") << "<home>/Videos/Vimsel" << true;
        QTest::newRow("the recordings folder") << "<home>/chosen" << true;
        // In QSettings INI files a comma separates list items and a leading @ marks a special
        // value. Folder names with either must come through storage unchanged.
        QTest::newRow("a past folder") << "<home>/past, with a comma" << true;
        QTest::newRow("a past folder with a slash after it") << "<home>/past, with a comma/" << true;
        // The path is cleaned before it is compared, so Videos/.. drops out and the past folder
        // remains.
        QTest::newRow("a past folder by a detour") << "<home>/Videos/../past, with a comma" << true;
        QTest::newRow("a past folder starting with @") << "/@past" << true;
        QTest::newRow("a system folder") << "/etc" << false;
        QTest::newRow("a relative path") << "../../../../../etc" << false;
        QTest::newRow("a relative past folder") << "past, with a comma" << false;
        // Only the folder itself matches. A folder inside it is refused, and so is chosen2,
        // although its path begins with the text of the chosen one.
        QTest::newRow("inside a past folder") << "<home>/past, with a comma/inner" << false;
        QTest::newRow("a longer name") << "<home>/chosen2" << false;
        // Cleaned, this is the home folder itself, which was never chosen.
        QTest::newRow("out of a past folder") << "<home>/past, with a comma/.." << false;
        // An empty own folder is still a set one, so it is refused and doesn't fall back to the
        // recordings folder as an absent one does.
        QTest::newRow("empty") << "" << false;
        // C functions end a path at the NUL and would see the chosen folder here. The string is
        // put together from parts because a literal would be cut at the NUL as well.
        QTest::newRow("a NUL inside") << QString("<home>/chosen") + QChar(0) + "x" << false;
    }

    void libraryFolders()
    {
        QFETCH(QString, folder);
        QFETCH(bool, followed);
        const QString settings = m_home.filePath("config/library.conf");
        // Each row starts without settings, so the list checked below holds only what this run
        // remembered.
        QFile::remove(settings);
        {
            Preferences preferences(settings);
            preferences.setString("recordingsFolder", m_home.filePath("chosen"));
            // Four calls leave two entries: the relative path is ignored, the slash at the end is
            // cut off, and the second "/@past" is not added again.
            Recording::rememberPastFolder(preferences, "relative");
            Recording::rememberPastFolder(preferences, m_home.filePath("past, with a comma") + "/");
            Recording::rememberPastFolder(preferences, "/@past");
            Recording::rememberPastFolder(preferences, "/@past");
        }
        // As read back from the file.
        Preferences preferences(settings);
        QCOMPARE(preferences.value(Recording::pastFoldersKey).toStringList(),
                 QStringList({m_home.filePath("past, with a comma"), "/@past"}));
        Recording recording;
        recording.fileName = "call.mp4";
        recording.folderPath = QString(folder).replace("<home>", m_home.path());
        // The folder is handed back in its cleaned form, so the row with a slash at the end
        // expects the path without it.
        const QString clean = QDir::cleanPath(*recording.folderPath);
        // A refused folder gives nothing at all, not the default folder, and the file is then out
        // of reach too.
        QCOMPARE(recording.folder(preferences), followed ? std::optional(clean) : std::nullopt);
        QCOMPARE(path(recording, preferences), followed ? clean + "/call.mp4" : QString());
    }

    // Each text is given to both decoders. A segment needs start, end and text, a chapter start
    // and title, and keys that belong to the other type do no harm, so "both" decodes as either.
    void segmentAndChapterDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("segment");
        QTest::addColumn<bool>("chapter");
        QTest::newRow("segment") << QByteArray(R"({"start":1,"end":2,"text":"a"})") << true << false;
        QTest::newRow("chapter") << QByteArray(R"({"start":90,"title":"Intro"})") << false << true;
        QTest::newRow("both") << QByteArray(R"({"start":1,"end":2,"text":"a","title":"t"})") << true << true;
        QTest::newRow("start as text") << QByteArray(R"({"start":"1","end":2,"text":"a","title":"t"})") << false
                                       << false;
        QTest::newRow("not an object") << QByteArray("[1]") << false << false;
    }

    void segmentAndChapterDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, segment);
        QFETCH(bool, chapter);
        const QJsonValue value = parse(json);
        QCOMPARE(TranscriptSegment::fromJson(value).has_value(), segment);
        QCOMPARE(Chapter::fromJson(value).has_value(), chapter);
        if (segment)
            QCOMPARE(TranscriptSegment::fromJson(TranscriptSegment::fromJson(value)->toJson()),
                     TranscriptSegment::fromJson(value));
        // 0.0 and -0.0 compare equal but differ in their bits. Equal values need equal hashes, or
        // a QHash could miss an entry it holds.
        QCOMPARE(qHash(TranscriptSegment{0.0, 1, "a"}), qHash(TranscriptSegment{-0.0, 1, "a"}));
    }

private:
    // Deleted with everything in it when the test object is destroyed.
    QTemporaryDir m_home;
};

// Runs with a QCoreApplication, so no display is needed. The .moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestMeetingRecording)
#include "tst_meetingrecording.moc"
