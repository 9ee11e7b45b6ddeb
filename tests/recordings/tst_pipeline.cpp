/*
 * Drives the notes pipeline from a stored recording or meeting to the finished notes, with a
 * loopback account peer, a fake speech engine and fake media files around a store opened in a
 * temporary folder. Each test builds its own Rig, adds records, runs a pipeline task to its end
 * and then reads the records back by id, because the copies it holds do not follow the store. The
 * peer keeps the requests it got and the rig gathers the statuses seen on the way, so a test can
 * check what was asked and shown as well as what was stored.
 */
#include "CloudFixture.h"
#include "FakeMediaFiles.h"
#include "FakeOnDeviceModel.h"
#include "FakeSpeechRecognitionService.h"
#include "LogTail.h"
#include "StoreFixture.h"
#include "TaskResult.h"

#include "cloud/AIService.h"
#include "kit/OutsideText.h"
#include "recordings/FileTranscriber.h"
#include "recordings/NotesPipeline.h"
#include "recordings/VaultNotes.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using Reply = test::AccountPeer::Reply;

namespace {

// Chapters start 10 apart and are named from 1: for 3 chapters the starts are 0, 10 and 20 and the
// titles Part 1 to Part 3. Without a title the key is left out altogether, not sent as null.
QByteArray notesReply(int chapters, const std::optional<QString>& title)
{
    QJsonArray list;
    for (int i = 0; i < chapters; ++i)
        list.append(QJsonObject{{"start", i * 10}, {"title", QStringLiteral("Part %1").arg(i + 1)}});
    QJsonObject notes{{"summary", "The notes."}, {"chapters", list}};
    if (title)
        notes.insert("title", *title);
    return QJsonDocument(notes).toJson(QJsonDocument::Compact);
}

// Everything the composition root hands the pipeline, over a loopback
// account peer, a fake engine and a temporary vault.
struct Rig {
    // Members are built in this order and destroyed in reverse. The pipeline refers to nearly all
    // that stands above it, so a new dependency must be declared before it.
    test::CloudFixture cloud;
    test::StoreFixture data;
    std::unique_ptr<Store> store = data.open();
    test::FakeOnDeviceModel onDevice;
    AIService ai{*cloud.cloud, onDevice, [] { return true; }};
    test::FakeMediaFiles media;
    test::FakeSpeechRecognitionService speech;
    FileTranscriber transcriber{{media, speech}};
    VaultNotes notes{*store, data.preferences, {}};
    // The lambda keeps this rig's address, so a rig must stay where it was built.
    NotesPipeline pipeline{{*store, data.preferences, ai, transcriber, media, notes,
                            [this] { return cloud.cloud->canUseAI(); }}};
    QString vault = data.folder.file("vault");
    // The recordings' statuses, each time the list changed.
    QStringList statuses;

    Rig()
    {
        cloud.storeToken();
        speech.languages.insert("en-US", {});
        // Misheard on purpose: the vocabulary entry below turns "wrld" into "world", which shows
        // whether a transcript went through it.
        speech.hears = "hello wrld";
        QDir().mkpath(vault);
        Settings settings = store->settings();
        settings.obsidianExport = true;
        settings.obsidianVaultPath = vault;
        settings.vocabulary = {VocabEntry{QUuid::createUuid(), "world", "wrld", false}};
        store->setSettings(settings);
        // Connected last, so the set-up above leaves no trace. Each change appends the status of
        // every recording, "-" for none: with two recordings in the store, one change adds two
        // entries.
        QObject::connect(store.get(), &Store::recordingsChanged, [this] {
            for (const Recording& r : store->recordings())
                statuses.append(r.status.value_or("-"));
        });
    }

