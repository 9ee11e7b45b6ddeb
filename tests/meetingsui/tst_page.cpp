// The meeting page's state and actions over a real store, the real AI
// service against a loopback account peer, a temporary vault and a fake
// clock: writing notes, asking, renaming, export, the video and the menu.
#include "PageFixture.h"
#include "Prerequisite.h"
#include "SmallDisk.h"
#include "kit/Graphemes.h"
#include "meetingsui/MeetingMarkdown.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using Reply = test::AccountPeer::Reply;

namespace {

// Only the bytes of the result are looked at, so callers should compare against text that is not
// empty.
QString readAll(const QString& path)
{
    return QString::fromUtf8(SafeFileReader::read(path, 1 << 20).bytes);
}

} // namespace

// Each test builds its own PageFixture, so the store, the clock and the recorded requests start
// afresh. A reply is set up before the action that asks for it, and the QTRY macros run the event
// loop until the work has ended.
class TestPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writeNotes_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("withRecording");
        QTest::addColumn<QString>("stored");
        // A title of this form counts as a placeholder. The first two rows differ only in the
        // recording, which must not affect whether the title is replaced.
        QTest::newRow("placeholder, linked recording") << "Meeting 17 Dec 2026" << true << "Quarterly budget";
        QTest::newRow("placeholder, no recording") << "Meeting 17 Dec 2026" << false << "Quarterly budget";
        QTest::newRow("the user's title stays") << "Budget review" << true << "Budget review";
    }

    // 55 chapters store 40: on the linked recording when there is one, else
    // on the meeting; a suggested title replaces only a placeholder.
    void writeNotes()
    {
        QFETCH(QString, title);
        QFETCH(bool, withRecording);
        QFETCH(QString, stored);
        test::PageFixture rig;
        const Meeting meeting = rig.addMeeting(title);
        if (withRecording)
            rig.tab.addRecording(meeting, "video");
        // Offers 55 chapters, 15 more than are stored, and a suggested title that the third row
        // has to ignore.
        rig.answer(test::PageFixture::notesReply(55, QStringLiteral("Quarterly budget")));
        auto page = rig.makePage(meeting.id);
        page->writeNotes();
        // The state must change before writeNotes() returns, as the page shows it while the
        // request is under way.
        QVERIFY(page->isWritingNotes());
        QTRY_VERIFY_WITH_TIMEOUT(!page->isWritingNotes(), 20000);
        QCOMPARE(page->problem(), QString());
        QCOMPARE(rig.asked().size(), 1);
        // The transcript line goes out with its stamp and speaker, so the reply can refer to
        // times.
        QVERIFY(rig.lastPrompt().contains(QStringLiteral("[01:15] You: Shall we ship?")));

        // Read from the store again, because the local meeting is a copy from before the notes
        // were written.
        const Meeting after = *rig.tab.store.meeting(meeting.id);
        QCOMPARE(after.summary, std::optional<QString>(QStringLiteral("**Decisions:**\n- Ship it")));
        QCOMPARE(after.title, stored);
        if (withRecording) {
            const Recording recording = rig.tab.store.recordings().first();
            QCOMPARE(recording.chapters->size(), 40);
            QCOMPARE(recording.title, stored);
            // With a recording the chapters are kept in one place, and the meeting's own field
            // stays unset.
            QVERIFY(!after.chapters);
        } else {
            QCOMPARE(after.chapters->size(), 40);
        }
        // The page gives the same chapters wherever they are stored.
        QCOMPARE(page->chapters().size(), 40);
        QCOMPARE(page->chapters().at(1).toMap()["time"].toString(), QStringLiteral("01:00"));
    }

    // A reply without notes shows the sentence and stores nothing.
    void unreadableReply()
    {
        test::PageFixture rig;
        const Meeting meeting = rig.addMeeting(QStringLiteral("Budget review"));
        rig.answer(QStringLiteral("Sorry, no JSON today."));
        auto page = rig.makePage(meeting.id);
        page->writeNotes();
        QTRY_VERIFY_WITH_TIMEOUT(!page->isWritingNotes(), 20000);
        QCOMPARE(page->problem(), AIError(AIError::Kind::unreadable).description());
        // The whole meeting is compared, so a changed title or chapter list would fail as well as
        // a summary.
        QCOMPARE(*rig.tab.store.meeting(meeting.id), meeting);
        // Writing again clears the failure while it runs.
        page->writeNotes();
        // Checked before the event loop runs again, so this sees the cleared state and not the
        // result of the second run.
        QCOMPARE(page->problem(), QString());
        // Lets the second run end before the page and the fixture go out of scope.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isWritingNotes(), 20000);
    }

    // A reply delayed past selecting another meeting lands on its own one;
    // a meeting deleted meanwhile gets nothing.
    void lateReplies()
    {
        test::PageFixture rig;
        const Meeting first = rig.addMeeting(QStringLiteral("Budget review"));
        const Meeting second = rig.addMeeting(QStringLiteral("Planning"));
        const Meeting third = rig.addMeeting(QStringLiteral("Retro"));
        MeetingsTabModel& tab = rig.tab.open();
        // The delay of 400 ms leaves time to select and delete meetings while the replies are
        // still on their way.
        rig.answer(test::PageFixture::notesReply(2), 400);

        tab.select(first.id.toString());
        QVERIFY(tab.page());
        tab.page()->writeNotes();
        // The page is asked for again after each selection, since it then belongs to another
        // meeting.
        tab.select(second.id.toString());
        QCOMPARE(tab.page()->meetingID(), second.id);
        tab.select(third.id.toString());
        tab.page()->writeNotes();
        // Deleted straight after the request, so its reply can only arrive when the meeting is
        // gone.
        tab.deleteMeeting(third.id.toString());
        QTRY_VERIFY_WITH_TIMEOUT(rig.tab.store.meeting(first.id)->summary.has_value(), 20000);
        // Both requests must have reached the peer, or the checks below would prove nothing about
        // the third meeting.
        QTRY_COMPARE_WITH_TIMEOUT(rig.asked().size(), 2, 20000);
        // That nothing is stored cannot be waited for, so this lets more than the 400 ms delay
        // pass before looking.
        QTest::qWait(600);
        QVERIFY(!rig.tab.store.meeting(second.id)->summary);
        QVERIFY(!rig.tab.store.meeting(third.id));
        // Undo brings the meeting back as it was deleted.
        tab.undo();
        // The late reply must not have slipped into the copy that undo brings back.
        QVERIFY(!rig.tab.store.meeting(third.id)->summary);
    }

    void ask_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::newRow("answered") << 200 << "They agreed at 12:34.";
        // The empty answer is not compared; for a failure the test asks only that some text is
        // shown.
        QTest::newRow("service down") << 503 << "";
    }

    // The first 1,000 of 1,500 characters are sent with the transcript; a
    // failure stands where the answer would; the question stays.
    void ask()
    {
        QFETCH(int, status);
        QFETCH(QString, answer);
        test::PageFixture rig;
        const Meeting meeting = rig.addMeeting(QStringLiteral("Budget review"));
        rig.tab.addRecording(meeting, "video");
        if (status == 200)
            rig.answer(answer);
        else
            rig.reply(Reply::json(status, QJsonObject{{"error", "provider_down"}}));
        auto page = rig.makePage(meeting.id);
        // Spaces are trimmed before the cut: the prompt below is exactly 1,000 letters, whereas
        // cutting first would have left 998 after the two leading spaces.
        const QString question = QStringLiteral("  ") + QString(1500, QLatin1Char('q')) + QStringLiteral("\n");
        page->setQuestion(question);
        QVERIFY(page->canAsk());
        page->ask();
        QVERIFY(page->asking());
        QVERIFY(!page->canAsk());
        // No answer is shown until the request has ended.
        QVERIFY(!page->hasAnswer());
        page->ask(); // ignored while asking
        QTRY_VERIFY_WITH_TIMEOUT(!page->asking(), 20000);
        // A second request here would mean that the repeated ask() was not ignored.
        QCOMPARE(rig.asked().size(), 1);
        QCOMPARE(rig.lastPrompt(), QString(1000, QLatin1Char('q')));
        // The transcript travels in the system text, apart from the question, which is the whole
        // prompt.
        QVERIFY(rig.asked().first().json()["system"].toString().contains(QStringLiteral("Shall we ship?")));
        // The field keeps what was typed, with its spaces and full length; trimming and cutting
        // affect only what is sent.
        QCOMPARE(page->question(), question);
        QVERIFY(page->hasAnswer());
        if (status == 200) {
            QCOMPARE(page->answer(), answer);
            QCOMPARE(page->playFromText(), QStringLiteral("Play from 12:34"));
            page->playFromAnswer();
            // The time found in the answer is opened in seconds: 12 × 60 + 34 = 754.
            QCOMPARE(rig.opened.last().query(), QStringLiteral("t=754"));
        } else {
            QVERIFY(!page->answer().isEmpty());
            // A failure text offers no time to play from, although a recording exists.
            QCOMPARE(page->playFromText(), QString());
        }
    }

    // Blank questions do nothing; without segments the button is off but
    // Return still asks; signed out, asking shows the lock line.
    void askEdges()
    {
        test::PageFixture rig;
        // Added through the tab's own helper, which gives this meeting no segments.
        Meeting silent = rig.tab.addMeeting(QStringLiteral("Quiet"), rig.tab.now);
        rig.answer(QStringLiteral("Nothing was said."));
        auto page = rig.makePage(silent.id);
        page->setQuestion(QStringLiteral(" \t "));
        page->ask();
        QVERIFY(!page->asking());
        page->setQuestion(QStringLiteral("Anything?"));
        // canAsk() governs the button alone. ask() does not depend on it here, so the call below
        // still sends the question.
        QVERIFY(!page->canAsk());
        page->ask();
        QVERIFY(page->asking());
        QTRY_COMPARE_WITH_TIMEOUT(page->answer(), QStringLiteral("Nothing was said."), 20000);

        test::PageFixture signedOut(false);
        const Meeting meeting = signedOut.addMeeting(QStringLiteral("Budget review"), QStringLiteral("Notes"));
        auto locked = signedOut.makePage(meeting.id);
        QVERIFY(!locked->canUseAI());
        locked->setQuestion(QStringLiteral("Anything?"));
        locked->ask();
        QTRY_VERIFY_WITH_TIMEOUT(!locked->asking(), 20000);
        // Signed out, the lock text takes the answer's place, and the last check of this test
        // shows that no request was sent.
        QCOMPARE(locked->answer(), AIError(AIError::Kind::unavailable).description());
        QCOMPARE(locked->notesFooter(), QStringLiteral("Written from the transcript"));
        QVERIFY(signedOut.asked().isEmpty());
    }

    // Renaming: trimmed, cut to 200, copied onto the recording; the message
    // goes 4 s after each rename, never put off by a later one.
    void rename()
    {
        test::PageFixture rig;
        const Meeting meeting = rig.addMeeting(QStringLiteral("Design review (recovered)"));
        rig.tab.addRecording(meeting, "video");
        auto page = rig.makePage(meeting.id);
        // The title's "(recovered)" ending is what sets this, so it goes once the title changes.
        QVERIFY(page->recovered());
        page->toggleRename();
        QVERIFY(page->renaming());
        QCOMPARE(page->draft(), QStringLiteral("Design review (recovered)"));
        // Trimmed, this equals the present title, so the editor closes without a rename and
        // without a message.
        page->setDraft(QStringLiteral("  Design review (recovered) "));
        page->commitRename();
        QVERIFY(!page->renaming());
        QCOMPARE(page->renamed(), QString());

        // 50 characters over the limit. The name ends in an underscore because long is a keyword.
        const QString long_ = QString(250, QLatin1Char('d'));
        page->toggleRename();
        page->setDraft(long_);
        page->commitRename();
        QCOMPARE(rig.tab.store.meeting(meeting.id)->title, Graphemes::left(long_, 200));
        // The recording has a title of its own, which has to follow the meeting's.
        QCOMPARE(rig.tab.store.recordings().first().title, Graphemes::left(long_, 200));
        QVERIFY(!page->recovered());
        QCOMPARE(page->renamed(), QStringLiteral("Renamed."));
        // The first rename's 4 s have 1 s left. The second rename now shows the same message, and
        // the next second clears it, 1 s after that rename, since the first timer was not
        // restarted.
        rig.clock.advance(3);
        page->toggleRename();
        page->setDraft(QStringLiteral("Design review"));
        page->commitRename();
        QCOMPARE(page->renamed(), QStringLiteral("Renamed."));
        rig.clock.advance(1);
        QCOMPARE(page->renamed(), QString());

        // A blank title and a second press of the pencil save nothing.
        page->toggleRename();
        page->setDraft(QStringLiteral("   "));
        page->commitRename();
        page->toggleRename();
        page->setDraft(QStringLiteral("Other"));
        // Pressing the pencil while the editor is open closes it and drops the draft.
        page->toggleRename();
        QCOMPARE(rig.tab.store.meeting(meeting.id)->title, QStringLiteral("Design review"));
    }

    // The vault's note: saved, renamed with the meeting, or the warning
    // when the vault folder is gone.
    void vaultStatus()
    {
        test::PageFixture rig;
        Settings settings = rig.tab.store.settings();
        settings.obsidianExport = true;
        // Export is on but the folder does not exist yet, which brings up the warning below.
        settings.obsidianVaultPath = rig.vault;
        rig.tab.store.setSettings(settings);
        const Meeting meeting = rig.addMeeting(QStringLiteral("Budget review"), QStringLiteral("Notes"));
        auto page = rig.makePage(meeting.id);
        QCOMPARE(page->obsidian(), QStringLiteral("vault"));
        QCOMPARE(page->vaultWarning(), QStringLiteral("Not saved to Obsidian. The vault folder ") + rig.vault
                                           + QStringLiteral(" wasn't found, so no note was written."));
        QVERIFY(QDir().mkpath(rig.vault));
        // The note is written only now. The same page must show the change without being built
        // again.
        rig.notes.exportMeetingToObsidian(meeting.id);
        QCOMPARE(page->obsidian(), QStringLiteral("saved"));
        QVERIFY(page->notePlace().endsWith(QStringLiteral(".md")));
        // The path is read from the store, where the export left it, and kept to show later that
        // the old file is gone.
        const QString oldPath = *rig.tab.store.meeting(meeting.id)->notePath;

        page->toggleRename();
        page->setDraft(QStringLiteral("Budget decisions"));
        page->commitRename();
        QCOMPARE(page->renamed(), QStringLiteral("Renamed. The Obsidian note is renamed too."));
        QVERIFY(!page->noteRenameFailed());
        // The note is moved, not copied, so nothing may remain under the old name.
        QVERIFY(!QFileInfo::exists(oldPath));
        const QString renamedPath = *rig.tab.store.meeting(meeting.id)->notePath;
        QVERIFY(renamedPath.contains(QStringLiteral("Budget decisions")));

        // A note that can't follow the title says so, and stays where it was.
        QVERIFY(QDir().mkpath(QString(renamedPath).replace(QStringLiteral("Budget decisions"), QStringLiteral("Plans"))));
        // A folder now stands where the note for this title would go, so renaming the file fails
        // while the title is saved all the same.
        page->toggleRename();
        page->setDraft(QStringLiteral("Plans"));
        page->commitRename();
        QCOMPARE(rig.tab.store.meeting(meeting.id)->title, QStringLiteral("Plans"));
        QCOMPARE(page->renamed(), QStringLiteral("Renamed. The Obsidian note couldn't be renamed: Is a directory."));
        QVERIFY(page->noteRenameFailed());
        // The stored path must keep pointing at the note's real place, or later exports would lose
        // track of it.
        QCOMPARE(*rig.tab.store.meeting(meeting.id)->notePath, renamedPath);
        // Asks for a plain file, so the blocking folder cannot be mistaken for the note.
        QVERIFY(QFileInfo(renamedPath).isFile());

        // Export off: a deleted note shows nothing at all.
        QFile::remove(*rig.tab.store.meeting(meeting.id)->notePath);
        // This reuses the copy taken at the start of the test, so the vault path stays set and
        // only the export switch changes.
        settings.obsidianExport = false;
        rig.tab.store.setSettings(settings);
        QCOMPARE(page->obsidian(), QString());
    }

    void videoRow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<QString>>("app");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        // Sizes are shown in whole megabytes and never as 0 MB: 500 bytes give "1 MB". The title
        // shortens the app's name to "Meet".
        QTest::newRow("small") << QByteArray(500, 'v') << std::optional<QString>(QStringLiteral("Google Meet"))
                               << "Video of the Meet window" << "1 MB · never your desktop";
        // An empty file shows the word "Video" instead of a size, and an unknown app gives the
        // general title.
        QTest::newRow("empty file") << QByteArray() << std::optional<QString>() << "Video of the meeting window"
                                    << "Video · never your desktop";
    }

    void videoRow()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<QString>, app);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        test::PageFixture rig;
        Meeting meeting = rig.addMeeting(QStringLiteral("Budget review"));
        meeting.app = app;
        // The app is stored before the page is built, because the page is given only the meeting's
        // id.
        rig.tab.store.updateMeeting(meeting);
        const Recording recording = rig.tab.addRecording(meeting, bytes);
        auto page = rig.makePage(meeting.id);
        QCOMPARE(page->videoTitle(), title);
        QCOMPARE(page->videoDetail(), detail);
        // The fixture's thumbnail is no picture.
        QCOMPARE(page->thumbnail(), QUrl());
        page->watch();
        // The address carries the id in upper case and without braces, while QUuid writes lower
        // case by itself.
        QCOMPARE(rig.opened.last().toString(), QStringLiteral("http://127.0.0.1:4000/watch/")
                                                   + recording.id.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(page->watchNote(), QString());
    }

    // With the library server down, "Watch" opens nothing and says why.
    void watchWithoutTheServer()
    {
        test::PageFixture rig;
        const Meeting meeting = rig.addMeeting(QStringLiteral("Budget review"));
        rig.tab.addRecording(meeting, "video");
        MeetingPageModel::Services services = rig.services();
        // An empty optional means that there is no server address. The services are changed before
        // the page is built, since it receives them in its constructor.
        services.libraryURL = [] { return std::optional<QUrl>(); };
        MeetingPageModel page(services, meeting.id);
        page.watch();
        QVERIFY(rig.opened.isEmpty());
        QCOMPARE(page.watchNote(), QStringLiteral("The library server is not running, so the video can't open."));
    }

    // Removing the video keeps notes and thumbnail; while the trash fails
    // the video is not marked and the row stays.
    void removeVideo()
    {
        test::PageFixture rig;
        const Meeting meeting = rig.addMeeting(QStringLiteral("Budget review"), QStringLiteral("Notes"));
        const Recording recording = rig.tab.addRecording(meeting, "video");
        auto page = rig.makePage(meeting.id);
        QVERIFY(page->canRemoveVideo());
        // A failed move to the trash must leave the video in place and removable, so the same
        // action can simply be tried again below.
        rig.trash.failing = true;
        page->removeVideo();
        QVERIFY(!page->videoRemoved());
        QVERIFY(page->canRemoveVideo());
        rig.trash.failing = false;
        page->removeVideo();
        QVERIFY(page->videoRemoved());
        QVERIFY(!page->canRemoveVideo());
        QCOMPARE(page->videoTitle(), QStringLiteral("Video removed to save space."));
        QCOMPARE(page->videoDetail(), QStringLiteral("Notes, chapters and the transcript are kept."));
        // The thumbnail is a separate file and must survive the removal of the video.
        QVERIFY(QFileInfo::exists(Recording::thumbnailPath(rig.tab.store.directory(), recording.id)));
        QCOMPARE(rig.tab.store.meeting(meeting.id)->summary, meeting.summary);
        // Chapters can no longer be played.
        page->play(75);
        // Nothing was opened earlier in this test, so an empty list shows that play() did nothing.
        QVERIFY(rig.opened.isEmpty());
    }

    void menu_data()
    {
        QTest::addColumn<std::optional<QString>>("summary");
        QTest::addColumn<bool>("canCopyNotes");
        QTest::newRow("no notes") << std::optional<QString>() << false;
        // Empty notes still count as notes: copying is allowed and gives the title alone.
        QTest::newRow("empty notes") << std::optional<QString>(QString()) << true;
    }

    void menu()
    {
        QFETCH(std::optional<QString>, summary);
        QFETCH(bool, canCopyNotes);
        test::PageFixture rig;
        const Meeting meeting = rig.addMeeting(QStringLiteral("Budget review"), summary);
        auto page = rig.makePage(meeting.id);
        QCOMPARE(page->canCopyNotes(), canCopyNotes);
        QVERIFY(!page->hasNotePath());
        QVERIFY(!page->canRemoveVideo());
        page->copyTranscript();
        // Called in both rows on purpose: without notes it must leave the copied list at one
        // entry.
        page->copyNotes();
        QCOMPARE(rig.copied.first(), MeetingMarkdown::transcript(rig.tab.store.meeting(meeting.id)->segments));
        QCOMPARE(rig.copied.size(), canCopyNotes ? 2 : 1);
        // The title and a blank line come first, and the empty notes add nothing after them.
        if (canCopyNotes)
            QCOMPARE(rig.copied.last(), QStringLiteral("# Budget review\n\n"));
        // The page only asks for the deletion through this signal; carrying it out is left to the
        // receiver, and the test does not look at the store.
        QSignalSpy deleting(page.get(), &MeetingPageModel::deleteRequested);
        page->deleteMeeting();
        QCOMPARE(deleting.size(), 1);
    }

    // The exported file is the meeting's Markdown exactly; a failed write
    // keeps the earlier file and warns with the system's reason.
    void exportMarkdown()
    {
        test::PageFixture rig;
        const Meeting meeting = rig.addMeeting(QStringLiteral("Weekly sync"), QStringLiteral("- Ship it"));
        auto page = rig.makePage(meeting.id);
        const QString folder = rig.tab.folder.filePath(QStringLiteral("exports"));
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/Weekly sync.md");
        rig.dialogs.chosen = target;
        page->exportMarkdown();
        QCOMPARE(rig.dialogs.asked.size(), 1);
        // U+2068 and U+2069 isolate the title, so that one written right to left cannot reorder
        // the sentence around it.
        QCOMPARE(rig.dialogs.asked.first().title, QStringLiteral("Export \u2068Weekly sync\u2069 as Markdown."));
        QCOMPARE(rig.dialogs.asked.first().prompt, QStringLiteral("Save Weekly sync.md"));
        QCOMPARE(rig.dialogs.asked.first().name, QStringLiteral("Weekly sync.md"));
        // Compared with the store's copy, so the file must match what document() gives now, byte
        // order and line breaks included.
        QCOMPARE(readAll(target), MeetingMarkdown::document(*rig.tab.store.meeting(meeting.id)));
        QVERIFY(rig.dialogs.warnings.isEmpty());

        // No chosen path stands for a cancelled dialog: the question is asked again, but nothing
        // is written and no warning appears.
        rig.dialogs.chosen.reset();
        page->exportMarkdown();
        QCOMPARE(rig.dialogs.asked.size(), 2);

        test::SmallDisk disk(folder);
        // The earlier text has to be written before the folder becomes read-only, as this write
        // would fail too afterwards.
        QVERIFY(SafeFileWriter::write(target, "earlier"));
        if (!disk.makeReadOnly())
            VIMSEL_MISSING_PREREQUISITE("no private mounts: the folder cannot be made read-only");
        rig.dialogs.chosen = target;
        page->exportMarkdown();
        QCOMPARE(readAll(target), QStringLiteral("earlier"));
        // A single warning also shows that the cancelled export added none.
        QCOMPARE(rig.dialogs.warnings.size(), 1);
        // Only the fixed beginning is compared, because the system's reason after the colon can
        // vary.
        QVERIFY2(rig.dialogs.warnings.first().startsWith(QStringLiteral("The meeting could not be exported. | Vimsel "
                                                                        "could not write Weekly sync.md: ")),
                 qPrintable(rig.dialogs.warnings.first()));
    }

    void exportPrompt_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("named");
        // The length is that of the title, and ".md" adds three: 37 + 3 = 40 still fits into the
        // prompt, while 38 + 3 = 41 leaves just "Save".
        QTest::newRow("40 characters") << 37 << true;
        QTest::newRow("41 characters") << 38 << false;
    }

    void exportPrompt()
    {
        QFETCH(int, length);
        QFETCH(bool, named);
        test::PageFixture rig;
        const Meeting meeting = rig.addMeeting(QString(length, QLatin1Char('w')));
        auto page = rig.makePage(meeting.id);
        // No path has been chosen, so the test sees the question without a file being written.
        page->exportMarkdown();
        const QString name = QString(length, QLatin1Char('w')) + QStringLiteral(".md");
        QCOMPARE(rig.dialogs.asked.first().prompt, named ? QStringLiteral("Save ") + name : QStringLiteral("Save"));
    }

    // "Last 5 minutes" sends only the lines that ended in those minutes.
    void catchUp()
    {
        test::PageFixture rig;
        // Counted back from the end of the last line at 660 s, 5 minutes reach to 360 s. The
        // second line ends at 359 and just misses them, while the third ends at 560 and is sent.
        rig.tab.recorder.segments = {{QStringLiteral("Others"), 0, 60, QStringLiteral("Welcome, everyone.")},
                                     {QStringLiteral("You"), 300, 359, QStringLiteral("Early budget line.")},
                                     {QStringLiteral("Others"), 500, 560, QStringLiteral("Can you send the deck?")},
                                     {QStringLiteral("You"), 600, 660, QStringLiteral("Yes, today.")}};
        LiveMeetingModel live(rig.liveServices());
        QVERIFY(live.menuEnabled());
        // The delay of 200 ms keeps the request open while the busy title and hint are checked.
        rig.answer(QStringLiteral("**For you:** Send the deck (12:40)"), 200);
        live.startCatchUp(5, QStringLiteral("Last 5 minutes"));
        QCOMPARE(live.menuTitle(), QStringLiteral("Catching up…"));
        QVERIFY(!live.menuEnabled());
        QCOMPARE(live.hint(), QStringLiteral("Reading the last 5 minutes. Lines keep arriving below."));
        QTRY_VERIFY_WITH_TIMEOUT(!live.working(), 20000);
        // Both parts of the request are joined, so the checks hold whichever of them carries the
        // transcript.
        const QString sent = rig.lastPrompt() + rig.asked().last().json()["system"].toString();
        QVERIFY(sent.contains(QStringLiteral("Can you send the deck?")));
        QVERIFY(sent.contains(QStringLiteral("Yes, today.")));
        QVERIFY(!sent.contains(QStringLiteral("Early budget line.")));
        QVERIFY(!sent.contains(QStringLiteral("Welcome, everyone.")));
        // The reply is kept as raw Markdown, with its bold label and time untouched.
        QCOMPARE(live.catchUp(), QStringLiteral("**For you:** Send the deck (12:40)"));
        QCOMPARE(live.span(), QStringLiteral("Last 5 minutes"));
        QCOMPARE(live.hint(), QStringLiteral("Lines appear as people finish sentences."));

        rig.reply(Reply::json(503, QJsonObject{{"error", "provider_down"}}));
        // A span of -1 sets no limit in minutes. The label is put into the hint with a small first
        // letter, which the next check pins word for word.
        live.startCatchUp(-1, QStringLiteral("Everything so far"));
        QCOMPARE(live.hint(), QStringLiteral("Reading the everything so far. Lines keep arriving below."));
        QTRY_VERIFY_WITH_TIMEOUT(!live.working(), 20000);
        // The failure is shown where the catch-up stands, and the check below makes sure that the
        // earlier text has gone.
        QVERIFY(live.catchUpShown());
        QVERIFY(live.catchUp() != QStringLiteral("**For you:** Send the deck (12:40)"));
        live.hideCatchUp();
        QVERIFY(!live.catchUpShown());
    }

    // New lines scroll the transcript; while paused nothing scrolls.
    void liveLines()
    {
        test::PageFixture rig;
        LiveMeetingModel live(rig.liveServices());
        QVERIFY(!live.menuEnabled());
        QSignalSpy scrolls(&live, &LiveMeetingModel::linesAdded);
        rig.tab.recorder.segments.append({QStringLiteral("You"), 0, 2, QStringLiteral("Hi.")});
        // The segments are a plain list in the fixture's recorder, so the test sends the change
        // signal by hand after adding to it.
        Q_EMIT rig.tab.recorder.liveSegmentsChanged();
        QCOMPARE(scrolls.size(), 1);
        // The same signal without a new line must not scroll, so the number of lines decides and
        // not the signal.
        Q_EMIT rig.tab.recorder.liveSegmentsChanged();
        QCOMPARE(scrolls.size(), 1);
        // The second argument pauses the recording.
        rig.tab.recorder.setRecording(true, true);
        rig.tab.recorder.segments.append({QStringLiteral("Others"), 3, 4, QStringLiteral("Hello.")});
        Q_EMIT rig.tab.recorder.liveSegmentsChanged();
        QCOMPARE(scrolls.size(), 1);
        // Pausing holds back the scrolling but not the lines: the second one is listed all the
        // same.
        QCOMPARE(live.segments().size(), 2);

        test::PageFixture signedOut(false);
        QVERIFY(!LiveMeetingModel(signedOut.liveServices()).canUseAI());
    }
};

// QTEST_MAIN would create the application first and leave no room for the mounts before it.
int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread sees the same mounts.
    test::SmallDisk::enterPrivateMounts();
    // Fixes the locale, so dates and numbers in the compared texts do not depend on the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QGuiApplication app(argc, argv);
    TestPage test;
    // The result is the number of failed tests, so the process ends with 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_page.moc"
