/*
 * Runs the Meetings tab's model without drawing it and checks what it shows, selects, deletes and
 * brings back. A test builds a TabFixture around a trash, fills its store with meetings and
 * recordings, calls open() for the tab model, then drives the model and compares rows, texts, the
 * store and the files on disk. Two tests use the desktop's own trash, the others a FakeFileTrash
 * in a temporary folder, which also notes what it was asked to take. Timed behaviour runs on the
 * fixture's clock. main() has to redirect the home folder and set the locale before the tests run,
 * since trash paths and expected texts depend on both.
 */
#include "FakeFileTrash.h"
#include "FakeSpeechRecognitionService.h"
#include "FakeSystemAudioTap.h"
#include "Prerequisite.h"
#include "SmallDisk.h"
#include "TabFixture.h"
#include "meetings/LiveMeetingRecorder.h"
#include "meetings/MeetingMicrophone.h"
#include "meetings/MeetingSnapshots.h"
#include "meetings/api/MeetingLinks.h"
#include "meetingsui/MeetingListModel.h"
#include "meetingsui/MeetingRecorderModel.h"
#include "platform/trash/XdgFileTrash.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace vimsel;

namespace {

// A fixed Thursday morning. Expected texts such as "Thu, Dec 17 · 9:00 AM" and "Slack huddle at
// 9:00 AM" are derived from it, so changing it means changing them too.
const QDateTime today(QDate(2026, 12, 17), QTime(9, 0));

// The real recorder's microphone and streams: silence, heard as nothing.
class Silence final : public MeetingMicrophone {
public:
    // The recorder gets a valid format, but start() finishes without calling the block, so no
    // audio ever arrives from here.
    QCoro::Task<AudioFormat> open(QString) override { co_return AudioFormat::standardMono(16000); }
    QCoro::Task<void> start(MicrophoneInput::TapBlock) override { co_return; }
    void stop() override {}
};

class Unheard final : public MeetingTranscriptStream {
public:
    bool muted() const override { return false; }
    void setMuted(bool) override {}
    void append(const AudioBuffer&) override {}
    // Finishing at once with no segments lets the recorder stop without waiting for speech to be
    // recognised.
    QCoro::Task<QList<MeetingSegment>> finish() override { co_return QList<MeetingSegment>{}; }
};

// A missing or unreadable file gives an empty array, just like an empty file. Only a comparison
// with content that is not empty shows that the file is there.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names of the trash's info files, one for each trashed item. A trash folder that does not
// exist yet gives an empty list.
QStringList trashInfos(const QString& trash)
{
    return QDir(trash + QStringLiteral("/info")).entryList(QDir::Files);
}

// The original paths under `folder` that `trash-list` shows (it lists
// every volume's trash; other tests may use those).
QStringList trashList(const QString& folder)
{
    QProcess list;
    list.start(QStringLiteral("trash-list"), {});
    // The message becomes the only entry, so a comparison with an expected list fails and prints
    // the reason. An empty list here would look like an empty trash.
    if (!list.waitForFinished(30000))
        return {QStringLiteral("trash-list did not finish")};
    QStringList paths;
    for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A line reads date, time, path. Taking everything from the third field on keeps a path
        // with blanks whole: "2026-12-17 09:00:00 /tmp/a b" gives "/tmp/a b".
        const QString path = line.section(QLatin1Char(' '), 2);
        // The added slash keeps out a neighbour whose name merely starts the same, such as
        // "/tmp/ab" for the folder "/tmp/a".
        if (path.startsWith(folder + QLatin1Char('/')))
            paths << path;
    }
    return paths;
}

// Lets a test follow a link: show() sets the focus that the tab watches and later clears.
class Links final : public MeetingLinks {
public:
    void show(const QUuid& id) override { setFocus(id); }
};

} // namespace