    // Every notes request from now on gets this reply.
    void answer(const QByteArray& text, int delayMs = 0)
    {
        // The notes are JSON inside JSON: the outer object carries them as one string under
        // "text", which the AI service has to parse again.
        reply(Reply::json(200, QJsonObject{{"text", QString::fromUtf8(text)}}).withDelay(delayMs));
    }
    void reply(const Reply& next)
    {
        // Replaces the handler set before, so the last reply given counts. The reply is captured
        // by value, as the caller's temporary is gone by the time a request arrives.
        cloud.peer.setHandler([next](const test::AccountPeer::Request& request) -> std::optional<Reply> {
            if (request.path == "/v1/ai/complete")
                return next;
            return std::nullopt;
        });
    }
    // Counts from the start of the rig, so the expected numbers add up over a whole test.
    qsizetype asked() const { return cloud.peer.requestsTo("POST", "/v1/ai/complete").size(); }
    QString prompt() const
    {
        // Takes the newest request, its first message and the last part of that message's content.
        // At least one request must have been made, since last() needs a list that is not empty.
        const QJsonObject body = cloud.peer.requestsTo("POST", "/v1/ai/complete").last().json();
        return body["messages"][0].toObject()["content"].toArray().last().toObject()["text"].toString();
    }

    // Puts the recording at the front of the store and returns a copy, which later changes in the
    // store do not reach. No segments means not transcribed yet. No file is written: a test that
    // needs one tells the fake media files its path.
    Recording add(Recording::Kind kind, const QString& title, const std::optional<QList<TranscriptSegment>>& segments)
    {
        Recording made;
        made.id = QUuid::createUuid();
        made.kind = kind;
        made.title = title;
        made.date = QDateTime::currentDateTimeUtc();
        made.fileName = title + ".mp4";
        made.folderPath = data.folder.file("media");
        // Pinned there by an earlier move of the recordings folder.
        Recording::rememberPastFolder(data.preferences, *made.folderPath);
        made.segments = segments;
        QList<Recording> all = store->recordings();
        all.prepend(made);
        store->setRecordings(all);
        return made;
    }
    Meeting addMeeting(const QString& title, const QList<MeetingSegment>& segments)
    {
        Meeting made;
        made.id = QUuid::createUuid();
        made.date = QDateTime::currentDateTimeUtc();
        made.title = title;
        made.segments = segments;
        QList<Meeting> all = store->meetings();
        all.prepend(made);
        store->setMeetings(all);
        return made;
    }
};

} // namespace

class TestPipeline : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the tests, so the log folder is set before the first rig is
    // made.
    void initTestCase() { QVERIFY(test::LogTail::pinFolder(m_log.path())); }

    // A stored recording gets notes: 40 chapters at most, the AI's title in
    // place of a made-up one, the status while it waits, and a vault note.
    void recordingGetsNotes()
    {
        Rig rig;
        const Recording recording = rig.add(Recording::Kind::screen, "Recording 14 March", QList<TranscriptSegment>{{3.2, 4, "Hello"}});
        // One chapter over the cap of 40: the last, Part 41, is dropped and Part 40 ends the list.
        rig.answer(notesReply(41, "Budget review"));
        test::runTask(rig.pipeline.summarizeRecording(recording.id, false));
        const Recording stored = *rig.store->recording(recording.id);
        QCOMPARE(stored.summary, std::optional<QString>("The notes."));
        QCOMPARE(stored.chapters->size(), 40);
        QCOMPARE(stored.chapters->last().title, QStringLiteral("Part 40"));
        QCOMPARE(stored.title, QStringLiteral("Budget review"));
        // The status is gone once the task ends, so that it was ever shown can only be told from
        // the gathered list.
        QVERIFY(!stored.status);
        QVERIFY(rig.statuses.contains("Writing notes\u2026"));
        // The start of 3.2 s is written in whole seconds, as 00:03.
        QCOMPARE(rig.prompt(), OutsideText::fenced("document", "[00:03] You: Hello"));
        QVERIFY(rig.pipeline.inFlight().isEmpty());
        QVERIFY(stored.notePath && QFileInfo(*stored.notePath).isFile());
        QVERIFY(stored.notePath->startsWith(rig.vault + "/Meetings/Recordings/"));
    }

    void forceAndTitles()
    {
        Rig rig;
        const Recording named = rig.add(Recording::Kind::screen, "My demo", QList<TranscriptSegment>{{0, 1, "Hi"}});
        // The reply offers a title, but "My demo" is not a made-up name like "Recording 14 March",
        // so it has to stay.
        rig.answer(notesReply(2, "Better"));
        test::runTask(rig.pipeline.summarizeRecording(named.id, false));
        QCOMPARE(rig.asked(), 1);
        QCOMPARE(rig.store->recording(named.id)->title, QStringLiteral("My demo"));

        // Notes are there: only `force` asks again.
        test::runTask(rig.pipeline.summarizeRecording(named.id, false));
        QCOMPARE(rig.asked(), 1);
        // One chapter instead of two, so the count at the end tells whether the new notes took the
        // place of the old.
        rig.answer(notesReply(1, std::nullopt));
        test::runTask(rig.pipeline.summarizeRecording(named.id, true));
        QCOMPARE(rig.asked(), 2);
        QCOMPARE(rig.store->recording(named.id)->chapters->size(), 1);
    }

    // A second request for the same id while the first waits changes
    // nothing; a record deleted meanwhile is left alone.
    void runsAtOnceAndDeletions()
    {
        Rig rig;
        const Recording first = rig.add(Recording::Kind::screen, "Recording a", QList<TranscriptSegment>{{0, 1, "a"}});
        const Recording second = rig.add(Recording::Kind::screen, "Recording b", QList<TranscriptSegment>{{0, 1, "b"}});
        // The delay holds the first reply back long enough for the repeat and the deletion below
        // to happen while it is awaited.
        rig.answer(notesReply(1, "Slow"), 400);
        // The task runs at once up to its first wait, so the id is in flight as soon as the call
        // returns. The task must be kept and run to its end below.
        QCoro::Task<> running = rig.pipeline.summarizeRecording(first.id, false);
        QVERIFY(rig.pipeline.inFlight().contains(first.id));
        test::runTask(rig.pipeline.summarizeRecording(first.id, false));
        QCoro::Task<> doomed = rig.pipeline.summarizeRecording(second.id, false);
        // Deleted after its task has started: the reply that comes later must not bring the
        // recording back.
        rig.store->deleteRecording(second.id);
        test::runTask(std::move(running));
        test::runTask(std::move(doomed));
        // One request for each recording and none for the repeat.
        QCOMPARE(rig.asked(), 2);
        QCOMPARE(rig.store->recordings().size(), 1);
        QCOMPARE(rig.store->recording(first.id)->title, QStringLiteral("Slow"));
        QVERIFY(rig.pipeline.inFlight().isEmpty());
    }

    // A meeting's recording takes the meeting's transcript and is never
    // transcribed; the meeting gets the summary, the chapters stay on the
    // recording.
    void meetingRecording()
    {
        Rig rig;
        // A title in the made-up form, so the AI's "Planning" may replace it; "Standup" in
        // meetingNotes() is kept.
        const Meeting meeting = rig.addMeeting("Meeting Mar 14, 2025 at 9:05 AM", {{"You", 1, 2, "Hi"}, {"Others", 3, 4, "Hey"}});
        Recording video = rig.add(Recording::Kind::meeting, "Meeting", std::nullopt);
        // The link is made in the store only. The local copy still has no meeting, which is why
        // the call below reads the recording afresh.
        rig.store->changeRecording(video.id, [&](Recording& r) { r.meetingID = meeting.id; });
        rig.answer(notesReply(3, "Planning"));
        test::runTask(rig.pipeline.transcribe(*rig.store->recording(video.id), true));
        QVERIFY(rig.speech.tasks().isEmpty());
        QCOMPARE(rig.prompt(), OutsideText::fenced("document", meeting.transcriptText()));
        QVERIFY(rig.cloud.peer.requestsTo("POST", "/v1/ai/complete").last().json()["system"].toString().contains("meeting"));
        const Meeting stored = *rig.store->meeting(meeting.id);
        QCOMPARE(stored.summary, std::optional<QString>("The notes."));
        QCOMPARE(stored.title, QStringLiteral("Planning"));
        QVERIFY(!stored.chapters);
        QCOMPARE(rig.store->recording(video.id)->chapters->size(), 3);
        // A meeting's note lies directly in Meetings, its name starting with a 2, while a
        // recording's note goes to the Recordings folder below it.
        QVERIFY(stored.notePath && stored.notePath->startsWith(rig.vault + "/Meetings/2"));

        // Its meeting deleted: the recording's own (empty) transcript, no request.
        rig.store->deleteMeeting(meeting.id);
        test::runTask(rig.pipeline.summarizeRecording(video.id, true));
        // Still the one request from before: even `force` asks nothing when there is no
        // transcript.
        QCOMPARE(rig.asked(), 1);
    }

    void nothingToSay()
    {
        // Covers both forms of nothing: a recording with no segments at all and a meeting with an
        // empty list. Neither may ask the AI or show that notes are being written.
        Rig rig;
        const Recording silent = rig.add(Recording::Kind::screen, "Recording x", std::nullopt);
        test::runTask(rig.pipeline.summarizeRecording(silent.id, false));
        const Meeting empty = rig.addMeeting("Empty", {});
        // Two layers: the outer value is the finished task's result, the inner one an error
        // message that is there only on failure. An empty meeting is no failure.
        QVERIFY(!test::runTask(rig.pipeline.summarizeMeeting(empty.id)).value->has_value());
        QCOMPARE(rig.asked(), 0);
        QVERIFY(!rig.statuses.contains("Writing notes\u2026"));
    }

    void meetingNotes()
    {
        Rig rig;
        const Meeting meeting = rig.addMeeting("Standup", {{"You", 1, 2, "Hi"}});
        rig.reply(Reply::json(503, QJsonObject{{"error", "provider_down"}}));
        const auto failed = test::runTask(rig.pipeline.summarizeMeeting(meeting.id));
        QVERIFY(failed.value->has_value() && !(*failed.value)->isEmpty());
        // The whole meeting is compared, so a failed request must leave no field changed. The id
        // must leave the in-flight set too, or the retry below would be taken for a repeat.
        QCOMPARE(*rig.store->meeting(meeting.id), meeting);
        QVERIFY(rig.pipeline.inFlight().isEmpty());

        rig.answer(notesReply(45, "Other"));
        QVERIFY(!test::runTask(rig.pipeline.summarizeMeeting(meeting.id)).value->has_value());
        const Meeting stored = *rig.store->meeting(meeting.id);
        // With no recording in play the chapters go on the meeting itself, under the same cap: 45
        // come, 40 stay.
        QCOMPARE(stored.chapters->size(), 40);
        QCOMPARE(stored.title, QStringLiteral("Standup"));
        QVERIFY(stored.notePath);
    }

    // Transcribed on the device, the vocabulary applied, then notes; a file
    // that is not media keeps what it had.
    void transcription()
    {
        Rig rig;
        Recording screen = rig.add(Recording::Kind::screen, "Recording t", std::nullopt);
        // The fake knows only the files added to it. notes.mp4 further down is never added, and so
        // counts as no media file.
        rig.media.add(screen.file(rig.data.preferences)->path(), {{true, false}, 3, 2});
        rig.answer(notesReply(1, std::nullopt));
        test::runTask(rig.pipeline.transcribe(screen, false));
        const Recording stored = *rig.store->recording(screen.id);
        QCOMPARE(stored.segments->size(), 1);
        QCOMPARE(stored.segments->first().text, QStringLiteral("hello world"));
        QVERIFY(rig.statuses.indexOf("Transcribing\u2026") < rig.statuses.indexOf("Writing notes\u2026"));
        QVERIFY(!stored.status);
        QCOMPARE(stored.summary, std::optional<QString>("The notes."));

        test::LogTail log;
        const Recording text = rig.add(Recording::Kind::screen, "notes", std::nullopt);
        test::runTask(rig.pipeline.transcribe(text, false));
        // The name stands between U+2068 and U+2069, invisible marks that isolate its text
        // direction, so the expected line must contain them.
        QCOMPARE(log.lines(), QStringList{"transcription failed: \u201c\u2068notes.mp4\u2069\u201d isn't an audio or video file."});
        QVERIFY(!rig.store->recording(text.id)->segments && !rig.store->recording(text.id)->status);

        // A meeting recording is transcribed only with `force`; without notes
        // turned on, no AI is asked.
        Settings settings = rig.store->settings();
        settings.autoSummarize = false;
        rig.store->setSettings(settings);
        const Recording call = rig.add(Recording::Kind::meeting, "call", std::nullopt);
        rig.media.add(call.file(rig.data.preferences)->path(), {{true, true}, 3, 2});
        test::runTask(rig.pipeline.transcribe(call, false));
        QVERIFY(!rig.store->recording(call.id)->segments);
        test::runTask(rig.pipeline.transcribe(call, true));
        QCOMPARE(rig.store->recording(call.id)->segments->size(), 1);
        // The one request is from the first recording; the forced transcription of the call added
        // none.
        QCOMPARE(rig.asked(), 1);
    }

    void importVideo()
    {
        Rig rig;
        // Notes are turned off so that the import is looked at alone.
        Settings settings = rig.store->settings();
        settings.autoSummarize = false;
        rig.store->setSettings(settings);
        const QString folder = Recording::folderUrl(rig.data.preferences);
        rig.data.folder.writeFile("outside/clip.mov", "new");
        QFile existing(QDir(folder).filePath("clip.mov"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        // The folder already holds a clip.mov with other content, so the import has to find
        // another name and leave this file be.
        existing.write("old");
        existing.close();
        const QString source = rig.data.folder.file("outside/clip.mov");
        rig.media.add(source, {{true, true}, 12, 0});

        const auto imported = test::runTask(rig.pipeline.importVideo(source, Recording::Kind::meeting));
        const Recording recording = *imported.value->recording;
        QCOMPARE(recording.title, QStringLiteral("clip"));
        // " clip.mov" has 9 characters, which leaves 6 for what is put in front to make the name
        // free.
        QVERIFY(recording.fileName.endsWith(" clip.mov") && recording.fileName.size() == 15);
        QCOMPARE(rig.store->recordings().first().id, recording.id);
        QFile copied(QDir(folder).filePath(recording.fileName));
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), QByteArray("new"));
        // An import from outside copies; the source stays where it was.
        QVERIFY(QFileInfo::exists(source));

        // Already in the folder: recorded where it is.
        const auto inPlace = test::runTask(rig.pipeline.importVideo(QDir(folder).filePath("clip.mov"), Recording::Kind::screen));
        // The name is kept without a prefix, as nothing is copied.
        QCOMPARE(inPlace.value->recording->fileName, QStringLiteral("clip.mov"));
        QCOMPARE(rig.store->recordings().size(), 2);

        const auto missing = test::runTask(rig.pipeline.importVideo(rig.data.folder.file("nothing.mov"), Recording::Kind::screen));
        // A failed import gives an error text in place of a recording, and the list stays at two.
        QVERIFY(!missing.value->recording && !missing.value->error.isEmpty());
        QCOMPARE(rig.store->recordings().size(), 2);
    }

private:
    QTemporaryDir m_log;
};

int main(int argc, char** argv)
{
    // The default recordings folder is found once per process.
    static QTemporaryDir home;
    // Set before the application exists, so that nothing looks up the real home first.
    // XDG_CONFIG_HOME is set as well because, where the environment has it, it wins over .config
    // in HOME.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QCoreApplication app(argc, argv);
    TestPipeline test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pipeline.moc"