// Finding, deleting and undoing meetings on the Meetings tab, with the
// desktop's own trash.
class TestTab : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Deletes a meeting with a video and undoes it, checking the store, the files, the trash and
    // the selection after both steps.
    void deleteAndUndoThroughTheDesktopTrash()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("trash-list")).isEmpty())
            VIMSEL_MISSING_PREREQUISITE("trash-list (trash-cli)");
        platform::XdgFileTrash trash;
        test::TabFixture rig(trash);
        const Meeting older = rig.addMeeting(QStringLiteral("Older"), today.addDays(-1));
        const Meeting meeting = rig.addMeeting(QStringLiteral("Budget review"), today);
        // 300,003 bytes with an ending unlike the rest, so a file cut short on its way to the
        // trash or back does not compare equal.
        const QByteArray bytes = QByteArray(300'000, 'v') + "end";
        const Recording recording = rig.addRecording(meeting, bytes);
        // Read before the delete, which removes the file, so that the restored thumbnail can be
        // compared byte for byte.
        const QByteArray thumbnail = readAll(Recording::thumbnailPath(rig.store.directory(), recording.id));
        MeetingsTabModel& tab = rig.open();
        QCOMPARE(tab.selection(), std::optional(meeting.id));

        tab.deleteMeeting(meeting.id.toString());
        QVERIFY(!rig.store.meeting(meeting.id));
        QVERIFY(!rig.store.recording(recording.id));
        QVERIFY(!QFileInfo::exists(rig.videoPath(recording)));
        QVERIFY(!QFileInfo::exists(Recording::thumbnailPath(rig.store.directory(), recording.id)));
        // The list holds the video alone. The thumbnail has left its folder as well but is not in
        // the trash, so undo must bring it back by another way.
        QCOMPARE(trashList(rig.folder.path()), QStringList{rig.videoPath(recording)});
        // U+2068 and U+2069 isolate the title's writing direction, so a right-to-left title cannot
        // reorder the quotes and words around it.
        QCOMPARE(tab.undoText(), QStringLiteral("Deleted “\u2068Budget review\u2069”. Its video is in the Trash."));
        // The front meeting went: the next one is selected.
        QCOMPARE(tab.selection(), std::optional(older.id));

        tab.undo();
        QCOMPARE(readAll(rig.videoPath(recording)), bytes);
        QCOMPARE(readAll(Recording::thumbnailPath(rig.store.directory(), recording.id)), thumbnail);
        // main() points XDG_DATA_HOME into a temporary folder, so this is the test's own home
        // trash and can be expected to be empty.
        const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
        // Undo must remove the info file as well as move the video back; trash-list would go on
        // showing an item whose info file stayed behind.
        QCOMPARE(trashInfos(home), QStringList());
        QCOMPARE(trashList(rig.folder.path()), QStringList());
        QCOMPARE(rig.store.recording(recording.id)->isVideoRemoved(), false);
        // The meeting returns to its place by date, in front of "Older", and is selected again
        // although the selection had moved on.
        QCOMPARE(rig.store.meetings().first().id, meeting.id);
        QCOMPARE(tab.selection(), std::optional(meeting.id));
        QVERIFY(!tab.undoShown());
    }

    // A video on a volume of its own goes to that volume's trash; emptied
    // from there before undo, the recording comes back without it.
    void videoOnItsOwnVolume()
    {
        // Declared before the disk: locals are destroyed in reverse order, so the disk object goes
        // before the folder it was given.
        QTemporaryDir volume;
        test::SmallDisk disk(volume.path());
        if (!disk.isTmpfs())
            VIMSEL_MISSING_PREREQUISITE("a private tmpfs (root or a user namespace)");
        platform::XdgFileTrash trash;
        test::TabFixture rig(trash);
        const Meeting meeting = rig.addMeeting(QStringLiteral("On tmpfs"), today);
        // The third argument puts the video on the small disk instead of in the fixture's own
        // folder.
        const Recording recording = rig.addRecording(meeting, "small video", volume.path());
        MeetingsTabModel& tab = rig.open();
        tab.deleteMeeting(meeting.id.toString());
        // QVERIFY leaves the test when it fails, so the lines below read the optional path only
        // when there is one.
        QVERIFY(tab.deleted()->trashedVideo);
        QVERIFY2(tab.deleted()->trashedVideo->startsWith(volume.path()), qPrintable(*tab.deleted()->trashedVideo));
        // Stands for the user emptying the trash while undo is still offered.
        QVERIFY(QFile::remove(*tab.deleted()->trashedVideo));
        tab.undo();
        // Undo still restores the recording; with no file to bring back it marks the video as
        // removed.
        QCOMPARE(rig.store.recording(recording.id)->isVideoRemoved(), true);
    }

    // If another file has taken the video's path since the delete, undo leaves that file alone and
    // restores the recording as one whose video is removed.
    void undoNeverReplacesAFile()
    {
        QTemporaryDir trashFolder;
        test::FakeFileTrash folderTrash(trashFolder.path());
        test::TabFixture rig(folderTrash);
        const Meeting meeting = rig.addMeeting(QStringLiteral("Replaced"), today);
        const Recording recording = rig.addRecording(meeting, "the video");
        MeetingsTabModel& tab = rig.open();
        tab.deleteMeeting(meeting.id.toString());
        QFile other(rig.videoPath(recording));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("another file");
        // Closing writes the buffered bytes out, so undo and the comparison below see the finished
        // file.
        other.close();
        tab.undo();
        QCOMPARE(readAll(rig.videoPath(recording)), QByteArray("another file"));
        QCOMPARE(rig.store.recording(recording.id)->isVideoRemoved(), true);
    }

    // A trash that refuses leaves the video where it was; the bar says
    // nothing of the Trash and undo keeps the video.
    void refusingTrash()
    {
        QTemporaryDir trashFolder;
        test::FakeFileTrash trash(trashFolder.path());
        trash.failing = true;
        test::TabFixture rig(trash);
        const Meeting meeting = rig.addMeeting(QStringLiteral("Kept"), today);
        const Recording recording = rig.addRecording(meeting, "the video");
        MeetingsTabModel& tab = rig.open();
        tab.deleteMeeting(meeting.id.toString());
        // The fake notes the request even when it refuses, which shows that the tab did try to
        // trash the video.
        QCOMPARE(trash.requested, QStringList{rig.videoPath(recording)});
        QVERIFY(QFileInfo::exists(rig.videoPath(recording)));
        // The refusal does not stop the delete: the recording leaves the store while its file
        // stays on disk.
        QVERIFY(!rig.store.recording(recording.id));
        QCOMPARE(tab.undoText(), QStringLiteral("Deleted “\u2068Kept\u2069”."));
        tab.undo();
        QCOMPARE(rig.store.recording(recording.id)->isVideoRemoved(), false);
        QCOMPARE(readAll(rig.videoPath(recording)), QByteArray("the video"));
    }

    // A video removed earlier is not looked for, whatever lies at its path.
    void removedVideoStaysRemoved()
    {
        QTemporaryDir trashFolder;
        test::FakeFileTrash trash(trashFolder.path());
        test::TabFixture rig(trash);
        const Meeting meeting = rig.addMeeting(QStringLiteral("Old"), today);
        Recording recording = rig.addRecording(meeting, "someone else's file");
        // Changes the stored recording only. The local copy keeps its old flag, and from here on
        // just its id and paths are used.
        rig.store.changeRecording(recording.id, [](Recording& r) { r.videoRemoved = true; });
        MeetingsTabModel& tab = rig.open();
        tab.deleteMeeting(meeting.id.toString());
        // No request at all, so a file that now lies at the old path is never moved to the trash.
        QCOMPARE(trash.requested, QStringList());
        QCOMPARE(tab.undoText(), QStringLiteral("Deleted “\u2068Old\u2069”."));
        tab.undo();
        QCOMPARE(rig.store.recording(recording.id)->isVideoRemoved(), true);
        // The thumbnail does come back: only the video counts as removed.
        QVERIFY(QFileInfo::exists(Recording::thumbnailPath(rig.store.directory(), recording.id)));
        QCOMPARE(readAll(rig.videoPath(recording)), QByteArray("someone else's file"));
    }

    // There is one undo at a time, for the latest delete, and each delete starts the time anew. A
    // delete whose bar was replaced or ran out cannot be undone any more.
    void twoDeletesWithinTheUndoWindow()
    {
        QTemporaryDir trashFolder;
        test::FakeFileTrash trash(trashFolder.path());
        test::TabFixture rig(trash);
        const Meeting first = rig.addMeeting(QStringLiteral("First"), today.addDays(-1));
        const Meeting second = rig.addMeeting(QStringLiteral("Second"), today);
        const Meeting third = rig.addMeeting(QStringLiteral("Third"), today.addDays(-2));
        MeetingsTabModel& tab = rig.open();
        tab.deleteMeeting(first.id.toString());
        // The first delete is at 0 on the clock, the second at 5. The checks below fall at 12.5,
        // 16.9 and 17.1, which is 7.5, 11.9 and 12.1 after the second, so its bar must go between
        // the last two.
        rig.clock.advance(5);
        tab.deleteMeeting(second.id.toString());
        QCOMPARE(tab.undoText(), QStringLiteral("Deleted “\u2068Second\u2069”."));
        // The first delete's time is up: the second bar stays.
        rig.clock.advance(7.5);
        QVERIFY(tab.undoShown());
        rig.clock.advance(4.4);
        QVERIFY(tab.undoShown());
        rig.clock.advance(0.2);
        QVERIFY(!tab.undoShown());
        // With the bar gone, undo does nothing: both meetings stay deleted.
        tab.undo();
        QVERIFY(!rig.store.meeting(first.id));
        QVERIFY(!rig.store.meeting(second.id));

        tab.deleteMeeting(third.id.toString());
        // Deleting an id the store does not know must not use up the pending undo, so the undo
        // below still restores "Third".
        tab.deleteMeeting(QUuid::createUuid().toString());
        tab.undo();
        // Just "Third" is left, as the first two deletes were final.
        QCOMPARE(rig.store.meetings().size(), 1);
        QCOMPARE(tab.selection(), std::optional(third.id));
    }

    // Each row gives a query and the titles search() expects, newest first. The three meetings it
    // searches are made in search().
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("empty") << "" << QStringList{"Zoom call at 9:00 AM", "Café plans", "Budget review"};
        // A query of nothing but blanks filters nothing, the same as an empty one.
        QTest::newRow("blanks only") << " \t " << QStringList{"Zoom call at 9:00 AM", "Café plans", "Budget review"};
        QTest::newRow("title, any case") << "BUDGET" << QStringList{"Budget review"};
        // Case is ignored but accents are not: "cafe" misses "Café plans", which the next row
        // finds.
        QTest::newRow("accents count") << "cafe" << QStringList();
        QTest::newRow("accented") << "café" << QStringList{"Café plans"};
        // The accent is typed as a separate mark after the "e"; the query must still match the
        // title's single-character "é".
        QTest::newRow("decomposed accent") << QString::fromUtf8("cafe\u0301") << QStringList{"Café plans"};
        QTest::newRow("notes") << "invoice" << QStringList{"Budget review"};
        QTest::newRow("transcript") << "deck" << QStringList{"Zoom call at 9:00 AM"};
        // The title shown is made from the app and the time, and that is the text searched. The
        // next row checks that the stored "Meeting 2026" behind it is not.
        QTest::newRow("display title") << "zoom call" << QStringList{"Zoom call at 9:00 AM"};
        QTest::newRow("stored placeholder is not searched") << "Meeting 2026" << QStringList();
        // One line of the transcript is a pile of 400,000 marks after an "e".
        QTest::newRow("the start of a pile, composed") << QStringLiteral("\u00E9\u0316") << QStringList{"Zoom call at 9:00 AM"};
        // U+0316 sits below the letter and U+0301 above it, and Unicode's canonical order puts the
        // lower mark first. This query and the composed one before it are therefore the same text
        // in two spellings, and both must match.
        QTest::newRow("the start of a pile, decomposed") << QStringLiteral("e\u0316\u0301") << QStringList{"Zoom call at 9:00 AM"};
        // The "e" in the transcript carries U+0301 as well, so a query with the lower mark alone
        // names a different letter and finds nothing.
        QTest::newRow("a letter without its mark") << QStringLiteral("pe\u0316") << QStringList();
        // Half of a surrogate pair is not valid text. It must simply find nothing, and the message
        // must still repeat it unchanged.
        QTest::newRow("a lone surrogate") << QString(QChar(0xD800)) << QStringList();
    }

    // "Take notes" starts the real recorder and the tab follows it: the new
    // recording is selected and the detail is its live page, each time.
    void followsTheRecordingItStarted()
    {
        QTemporaryDir trashFolder;
        test::FakeFileTrash trash(trashFolder.path());
        test::TabFixture rig(trash);
        const Meeting earlier = rig.addMeeting(QStringLiteral("Earlier"), today.addDays(-1));
        test::FakeSpeechRecognitionService speech;
        test::FakeSystemAudioTap tap;
        MeetingSnapshots snapshots(rig.store.directory());
        LiveMeetingRecorder::Services services{rig.store, speech, tap, snapshots};
        // The fakes replace what would need a microphone or a speech model, while the recorder's
        // own starting and stopping runs for real.
        services.makeMicrophone = [] { return std::make_unique<Silence>(); };
        // A coroutine that hands out a factory for streams. It captures nothing, which matters
        // because a coroutine lambda's captures live in the lambda and not in the coroutine's
        // frame.
        services.makeStreams = [](QString, std::function<void(const MeetingSegment&)>) -> QCoro::Task<SegmentStreamFactory> {
            co_return [](const QString&) -> std::unique_ptr<MeetingTranscriptStream> { return std::make_unique<Unheard>(); };
        };
        LiveMeetingRecorder recorder(services);
        rig.live = &recorder;
        MeetingsTabModel& tab = rig.open();
        QCOMPARE(tab.selection(), std::optional(earlier.id));
        // Twice, because following the first recording does not prove that the tab lets go of it
        // and follows the next.
        for (int take = 0; take < 2; ++take) {
            tab.recorder()->takeNotes();
            // Starting is asynchronous. Waiting for the end of the starting phase too makes the
            // meeting's id and title ready to compare.
            QTRY_VERIFY_WITH_TIMEOUT(recorder.isRecording() && !recorder.isStarting(), 20000);
            QCOMPARE(tab.selection(), std::optional(recorder.currentMeetingID()));
            QCOMPARE(tab.detail(), QStringLiteral("live"));
            // rows() gives titles without the direction isolates, so they are taken out of the
            // recorder's title as well.
            QVERIFY(rig.rows().contains(QStringLiteral("live ") + tab.recorder()->title().remove(QChar(0x2068)).remove(QChar(0x2069))));
            recorder.stop();
            // Stopping takes time too; the next take may begin only when this one has ended.
            QTRY_VERIFY_WITH_TIMEOUT(!recorder.isRecording(), 20000);
            // Moves the selection off the finished recording, so the next take has to move it back
            // by itself.
            tab.select(earlier.id.toString());
        }
    }

    // Runs once for each row of search_data() on a fresh store with a meeting found by its notes,
    // one by its title and one by its transcript.
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        QTemporaryDir trashFolder;
        test::FakeFileTrash trash(trashFolder.path());
        test::TabFixture rig(trash);
        rig.addMeeting(QStringLiteral("Budget review"), today.addDays(-1), QStringLiteral("Send the invoice"));
        rig.addMeeting(QStringLiteral("Café plans"), today.addSecs(-3600));
        Meeting placeholder = rig.addMeeting(QStringLiteral("Meeting 2026"), today);
        // With an app set, the placeholder title gives way to one made from app and time: Zoom at
        // 9:00 becomes "Zoom call at 9:00 AM".
        rig.store.changeMeeting(placeholder.id, [](Meeting& m) {
            m.app = QStringLiteral("Zoom");
            // The second segment repeats two marks 200,000 times after "pe". They alternate above
            // and below the letter, so the text is out of canonical order and a search has to cope
            // with one enormous character.
            m.segments = {{QStringLiteral("Others"), 1, 2, QStringLiteral("Look at the deck")},
                          {QStringLiteral("Others"), 3, 4, QStringLiteral("pe") + QStringLiteral("\u0301\u0316").repeated(200'000)}};
        });
        MeetingsTabModel& tab = rig.open();
        tab.setSearch(query);
        QStringList titles = rig.rows();
        // Rows starting with "#" are section headings; without them the titles remain in list
        // order.
        titles.removeIf([](const QString& row) { return row.startsWith(QLatin1Char('#')); });
        QCOMPARE(titles, found);
        // The message is there exactly when nothing is found, and it repeats the query as typed.
        QCOMPARE(tab.noMatchText().isEmpty(), !found.isEmpty());
        if (found.isEmpty())
            QCOMPARE(tab.noMatchText(), "No meetings match “" + query + "”.");
        // The selection stays on the right when the search hides it.
        QCOMPARE(tab.detail(), QStringLiteral("meeting"));
    }

    // A link selects its meeting whether it came before the tab was opened or after, and a link to
    // an unknown meeting gets a page of its own.
    void links()
    {
        QTemporaryDir trashFolder;
        test::FakeFileTrash trash(trashFolder.path());
        test::TabFixture rig(trash);
        const Meeting linked = rig.addMeeting(QStringLiteral("Linked"), today.addDays(-3));
        rig.addMeeting(QStringLiteral("Newest"), today);
        Links links;
        links.show(linked.id);
        MeetingsTabModel& tab = rig.open(&links);
        // Choosing Settings right after opening must hold: the link has selected its meeting but
        // does not pull the view back.
        tab.setView(QStringLiteral("settings"));
        QCOMPARE(tab.selection(), std::optional(linked.id));
        QCOMPARE(tab.view(), QStringLiteral("settings"));
        QVERIFY(links.focus());
        // The focus is let go later, from the event loop, which the waiting check keeps running.
        QTRY_VERIFY_WITH_TIMEOUT(!links.focus(), 20000);

        // A search and the Settings view could both hide what a link points to, so following a new
        // link clears the one and leaves the other, even when the id is unknown.
        tab.setSearch(QStringLiteral("nothing"));
        links.show(QUuid::createUuid());
        QCOMPARE(tab.view(), QStringLiteral("meetings"));
        QCOMPARE(tab.search(), QString());
        QCOMPARE(tab.detail(), QStringLiteral("nothing"));
        QTRY_VERIFY_WITH_TIMEOUT(!links.focus(), 20000);
        // An unknown link leaves nothing behind that blocks the next one.
        links.show(linked.id);
        QCOMPARE(tab.selection(), std::optional(linked.id));
    }

    // The arrows walk the saved meetings only. The live row is selected at first, but no step
    // leads back to it.
    void arrows()
    {
        QTemporaryDir trashFolder;
        test::FakeFileTrash trash(trashFolder.path());
        test::TabFixture rig(trash);
        const Meeting old = rig.addMeeting(QStringLiteral("Old"), today.addDays(-40));
        const Meeting newest = rig.addMeeting(QStringLiteral("New"), today);
        rig.recorder.meetingID = QUuid::createUuid();
        // Seven seconds before the fixture's now, in keeping with the seconds set below. The
        // fields are filled before setRecording(true), so the tab finds them complete.
        rig.recorder.started = rig.now.addSecs(-7);
        rig.recorder.seconds = 7;
        rig.recorder.setRecording(true);
        MeetingsTabModel& tab = rig.open();
        QCOMPARE(tab.selection(), std::optional(rig.recorder.meetingID));
        QCOMPARE(tab.detail(), QStringLiteral("live"));
        // The live row is not among the saved meetings, so even a step up from it lands on the
        // newest.
        tab.moveSelection(-1);
        QCOMPARE(tab.selection(), std::optional(newest.id));
        // The first step goes from "New" to "Old"; the second finds no further row and stays
        // there.
        tab.moveSelection(1);
        tab.moveSelection(1);
        QCOMPARE(tab.selection(), std::optional(old.id));
        tab.moveSelection(-1);
        QCOMPARE(tab.selection(), std::optional(newest.id));
        // An empty id clears the selection; the next step then starts at the newest meeting.
        tab.select(QString());
        tab.moveSelection(1);
        QCOMPARE(tab.selection(), std::optional(newest.id));
    }

    // While recording with only older meetings, an empty "This week"
    // holds the live row.
    void liveRowUnderThisWeek()
    {
        QTemporaryDir trashFolder;
        test::FakeFileTrash trash(trashFolder.path());
        test::TabFixture rig(trash);
        rig.addMeeting(QStringLiteral("November"), QDateTime(QDate(2026, 11, 3), QTime(10, 0)));
        rig.recorder.meetingID = QUuid::createUuid();
        rig.recorder.started = QDateTime(QDate(2026, 12, 17), QTime(14, 5));
        rig.recorder.seconds = 7;
        rig.recorder.setRecording(true);
        rig.open();
        // The list is in parentheses because QCOMPARE is a macro and would split its arguments at
        // the commas inside the braces.
        QCOMPARE(rig.rows(), (QStringList{"#THIS WEEK", "live Call at 2:05 PM", "#NOVEMBER", "November"}));
        QCOMPARE(rig.tab->list()->items().at(1).detail, QStringLiteral("Today · 2:05 PM · 0:07 so far"));
        QVERIFY(rig.tab->list()->items().at(0).first);
        // A search that finds nothing keeps the live row alone.
        rig.tab->setSearch(QStringLiteral("zzz"));
        // Headings are left out of a search with no matches, while the live row is not filtered at
        // all.
        QCOMPARE(rig.rows(), QStringList{"live Call at 2:05 PM"});
        rig.recorder.setRecording(false);
        rig.tab->setSearch(QString());
        // "This week" was there only to hold the live row, so it goes when recording ends.
        QCOMPARE(rig.rows(), (QStringList{"#NOVEMBER", "November"}));
    }

    // Three meetings an hour apart check the title, video symbol and "No notes" mark of a row and
    // the line that sums them up.
    void rowsAndCount()
    {
        QTemporaryDir trashFolder;
        test::FakeFileTrash trash(trashFolder.path());
        test::TabFixture rig(trash);
        // Without a value for the notes the meeting has none, which differs from having notes that
        // are empty.
        const Meeting noNotes = rig.addMeeting(QStringLiteral("No notes"), today.addSecs(-7200), std::nullopt);
        const Meeting coming = rig.addMeeting(QStringLiteral("Coming"), today.addSecs(-3600), std::nullopt);
        const Meeting removed = rig.addMeeting(QStringLiteral("Meeting Dec 17, 2026 at 9:00 AM"), today);
        rig.addRecording(noNotes, QByteArray(1'260'000, 'x'));
        const Recording writing = rig.addRecording(coming, "");
        // A recording that is still writing its notes keeps its row from being marked "No notes",
        // although the meeting has none yet.
        rig.store.changeRecording(writing.id, [](Recording& r) { r.status = QStringLiteral("Writing notes…"); });
        const Recording gone = rig.addRecording(removed, "");
        rig.store.changeRecording(gone.id, [](Recording& r) { r.videoRemoved = true; });
        rig.store.changeMeeting(removed.id, [](Meeting& m) { m.app = QStringLiteral("Slack"); });
        MeetingsTabModel& tab = rig.open();
        // A reference into the model's list, so it is read only before the deletes further down
        // change that list.
        const QList<MeetingListModel::Item>& items = tab.list()->items();
        // One heading and three meetings, newest first: 1 is the Slack huddle at 9:00, 2 is
        // "Coming" at 8:00 and 3 is "No notes" at 7:00.
        QCOMPARE(items.size(), 4);
        QCOMPARE(items.at(1).title, QStringLiteral("\u2068Slack huddle at 9:00 AM\u2069"));
        QCOMPARE(items.at(1).detail, QStringLiteral("Thu, Dec 17 · 9:00 AM · 42:10"));
        QCOMPARE(items.at(1).hasVideo, false);
        QCOMPARE(items.at(1).noNotes, false);
        QCOMPARE(items.at(2).hasVideo, true);
        QCOMPARE(items.at(2).noNotes, false);
        QCOMPARE(items.at(3).hasVideo, true);
        QCOMPARE(items.at(3).noNotes, true);
        // The videos add up to 1,260,000 bytes, shown in whole megabytes as 1 MB; the other two
        // files are empty.
        QCOMPARE(tab.countText(), QStringLiteral("3 meetings · 1 MB of video"));
        QVERIFY(tab.storageFitsOneLine(400));
        QVERIFY(!tab.storageFitsOneLine(120));
        tab.deleteMeeting(removed.id.toString());
        tab.deleteMeeting(coming.id.toString());
        // One meeting left takes the singular, and its video is the one that counted, so the size
        // stays.
        QCOMPARE(tab.countText(), QStringLiteral("1 meeting · 1 MB of video"));
    }

    // Opens the tab on an empty store, so each later state must reach it as a change and not by
    // being read at the start.
    void detailPages()
    {
        QTemporaryDir trashFolder;
        test::FakeFileTrash trash(trashFolder.path());
        test::TabFixture rig(trash);
        MeetingsTabModel& tab = rig.open();
        QVERIFY(tab.listEmpty());
        QCOMPARE(tab.detail(), QStringLiteral("none"));
        rig.recorder.meetingID = QUuid::createUuid();
        rig.recorder.setRecording(true);
        QVERIFY(!tab.listEmpty());
        QCOMPARE(tab.detail(), QStringLiteral("live"));
        // The saved meeting carries the recorder's id: its page follows.
        Meeting saved = rig.addMeeting(QStringLiteral("Saved"), today);
        // The id is replaced after saving, so the store holds a meeting under the id the tab
        // already has selected as live.
        rig.store.changeMeeting(saved.id, [&](Meeting& m) { m.id = rig.recorder.meetingID; });
        rig.recorder.setRecording(false);
        // Nothing is selected anew: the same id stops meaning the live page and means the saved
        // meeting as soon as recording ends.
        QCOMPARE(tab.detail(), QStringLiteral("meeting"));
        QCOMPARE(tab.selectedTitle(), QStringLiteral("\u2068Saved\u2069"));
    }
};

int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread sees the same mounts.
    test::SmallDisk::enterPrivateMounts();
    // Home, data and config folders all move here before the application exists, so the tests
    // never touch the user's own trash. Child processes inherit the variables, so trash-list looks
    // here too. Being static, the folder outlives the application and the tests.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    // Expected dates, times and sizes are written in American English and must not vary with the
    // machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QGuiApplication app(argc, argv);
    TestTab test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tab.moc"
