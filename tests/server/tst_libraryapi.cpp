// The library page's API on the real server: items, edits, media, notes,
// questions, imports, storage, handlers and the extension's side of the
// bridge, each over a socket as a browser sends it.

#include "FileModes.h"
#include "ServerRig.h"

#include "kit/CopyOf.h"
#include "server/FileClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

namespace {

// Gives the id as bytes, so it can be joined to the QByteArray paths of requests. Where a test
// compares with a JSON field it uses json::uuidText itself, because those values are strings.
QByteArray idText(const QUuid& id)
{
    return json::uuidText(id).toLatin1();
}

// Turns a ready object into a finished task, so a handler that has to return a task can stay an
// ordinary lambda. The argument is taken by value and therefore lives in the coroutine's own
// frame, not in the caller's temporary.
QCoro::Task<QJsonObject> answered(QJsonObject answer)
{
    co_return copyOf(answer);
}

// Awaits the task and puts its result where the test can poll it with has_value() while the event
// loop runs. QCoro starts a task at once and lets it run on when the returned task is dropped, so
// callers need not hold it. The shared pointer is taken by value to keep the optional alive even
// if the test function ends before the result comes.
QCoro::Task<> keep(QCoro::Task<BrowserBridge::Result> task, std::shared_ptr<std::optional<BrowserBridge::Result>> out)
{
    *out = co_await task;
}

// Makes a real, playable video of ffmpeg's test pattern: at 25 frames a second, 8 seconds are 200
// frames. Gives false when ffmpeg exits with an error or is not done within a minute, so callers
// must check the result before they use the file.
bool makeClip(const QString& path, int seconds)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", QStringLiteral("testsrc=size=320x240:rate=25:duration=%1").arg(seconds),
                            "-c:v", "mpeg4", "-q:v", "5", path});
    // The spy is made after start(), which loses nothing: finished is delivered by the event loop,
    // and that runs again only inside wait(). If ffmpeg cannot be started at all, finished does
    // not come and the wait runs out, which also gives false.
    return QSignalSpy(&ffmpeg, &QProcess::finished).wait(60000) && ffmpeg.exitCode() == 0;
}

// Work the server hands to other threads, held until the test runs it.
struct HeldWork {
    // The function returned here holds a pointer to this object, so a HeldWork has to outlive the
    // server it is given to. The tests declare it before their ServerRig, which makes it the later
    // of the two to be destroyed.
    std::function<void(std::function<void()>)> runner()
    {
        return [this](std::function<void()> work) {
            const std::lock_guard lock(mutex);
            pieces.push_back(std::move(work));
            ++count;
        };
    }
    // How many pieces were handed over so far.
    int handed()
    {
        // Counts what was handed over in total, not what is still held: take() does not lower it.
        // A test that has had one piece therefore waits for 2 to see the next one arrive.
        const std::lock_guard lock(mutex);
        return count;
    }
    // Moves the pieces out under the lock and leaves an empty list behind. The caller runs them
    // after the lock is released, so a piece that hands over more work while it runs does not wait
    // on a mutex its own caller holds.
    std::vector<std::function<void()>> take()
    {
        const std::lock_guard lock(mutex);
        return std::exchange(pieces, {});
    }
    // Returns only once the work has run to its end, because of the join. What the work posts back
    // to the test's thread is still waiting then, and is handled when the event loop next runs.
    static void runOnAnotherThread(const std::function<void()>& work)
    {
        std::thread apart(work);
        apart.join();
    }

    // Guards both fields below, since the runner may be called from a thread other than the one
    // that asks for the count or takes the pieces.
    std::mutex mutex;
    std::vector<std::function<void()>> pieces;
    int count = 0;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot of the same name without it. The server tests each build a ServerRig of their own,
// so no store or server state passes from one to the next; the home folder is the one thing they
// share.
class TestLibraryApi : public QObject {
    Q_OBJECT

    // A home of the test's own: the default recordings folder is made
    // there, and the migration is shown folders of it.
    QTemporaryDir m_home;

private Q_SLOTS:
    // Qt Test calls this once before the other slots, so the environment is changed before the
    // first rig is built. Set later, folders looked up through HOME or XDG_CONFIG_HOME could
    // already have been taken from the real user's home.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(".config").toUtf8());
    }

    // Three records make two items: the recording names its meeting by meetingID and is listed
    // together with it, and the stand-up, which has no recording, is the second.
    void itemsAndDetails()
    {
        ServerRig rig;
        const Meeting call = rig.addMeeting("Budget call", {{"app", "Meet"}});
        const Recording video = rig.addRecording("call.mp4", "x", {{"meetingID", json::uuidText(call.id)}, {"kind", "meeting"}});
        const Meeting alone = rig.addMeeting("Stand-up", {{"segments", QJsonArray()}});

        const QJsonArray items = rig.get("/api/items").json()["items"].toArray();
        QCOMPARE(items.size(), 2);
        // The query decodes to " BUDGET", so a hit here shows that space around the words and the
        // case of the letters do not matter to a search.
        QCOMPARE(rig.get("/api/items?q=%20BUDGET").json()["items"].toArray().size(), 1);
        QCOMPARE(rig.get("/api/items/").json()["items"].toArray().size(), 2);

        // The id is sent in lower case to show that its case does not matter in a path. The answer
        // still carries the id in the form json::uuidText writes.
        const Answer detail = rig.get("/api/items/" + idText(video.id).toLower());
        QCOMPARE(detail.status, 200);
        QCOMPARE(detail.headers.value("cache-control"), QByteArray("no-store"));
        QCOMPARE(detail.json()["id"].toString(), json::uuidText(video.id));
        // The app name was given to the meeting alone, while the id asked for is the recording's,
        // so the detail has to draw on both records.
        QCOMPARE(detail.json()["app"].toString(), QStringLiteral("Meet"));
        QCOMPARE(detail.json()["aiAvailable"].toBool(), false);
        QCOMPARE(detail.json()["aiEngine"].toString(), QStringLiteral("Not signed in to Vimsel"));
        QVERIFY(!rig.get("/api/items/" + idText(alone.id)).json().contains("thumbnail"));
        // Text that is no id is refused with 400 before anything is looked up; a well-formed id
        // that belongs to no item gives 404 two lines on.
        QCOMPARE(rig.get("/api/items/nope").json(), QJsonObject({{"error", "bad id"}}));
        QCOMPARE(rig.get("/api/items/nope").status, 400);
        QCOMPARE(rig.get("/api/items/" + idText(QUuid::createUuid())).status, 404);
    }

    // A change lists at once while its search texts are still being made
    // on another thread; a search waits for them, then finds the change.
    void searchesWaitForTheirTexts()
    {
        HeldWork held;
        // Every piece of work the server wants done on another thread now lands in `held` and
        // stays there until the test runs it, so the moment the texts are ready is the test's to
        // choose.
        ServerRig rig([&held](LocalLibraryServer::Config& config) { config.runApart = held.runner(); });
        const Meeting call = rig.addMeeting("Planning");
        const QJsonArray listed = rig.get("/api/items").json()["items"].toArray();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].toObject()["id"].toString(), json::uuidText(call.id));

        // A RawClient sends without waiting for the answer, which lets the test go on while the
        // search is pending. The words asked for are not in the title "Planning", so the hit has
        // to come from the meeting's other text.
        RawClient search(rig.port);
        search.write(request("GET", "/api/items?q=budget%20TALK", rig.port));
        // A whole request made after the search is answered first, so a waiting search does not
        // hold up the server. That round trip also gives an early answer time to arrive, which the
        // next line would then find.
        QCOMPARE(rig.get("/api/items").json()["items"].toArray().size(), 1);
        QVERIFY(search.socket().readAll().isEmpty());
        // Waits for the hand-over before taking the pieces. Taking them too early would give an
        // empty list, nothing would run, and the search would stay unanswered.
        QTRY_COMPARE_WITH_TIMEOUT(held.handed(), 1, 10000);
        for (const std::function<void()>& piece : held.take())
            HeldWork::runOnAnotherThread(piece);
        const Answer found = search.finish();
        QCOMPARE(found.status, 200);
        const QJsonArray items = found.json()["items"].toArray();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].toObject()["id"].toString(), json::uuidText(call.id));
    }

    // The store changes while the texts of the catalog before are being
    // made: the list shows the change at once, and a waiting search answers
    // only when the changed item's text is in, not when the older texts
    // come back, and finds the change.
    void aChangeWhileTextsAreMade()
    {
        HeldWork held;
        ServerRig rig([&held](LocalLibraryServer::Config& config) { config.runApart = held.runner(); });
        Meeting call = rig.addMeeting("Planning");
        // The making of the older texts has to be under way before the title changes. Without this
        // wait both changes could end up in one piece of work, and the case under test would not
        // arise.
        QTRY_COMPARE_WITH_TIMEOUT(held.handed(), 1, 10000);
        RawClient search(rig.port);
        // When this is sent, "review" is not yet in the title; it gets there with the update two
        // lines below. An answer from the older texts would thus miss the meeting.
        search.write(request("GET", "/api/items?q=REVIEW", rig.port));
        call.title = QStringLiteral("Planning review");
        rig.store->updateMeeting(call);
        // Sends a new request each time it is called, so QTRY_COMPARE sees the list afresh on each
        // try. It needs a list with at least one item, which the meeting added above provides.
        const auto firstTitle = [&] {
            return rig.get("/api/items").json()["items"].toArray().first().toObject()["title"].toString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(firstTitle(), QStringLiteral("Planning review"), 10000);
        // The first piece is still held and has not run, so a count of 2 means that the change led
        // to a second piece while the first was outstanding.
        QTRY_COMPARE_WITH_TIMEOUT(held.handed(), 2, 10000);

        // Pieces come out in the order they were handed over: work[0] makes the texts from before
        // the change, work[1] those with the new title. Running them one by one lets the test look
        // at the state between the two.
        const std::vector<std::function<void()>> work = held.take();
        HeldWork::runOnAnotherThread(work[0]);
        // Answered after the older texts were taken back.
        QCOMPARE(rig.get("/api/items").status, 200);
        // The older texts are in by now, but they do not hold the changed title, so the search
        // must still have sent no byte.
        QVERIFY(search.socket().readAll().isEmpty());
        HeldWork::runOnAnotherThread(work[1]);
        const Answer found = search.finish();
        QCOMPARE(found.status, 200);
        const QJsonArray items = found.json()["items"].toArray();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].toObject()["title"].toString(), QStringLiteral("Planning review"));
    }

    // Covers which titles are accepted, how they are trimmed and whose title changes. An item made
    // of a recording and a meeting has two titles in the store; the id in the path decides which
    // of them is written.
    void renaming()
    {
        ServerRig rig;
        const Meeting call = rig.addMeeting("Call");
        const Recording video = rig.addRecording("v.mp4", "x", {{"meetingID", json::uuidText(call.id)}});
        const QByteArray path = "/api/items/" + idText(video.id);
        // The literal is raw, so the \t reaches the server as a JSON escape and becomes a tab
        // there. Spaces and tabs alone leave nothing after trimming, and an empty title is
        // refused.
        QCOMPARE(rig.call("PATCH", path, R"({"title":"  \t "})").status, 400);
        QCOMPARE(rig.call("PATCH", path, R"({"title":5})").json(), QJsonObject({{"error", "bad request"}}));
        QCOMPARE(rig.call("PATCH", "/api/items/x", R"({"title":"a"})").status, 400);
        QCOMPARE(rig.call("PATCH", "/api/items/" + idText(QUuid::createUuid()), R"({"title":"a"})").status, 404);
        // Leading spaces and the trailing tab go, and "New name" is what is both answered and
        // stored.
        const Answer renamed = rig.call("PATCH", path, R"({"title":"  New name\t"})");
        QCOMPARE(renamed.json()["title"].toString(), QStringLiteral("New name"));
        QCOMPARE(rig.store->recording(video.id)->title, QStringLiteral("New name"));
        // The recording was renamed through its own id, so the title of the meeting it belongs to
        // must be as before.
        QCOMPARE(rig.store->meetings().first().title, QStringLiteral("Call"));
        QCOMPARE(rig.call("PATCH", "/api/items/" + idText(call.id), R"({"title":"Call two"})").json()["title"].toString(),
                 QStringLiteral("Call two"));
        QCOMPARE(rig.store->meetings().first().title, QStringLiteral("Call two"));
        // No origin and no "x-vimsel": refused, nothing changes.
        QCOMPARE(rig.call("PATCH", path, R"({"title":"Other"})", {}).status, 403);
        // Looks at the store as well as the status: a refusal that came after the write would pass
        // the check above and fail here.
        QCOMPARE(rig.store->recording(video.id)->title, QStringLiteral("New name"));
    }

    // A change is answered once the file holds it (a kill right after the
    // answer keeps it), and as failed when the disk refused it.
    void changesAreAnsweredOnceWritten()
    {
        ServerRig rig;
        const Meeting call = rig.addMeeting("Call");
        const Recording video = rig.addRecording("v.mp4", "x");
        const Recording other = rig.addRecording("w.mp4", "y");
        // Gets the records added above onto the disk first. Whatever differs in the files
        // afterwards was then written by the requests and not by a late write of the setup.
        rig.store->flush();
        // Reads the file itself and not the store's memory, keyed by id so that the order of the
        // records does not matter. The checks below call it straight after an answer with no flush
        // between, since a flush would hide an answer given before the write.
        const auto stored = [&rig](const char* file) {
            QMap<QString, QJsonObject> byID;
            for (const QJsonValue& item : rig.storeFixture.readJson(file).array())
                byID.insert(item["id"].toString(), item.toObject());
            return byID;
        };
        QCOMPARE(rig.call("PATCH", "/api/items/" + idText(video.id), R"({"title":"Kept"})").status, 200);
        QCOMPARE(stored("recordings.json").value(json::uuidText(video.id))["title"].toString(), QStringLiteral("Kept"));
        QCOMPARE(rig.call("PATCH", "/api/items/" + idText(call.id), R"({"title":"Call two"})").status, 200);
        QCOMPARE(stored("meetings.json").value(json::uuidText(call.id))["title"].toString(), QStringLiteral("Call two"));
        QCOMPARE(rig.call("DELETE", "/api/items/" + idText(video.id) + "/video").status, 200);
        QVERIFY(stored("recordings.json").value(json::uuidText(video.id))["videoRemoved"].toBool());
        QCOMPARE(rig.call("DELETE", "/api/items/" + idText(other.id)).status, 200);
        // Removing the video keeps its record, marked as removed, while deleting the item takes
        // the record away. So the first recording's id is the single key left.
        QCOMPARE(stored("recordings.json").keys(), QStringList{json::uuidText(video.id)});

        // A folder where recordings.json belongs: the write fails, and so
        // does the answer.
        QVERIFY(QFile::remove(rig.storeFixture.file("recordings.json")));
        // The file had to be removed first, since a folder cannot be made where a file has the
        // name. With the folder in place the store cannot put its file there, whatever rights the
        // user running the test has.
        QVERIFY(QDir().mkpath(rig.storeFixture.file("recordings.json")));
        const Answer refused = rig.call("PATCH", "/api/items/" + idText(video.id), R"({"title":"Lost"})");
        QCOMPARE(refused.status, 500);
        QCOMPARE(refused.json()["error"].toString(),
                 QStringLiteral("Couldn't save the change. Check that the disk has room."));
    }

    // Two recordings share one meeting. Deleting the first must leave the meeting, because the
    // second still belongs to it; deleting the second takes the meeting along, and a backup is
    // made for that.
    void deleting()
    {
        ServerRig rig;
        const Meeting shared = rig.addMeeting("Shared");
        const Recording a = rig.addRecording("a.mp4", "a", {{"meetingID", json::uuidText(shared.id)}});
        const Recording b = rig.addRecording("b.mp4", "b", {{"meetingID", json::uuidText(shared.id)}});
        QCOMPARE(rig.call("DELETE", "/api/items/" + idText(a.id)).json(), QJsonObject({{"ok", true}}));
        rig.store->flush();
        QCOMPARE(rig.store->meetings().size(), 1);
        // The names of the backups are joined into one string so that part of a name is enough for
        // a match, whatever else the name holds.
        QVERIFY(!rig.storeFixture.backups().join(' ').contains("before-delete-meeting-and-video"));

        QCOMPARE(rig.call("DELETE", "/api/items/" + idText(b.id)).json(), QJsonObject({{"ok", true}}));
        rig.store->flush();
        QVERIFY(rig.store->recordings().isEmpty());
        QVERIFY(rig.store->meetings().isEmpty());
        QVERIFY(rig.storeFixture.backups().join(' ').contains("before-delete-meeting-and-video"));
        // Deleting an item that is not there counts as done, so a repeated delete does not turn
        // into an error. An id that cannot be read is still refused.
        QCOMPARE(rig.call("DELETE", "/api/items/" + idText(QUuid::createUuid())).json(), QJsonObject({{"ok", true}}));
        QCOMPARE(rig.call("DELETE", "/api/items/x").status, 400);
    }

    // Follows one recording through copy, reveal and thumbnail, then removes its video and checks
    // the same actions again: what needs the file is refused, and what needs just the record or
    // the picture goes on working.
    void videoActions()
    {
        ServerRig rig;
        const Recording video = rig.addRecording("v.mp4", QByteArray(1000, 'v'));
        const QByteArray id = idText(video.id);
        // The video is a thousand letters and holds no frame to make a picture from, so the test
        // puts the picture itself where the server looks for it.
        QFile thumb(Recording::thumbnailPath(rig.store->directory(), video.id));
        QVERIFY(thumb.open(QIODevice::WriteOnly));
        thumb.write("\xff\xd8jpeg");
        thumb.close();

        QCOMPARE(rig.call("POST", "/api/items/" + id + "/copy-video").json(), QJsonObject({{"ok", true}}));
        QCOMPARE(rig.copied, QStringList({QDir(rig.storeFixture.folder.file("videos")).filePath("v.mp4")}));
        QCOMPARE(rig.call("POST", "/api/items/" + id + "/reveal").json(), QJsonObject({{"ok", true}}));
        // An entry reads "folder > file" when a file is to be selected in its folder, and is the
        // folder alone when there is none to select, as after the removal below.
        QCOMPARE(rig.files.shown, QStringList({rig.storeFixture.folder.file("videos") + " > "
                                                 + QDir(rig.storeFixture.folder.file("videos")).filePath("v.mp4")}));

        const Answer picture = rig.get("/thumb/" + id);
        QCOMPARE(picture.status, 200);
        QCOMPARE(picture.headers.value("content-type"), QByteArray("image/jpeg"));
        QCOMPARE(picture.headers.value("cache-control"), QByteArray("max-age=300"));
        QCOMPARE(picture.body, QByteArray("\xff\xd8jpeg"));

        const Answer removed = rig.call("DELETE", "/api/items/" + id + "/video");
        // An item without a video may lack the field or hold an empty one; toString() gives an
        // empty string for both, so either passes.
        QCOMPARE(removed.json()["video"].toString(), QString());
        QCOMPARE(removed.json()["thumbnail"].toString(), "/thumb/" + json::uuidText(video.id));
        QCOMPARE(rig.call("POST", "/api/items/" + id + "/copy-video").json(), QJsonObject({{"error", "Only videos can be copied."}}));
        QCOMPARE(rig.get("/media/" + id).status, 404);
        QCOMPARE(rig.get("/thumb/" + id).status, 200);
        QCOMPARE(rig.call("DELETE", "/api/items/" + idText(QUuid::createUuid()) + "/video").status, 404);
        // Drops the entry of the first reveal, so the comparison below sees just what the second
        // one showed.
        rig.files.shown.clear();
        QCOMPARE(rig.call("POST", "/api/items/" + id + "/reveal").status, 200);
        QCOMPARE(rig.files.shown, QStringList({rig.storeFixture.folder.file("videos")}));
        QCOMPARE(rig.get("/thumb/" + idText(QUuid::createUuid())).status, 404);
    }

    void media()
    {
        ServerRig rig;
        QByteArray bytes(1000, '\0');
        // The pattern repeats every 251 bytes, so a slice read from a wrong offset differs from
        // the right one. Byte 900 holds 900 - 3 * 251 = 147, for example, while byte 0 holds 0.
        for (int i = 0; i < 1000; ++i)
            bytes[i] = char(i % 251);
        const QByteArray id = idText(rig.addRecording("small.mp4", bytes).id);
        const Answer whole = rig.get("/media/" + id);
        QCOMPARE(whole.status, 200);
        QCOMPARE(whole.body, bytes);
        QCOMPARE(whole.headers.value("accept-ranges"), QByteArray("bytes"));
        QVERIFY(!whole.headers.contains("content-range"));
        QCOMPARE(whole.headers.value("content-type"), QByteArray("video/mp4"));

        // A range without a start counts from the end: the last 100 of 1000 bytes begin at 1000 -
        // 100 = 900 and end at 999.
        const Answer tail = rig.get("/media/" + id, {"Range: bytes=-100"});
        QCOMPARE(tail.status, 206);
        QCOMPARE(tail.headers.value("content-range"), QByteArray("bytes 900-999/1000"));
        QCOMPARE(tail.body, bytes.right(100));
        const Answer past = rig.get("/media/" + id, {"Range: bytes=1000-"});
        QCOMPARE(past.status, 416);
        QCOMPARE(past.headers.value("content-range"), QByteArray("bytes */1000"));
        QCOMPARE(past.body, QByteArray());
        // Twenty nines are more than 64 bits can hold. Such a number has to count as past the end
        // and must not wrap round to an offset inside the file.
        const Answer farPast = rig.get("/media/" + id, {"Range: bytes=99999999999999999999-"});
        QCOMPARE(farPast.status, 416);
        QCOMPARE(farPast.headers.value("content-range"), QByteArray("bytes */1000"));

        QCOMPARE(rig.get("/media/" + idText(rig.addRecording("a.webm", "w").id)).headers.value("content-type"),
                 QByteArray("video/webm"));
        // The ending is compared with its case: "WEBM" in capitals is not taken for WebM and gets
        // the type used for other files.
        QCOMPARE(rig.get("/media/" + idText(rig.addRecording("b.WEBM", "w").id)).headers.value("content-type"),
                 QByteArray("video/mp4"));
        // An empty file has no first byte to send, so even a request without a range is answered
        // with the size alone, here 0.
        QCOMPARE(rig.get("/media/" + idText(rig.addRecording("empty.mp4", "").id)).headers.value("content-range"),
                 QByteArray("bytes */0"));
        // Adds the record without writing a file, so the lookup succeeds and the opening fails.
        // That is told apart from an id that leads to no record, which the next check gets as "not
        // found".
        const Recording gone = rig.addRecordingAt(rig.storeFixture.folder.file("videos"), "gone.mp4");
        QCOMPARE(rig.get("/media/" + idText(gone.id)).json(), QJsonObject({{"error", "file missing"}}));
        QCOMPARE(rig.get("/media/not-an-id").json(), QJsonObject({{"error", "not found"}}));

        const QString large = rig.storeFixture.folder.file("videos/large.mp4");
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Gives the file its length of 100 * 1024 * 1024 bytes without the test having to write
        // them; the bytes read back as zeros.
        QVERIFY(file.resize(104857600));
        file.close();
        const QByteArray largeID = idText(rig.addRecordingAt(rig.storeFixture.folder.file("videos"), "large.mp4").id);
        const Answer first = rig.get("/media/" + largeID);
        // No range was asked for, yet the answer is partial: one answer carries at most 8 MiB,
        // which is 8388608 bytes, numbered 0 to 8388607. The total after the slash tells the
        // client that more follows.
        QCOMPARE(first.status, 206);
        QCOMPARE(first.headers.value("content-range"), QByteArray("bytes 0-8388607/104857600"));
        QCOMPARE(first.body.size(), 8388608);
        const Answer cut = rig.get("/media/" + largeID, {"Range: bytes=1000-99999999"});
        // The limit counts from the start that was asked for: 1000 + 8388608 - 1 = 8389607,
        // although the request went up to 99999999.
        QCOMPARE(cut.headers.value("content-range"), QByteArray("bytes 1000-8389607/104857600"));
        QCOMPARE(cut.body.size(), 8388608);
    }

    // A tampered record cannot reach past its folder: not by its name,
    // nor through a link; copying and showing it stay inside too.
    void recordsThatPointOutside_data()
    {
        QTest::addColumn<QString>("fileName");
        // A name that is no single name reaches no file at all; a link is
        // not a file of the folder.
        QTest::addColumn<QString>("error");
        QTest::newRow("up and out") << "../../../../../../../../etc/passwd" << "not found";
        QTest::newRow("absolute") << "/etc/passwd" << "not found";
        QTest::newRow("a link to another file") << "link.mp4" << "file missing";
        QTest::newRow("through a linked folder") << "up/outside.mp4" << "not found";
    }

    void recordsThatPointOutside()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, error);
        ServerRig rig;
        const QString folder = rig.storeFixture.folder.file("videos");
        QDir().mkpath(folder);
        QFile outside(rig.storeFixture.folder.file("outside.mp4"));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write("not a recording");
        outside.close();
        // Both links lead to a file that exists: "link.mp4" straight to it, and "up" to the folder
        // that holds it. A 404 below therefore comes from the refusal to follow them and not from
        // a file that is missing.
        QVERIFY(QFile::link(outside.fileName(), folder + "/link.mp4"));
        QVERIFY(QFile::link(rig.storeFixture.folder.path(), folder + "/up"));
        const QByteArray id = idText(rig.addRecordingAt(folder, fileName).id);

        const Answer media = rig.get("/media/" + id);
        QCOMPARE(media.status, 404);
        QCOMPARE(media.json(), QJsonObject({{"error", error}}));
        QCOMPARE(rig.call("POST", "/api/items/" + id + "/copy-video").json(),
                 QJsonObject({{"error", "Only videos can be copied."}}));
        QVERIFY(rig.copied.isEmpty());
        QCOMPARE(rig.call("POST", "/api/items/" + id + "/reveal").status, 200);
        // The folder is the library's own and may be opened, but no file in it is selected, since
        // the name in the record leads to none that counts.
        QCOMPARE(rig.files.shown, QStringList({folder}));
    }

    // A tampered recordings.json names a folder the app never chose: the
    // record stays listed, but nothing of it is served, copied or shown.
    // "<data>" is the fixture's folder, which holds "videos", the
    // recordings folder. The app has kept its past folders already (none).
    void tamperedFoldersReachNothing_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("a system folder") << "/etc" << "passwd";
        QTest::newRow("relative") << "../../../../../etc" << "passwd";
        QTest::newRow("a folder beside the library") << "<data>/elsewhere" << "secret.mp4";
        QTest::newRow("out of the library by ..") << "<data>/videos/../elsewhere" << "secret.mp4";
        // Lying below the recordings folder is not enough. The folder has to be one the library
        // knows, so a check by leading path would wrongly let this row through.
        QTest::newRow("inside the library") << "<data>/videos/inner" << "secret.mp4";
        QTest::newRow("relative to the library") << "videos" << "secret.mp4";
        QTest::newRow("empty") << "" << "secret.mp4";
        QTest::newRow("a line feed after it") << "<data>/videos\n" << "secret.mp4";
    }

    void tamperedFoldersReachNothing()
    {
        QFETCH(QString, folder);
        QFETCH(QString, fileName);
        const QUuid id = QUuid::createUuid();
        // The second argument runs on the fixture before the store reads it, and the bytes it
        // returns become the stored recordings. Adding the record through the store later would
        // leave out the load, which is where such a record comes from.
        ServerRig rig({}, [&](StoreFixture& fixture) {
            // An empty list is still a stored list. With the key present the load does not look at
            // the records' folders to take them over, so the folder under test cannot become a
            // past folder that way.
            fixture.preferences.setValue(Recording::pastFoldersKey, QStringList());
            // replace() changes the string it is called on, so it works on a copy and leaves the
            // row's own value alone.
            const QString stored = QString(folder).replace("<data>", fixture.folder.path());
            // Puts a real file in each of the places the rows name under the data folder, so that
            // a refusal cannot be mistaken for a missing file.
            for (const QString& inside : {QStringLiteral("elsewhere"), QStringLiteral("videos/inner"),
                                          QStringLiteral("videos")})
                fixture.folder.writeFile(inside + "/secret.mp4", "not a recording of the library");
            const QJsonArray records{QJsonObject{{"id", json::uuidText(id)},
                                                 {"kind", "screen"},
                                                 {"title", "Tampered"},
                                                 {"date", 700000000.0},
                                                 {"duration", 10.0},
                                                 {"fileName", fileName},
                                                 {"folderPath", stored}}};
            return QJsonDocument(records).toJson();
        });
        QCOMPARE(rig.store->recordings().size(), 1);
        // The picture is there under the record's id, so the 404 for it below is due to the
        // record's folder.
        QFile thumb(Recording::thumbnailPath(rig.store->directory(), id));
        QVERIFY(thumb.open(QIODevice::WriteOnly));
        thumb.write("\xff\xd8jpeg");
        thumb.close();
        const QByteArray item = idText(id);

        QCOMPARE(rig.get("/api/items").json()["items"].toArray().size(), 1);
        const Answer media = rig.get("/media/" + item);
        QCOMPARE(media.status, 404);
        QCOMPARE(media.json(), QJsonObject({{"error", "not found"}}));
        QCOMPARE(rig.get("/media/" + item, {"Range: bytes=0-"}).status, 404);
        QCOMPARE(rig.get("/thumb/" + item).status, 404);
        const Answer copy = rig.call("POST", "/api/items/" + item + "/copy-video");
        QCOMPARE(copy.status, 400);
        QCOMPARE(copy.json(), QJsonObject({{"error", "Only videos can be copied."}}));
        QVERIFY(rig.copied.isEmpty());
        // Unlike a bad file name in a known folder, where the folder is still shown, here the
        // folder itself is unknown and there is nothing left to show.
        QCOMPARE(rig.call("POST", "/api/items/" + item + "/reveal").status, 404);
        QVERIFY(rig.files.shown.isEmpty());
        // Kept as it was stored, and its file where it was.
        QCOMPARE(rig.call("DELETE", "/api/items/" + item + "/video").status, 200);
        QCOMPARE(rig.store->recordings().size(), 1);
        // The request was answered with 200, so the status says nothing about what happened. The
        // record must not be marked as removed, and nothing may have been asked of the trash.
        QVERIFY(!rig.store->recordings().constFirst().isVideoRemoved());
        QVERIFY(rig.storeFixture.trash.requested.isEmpty());
    }

    // "thumbnails" replaced by a link: a page's <img> changes nothing where
    // it points and reads nothing from there.
    void aLinkedThumbnailsFolderIsLeftAlone()
    {
        ServerRig rig;
        const Recording video = rig.addRecording("v.mp4", "v");
        QTemporaryDir elsewhere;
        // QTemporaryDir makes folders that are open to their owner alone. The mode is widened
        // first so that a change made through the link, such as narrowing it back to 0700, shows
        // in the check below.
        QVERIFY(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0755) == 0);
        // The picture bears exactly the name the server would look for, so following the link
        // would find it and answer 200.
        QFile planted(QDir(elsewhere.path()).filePath(json::uuidText(video.id) + ".jpg"));
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write("\xff\xd8planted");
        planted.close();
        const QString thumbnails = QDir(rig.store->directory()).filePath("thumbnails");
        // The link can take the name only once the real folder is gone.
        QDir(thumbnails).removeRecursively();
        QVERIFY(QFile::link(elsewhere.path(), thumbnails));

        QCOMPARE(rig.get("/thumb/" + idText(video.id)).status, 404);
        QCOMPARE(test::fileMode(elsewhere.path()), 0755);
        QCOMPARE(rig.get("/media/" + idText(video.id)).body, QByteArray("v"));
    }

    // A record pinned to a folder the recordings were moved away from is
    // still the library's.
    void pastRecordingsFoldersStayServed()
    {
        ServerRig rig;
        rig.storeFixture.folder.writeFile("old/kept.mp4", "kept");
        const QString old = rig.storeFixture.folder.file("old");
        const Recording kept = rig.addRecordingAt(old, "kept.mp4");
        // Refused until the folder is remembered and served right after, by the same running
        // server. The list of past folders must therefore be looked up anew and not kept from the
        // start.
        QCOMPARE(rig.get("/media/" + idText(kept.id)).status, 404);
        // The folder is remembered with a slash at its end while the record holds it without one;
        // the two must still count as the same folder.
        Recording::rememberPastFolder(rig.storeFixture.preferences, old + "/");
        const Answer media = rig.get("/media/" + idText(kept.id));
        QCOMPARE(media.status, 200);
        QCOMPARE(media.body, QByteArray("kept"));
        QCOMPARE(rig.call("POST", "/api/items/" + idText(kept.id) + "/copy-video").json(), QJsonObject({{"ok", true}}));
        QCOMPARE(rig.copied, QStringList({QDir(old).filePath("kept.mp4")}));
    }

    // Records pinned to a folder by a move of the recordings folder made
    // before the past folders were kept: at the first load, their folders
    // become past folders only when the app marked them as its own.
    // `layout` makes files ("<data>/a/b.mp4"), folders ("<data>/a/"), links
    // ("<data>/a -> <data>/b"), the app's mark ("mark <data>/a"), gives a
    // path to another user ("nobody <data>/a"); "<vartmp>", "<shm>" and
    // "<drive>" are folders of the user's in /var/tmp, /dev/shm and
    // /run/media (a removable drive), "<home>" the test's home, "<outside>"
    // a folder of the user's beside the data folder.
    void foldersPinnedByAnEarlierMove_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<bool>("served");
        // The layout that is accepted as it stands: the file and the app's mark in its folder.
        // Several rows below reuse it and change one thing, so that one thing is what they are
        // refused for.
        const QStringList moved{"<data>/moved/kept.mp4", "mark <data>/moved"};
        const QString mark = QString::fromLatin1(Recording::folderMarkName);
        QTest::newRow("a folder the app marked") << "<data>/moved" << "kept.mp4" << moved << true;
        QTest::newRow("a folder of the user's, unmarked") << "<data>/moved" << "kept.mp4"
                                                          << QStringList{"<data>/moved/kept.mp4"} << false;
        QTest::newRow("~/.ssh") << "<home>/.ssh" << "id_rsa" << QStringList{"<home>/.ssh/id_rsa"} << false;
        QTest::newRow("~/Pictures") << "<home>/Pictures" << "holiday.jpg" << QStringList{"<home>/Pictures/holiday.jpg"}
                                    << false;
        QTest::newRow("a folder outside") << "<outside>" << "victim.txt" << QStringList{"<outside>/victim.txt"}
                                          << false;
        // A layout entry that is just a path makes a file holding "kept". The mark then has the
        // right name and the wrong text, which must not count.
        QTest::newRow("a mark with other text") << "<data>/moved" << "kept.mp4"
                                                << QStringList{"<data>/moved/kept.mp4", "<data>/moved/" + mark} << false;
        // The link leads to a genuine mark in another folder, so reading through it would find the
        // right text. The mark has to be a file of the folder itself.
        QTest::newRow("a mark that is a link") << "<data>/moved" << "kept.mp4"
                                               << QStringList{"<data>/moved/kept.mp4", "mark <data>/marked",
                                                              "<data>/moved/" + mark + " -> <data>/marked/" + mark}
                                               << false;
        QTest::newRow("a mark that is a folder") << "<data>/moved" << "kept.mp4"
                                                 << QStringList{"<data>/moved/kept.mp4", "<data>/moved/" + mark + "/"}
                                                 << false;
        QTest::newRow("a system folder") << "/etc" << "passwd" << QStringList() << false;
        // Marked just as the accepted folder is, and still refused: for folders in /var and /dev
        // the place decides, whatever mark they bear. The removable drive below shows that being
        // outside the home folder is not the reason.
        QTest::newRow("a folder of /var") << "<vartmp>" << "kept.mp4"
                                          << QStringList{"<vartmp>/kept.mp4", "mark <vartmp>"} << false;
        QTest::newRow("a folder of /dev") << "<shm>" << "kept.mp4" << QStringList{"<shm>/kept.mp4", "mark <shm>"}
                                          << false;
        QTest::newRow("a removable drive the app marked") << "<drive>" << "kept.mp4"
                                                          << QStringList{"<drive>/kept.mp4", "mark <drive>"} << true;
        QTest::newRow("a removable drive, unmarked") << "<drive>" << "kept.mp4" << QStringList{"<drive>/kept.mp4"}
                                                     << false;
        // This row and the two after it reach the marked folder by another spelling of its path.
        // The path as stored has to be absolute and already in its plain form.
        QTest::newRow("relative") << "moved" << "kept.mp4" << moved << false;
        QTest::newRow("not clean") << "<data>/moved/../moved" << "kept.mp4" << moved << false;
        QTest::newRow("a slash after it") << "<data>/moved/" << "kept.mp4" << moved << false;
        QTest::newRow("a linked folder") << "<data>/linked" << "kept.mp4"
                                         << (moved + QStringList{"<data>/linked -> <data>/moved"}) << false;
        QTest::newRow("a link on the way") << "<data>/via/moved" << "kept.mp4"
                                           << (moved + QStringList{"<data>/via -> <data>"}) << false;
        QTest::newRow("a folder of another user") << "<data>/moved" << "kept.mp4"
                                                  << (moved + QStringList{"nobody <data>/moved"}) << false;
        QTest::newRow("the mark of another user") << "<data>/moved" << "kept.mp4"
                                                  << (moved + QStringList{"nobody <data>/moved/" + mark}) << false;
    }

    void foldersPinnedByAnEarlierMove()
    {
        QFETCH(QString, folder);
        QFETCH(QString, fileName);
        QFETCH(QStringList, layout);
        QFETCH(bool, served);
        // Only root can give files away, so these rows are skipped for other users and not
        // reported as failures. The check comes before any folder is made.
        if (layout.join('\n').contains("nobody ") && ::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        QTemporaryDir varTmp("/var/tmp/vimsel-library-XXXXXX");
        QTemporaryDir shm("/dev/shm/vimsel-library-XXXXXX");
        QVERIFY(varTmp.isValid() && shm.isValid());
        // The result is not looked at here: if the folder could not be made, the temporary folder
        // inside it is invalid, and that is checked below for the rows that use it.
        QDir().mkpath(QStringLiteral("/run/media"));
        QTemporaryDir drive("/run/media/vimsel-library-XXXXXX");
        QTemporaryDir outside;
        if (!drive.isValid() && folder == QLatin1String("<drive>"))
            QSKIP("making a folder in /run/media needs root");
        const QUuid id = QUuid::createUuid();
        QString stored;
        // QVERIFY returns from the function it stands in without a value, so it cannot be used in
        // the lambda below, which has to return bytes. The steps gather their success here, and it
        // is checked once the rig is built.
        bool laidOut = true;
        ServerRig rig({}, [&](StoreFixture& fixture) {
            // Takes the path by value, because replace() works in place and the entries of the
            // table must stay as they are. Paths without a placeholder, such as "/etc", come back
            // unchanged.
            const auto place = [&](QString path) {
                return path.replace("<data>", fixture.folder.path())
                    .replace("<vartmp>", varTmp.path())
                    .replace("<shm>", shm.path())
                    .replace("<drive>", drive.path())
                    .replace("<home>", m_home.path())
                    .replace("<outside>", outside.path());
            };
            // Entries are carried out in their order, and some rely on that: "nobody <data>/moved"
            // comes after the entries that make the folder and its mark.
            for (const QString& entry : layout) {
                const QStringList link = entry.split(" -> ");
                if (entry.startsWith("mark ")) {
                    QDir().mkpath(place(entry.mid(5)));
                    laidOut &= Recording::markFolder(place(entry.mid(5)));
                } else if (link.size() == 2) {
                    // An entry reads "link -> target", whereas QFile::link wants the target first,
                    // hence the swapped parts.
                    laidOut &= QFile::link(place(link[1]), place(link[0]));
                } else if (entry.startsWith("nobody ")) {
                    // The seven characters skipped are "nobody " with its space, as the five of
                    // "mark " are above.
                    laidOut &= ::chown(QFile::encodeName(place(entry.mid(7))).constData(), 65534, 65534) == 0;
                } else if (entry.endsWith('/')) {
                    laidOut &= QDir().mkpath(place(entry));
                } else {
                    // What is left is a plain file. Its folder may not exist yet, and open() does
                    // not make one.
                    QDir().mkpath(QFileInfo(place(entry)).path());
                    QFile file(place(entry));
                    laidOut &= file.open(QIODevice::WriteOnly) && file.write("kept") == 4;
                }
            }
            stored = place(folder);
            const QJsonArray records{QJsonObject{{"id", json::uuidText(id)},
                                                 {"kind", "screen"},
                                                 {"title", "Pinned"},
                                                 {"date", 700000000.0},
                                                 {"duration", 10.0},
                                                 {"fileName", fileName},
                                                 {"folderPath", stored}}};
            return QJsonDocument(records).toJson();
        });
        QVERIFY(laidOut);
        QCOMPARE(rig.store->recordings().size(), 1);
        // The key has to be there even for a refused folder, with an empty list. Its presence is
        // what tells a later load that the past folders were already settled.
        QVERIFY(rig.storeFixture.preferences.contains(Recording::pastFoldersKey));
        QCOMPARE(rig.storeFixture.preferences.value(Recording::pastFoldersKey).toStringList(),
                 served ? QStringList{stored} : QStringList());
        const Answer media = rig.get("/media/" + idText(id));
        QCOMPARE(media.status, served ? 200 : 404);
        if (served)
            QCOMPARE(media.body, QByteArray("kept"));
    }

    // Lets a real media client read a real clip over HTTP, as a check on the hand-written range
    // requests in media().
    void ffprobeReadsMediaByRanges()
    {
        ServerRig rig;
        const QString folder = rig.storeFixture.folder.file("videos");
        QDir().mkpath(folder);
        QVERIFY(makeClip(QDir(folder).filePath("clip.mp4"), 8));
        const QByteArray id = idText(rig.addRecordingAt(folder, "clip.mp4").id);
        QProcess probe;
        probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                                QStringLiteral("http://127.0.0.1:%1/media/%2").arg(rig.port).arg(QString::fromLatin1(id))});
        // The wait runs the event loop, which lets a server living in this thread go on answering
        // while ffprobe reads. QProcess::waitForFinished would block the thread and with it those
        // answers.
        QVERIFY(QSignalSpy(&probe, &QProcess::finished).wait(60000));
        QCOMPARE(probe.exitCode(), 0);
        // The length printed is a decimal that may be slightly off the mark, so it is rounded:
        // 8.04 would pass as 8.
        QCOMPARE(qRound(probe.readAllStandardOutput().trimmed().toDouble()), 8);
    }

    void storage()
    {
        ServerRig rig;
        rig.addRecording("a.mp4", QByteArray(300, 'a'));
        // The file of 200 bytes exists, but its record says that the video was removed. It must
        // count in neither figure: 1 video and 300 bytes, not 2 and 500.
        rig.addRecording("b.mp4", QByteArray(200, 'b'), {{"videoRemoved", true}});
        Settings settings = rig.store->settings();
        settings.videoRetentionDays = 30;
        rig.store->setSettings(settings);
        const QJsonObject answer = rig.get("/api/storage").json();
        QCOMPARE(answer["videos"].toInt(), 1);
        QCOMPARE(answer["videoBytes"].toInteger(), 300);
        QVERIFY(answer["freeBytes"].toInteger() > 0);
        QCOMPARE(answer["retentionDays"].toInt(), 30);
    }

    void handlers()
    {
        ServerRig rig;
        // With no handler set the request is still answered, with ok as false, so the caller gets
        // JSON and not an error page.
        QCOMPARE(rig.call("POST", "/api/extension/meet", "").json(), QJsonObject({{"ok", false}}));
        QCOMPARE(rig.call("POST", "/api/tab/start", "").json(), QJsonObject({{"ok", false}}));
        QList<QJsonObject> events;
        rig.server->extensionHandler = [&](const QString& op, const QJsonObject& body) {
            events.append({{"op", op}, {"body", body}});
            return QJsonObject{{"ok", true}, {"recording", false}};
        };
        struct Tab {
            QString op;
            std::optional<QString> id;
            QByteArray body;
            QJsonObject fields;
        };
        QList<Tab> tabs;
        // Not a coroutine itself: it notes its arguments and returns the task made by answered().
        // The references it is given are used up before it returns, so none of them has to live on
        // in a suspended frame.
        rig.server->tabHandler = [&](const QString& op, const std::optional<QString>& id, const QByteArray& body,
                                     const QJsonObject& fields) -> QCoro::Task<QJsonObject> {
            tabs.append({op, id, body, fields});
            return answered({{"ok", true}, {"id", "T1"}});
        };
        // What follows the op in the path is ignored, and a body that is JSON but no object
        // reaches the handler as an empty object, as the check of events[0] shows.
        QCOMPARE(rig.call("POST", "/api/extension/meet/extra", "[1]").json(), QJsonObject({{"ok", true}, {"recording", false}}));
        QCOMPARE(rig.call("POST", "/api/extension/meet", R"({"event":"joined"})").status, 200);
        QCOMPARE(events[0], QJsonObject({{"op", "meet"}, {"body", QJsonObject()}}));
        QCOMPARE(events[1]["body"].toObject(), QJsonObject({{"event", "joined"}}));

        QCOMPARE(rig.call("POST", "/api/tab/start", R"({"mime":"video/webm"})").json()["id"].toString(), QStringLiteral("T1"));
        // The length is given because the last byte is zero, where a conversion from the bare
        // literal would stop. The handler must get all five bytes unchanged.
        QCOMPARE(rig.call("POST", "/api/tab/chunk/T1/more", QByteArray("\x1a\x45\xdf\xa3\x00", 5)).status, 200);
        QCOMPARE(tabs[0].op, QStringLiteral("start"));
        // A path that ends with the op has no id, which is kept apart from an empty one. For the
        // chunk, the part after the op is the id and "more" after it is dropped.
        QCOMPARE(tabs[0].id, std::nullopt);
        QCOMPARE(tabs[0].fields, QJsonObject({{"mime", "video/webm"}}));
        QCOMPARE(tabs[1].op, QStringLiteral("chunk"));
        QCOMPARE(tabs[1].id, std::optional<QString>("T1"));
        QCOMPARE(tabs[1].body, QByteArray("\x1a\x45\xdf\xa3\x00", 5));
        // A chunk is no JSON, so the fields are empty and the handler has to work from the raw
        // body.
        QCOMPARE(tabs[1].fields, QJsonObject());
        QCOMPARE(rig.call("POST", "/api/tab", "").status, 404);
    }

    void thePage()
    {
        ServerRig rig;
        const Answer root = rig.get("/");
        QCOMPARE(root.status, 200);
        QCOMPARE(root.headers.value("content-type"), QByteArray("text/html; charset=utf-8"));
        QCOMPARE(root.headers.value("cache-control"), QByteArray("no-cache"));
        QVERIFY(root.body.startsWith("<!DOCTYPE html>"));
        // A path without a route of its own is answered with the page, even one below /api, so a
        // link to a recording opens the app when it is loaded directly.
        QCOMPARE(rig.get("/watch/" + idText(QUuid::createUuid()) + "?t=5").body, root.body);
        QCOMPARE(rig.get("/api/nothing").body, root.body);

        // A second server whose page cannot be found. The page then gives an error in words, while
        // the API of the same server goes on working.
        ServerRig bare([](LocalLibraryServer::Config& config) { config.webAppPath = QStringLiteral(":/no/such/page.html"); });
        const Answer missing = bare.get("/");
        QCOMPARE(missing.status, 500);
        QCOMPARE(missing.body, QByteArray("The library web app is missing from this build."));
        QCOMPARE(bare.get("/api/status").status, 200);
    }

    void notes()
    {
        ServerRig rig;
        const Recording video = rig.addRecording("v.mp4", "x", {{"summary", "Old notes"}});
        const Meeting call = rig.addMeeting("Call");
        const QByteArray path = "/api/items/" + idText(video.id) + "/summarize";
        QCOMPARE(rig.call("POST", "/api/items/x/summarize").status, 400);
        // Signed out, an unknown item gives 401; once the token is stored, the same kind of
        // request gives 404 below. The sign-in is therefore checked before the item is looked up,
        // but after the id itself was read, as the 400 above shows.
        const Answer refused = rig.call("POST", "/api/items/" + idText(QUuid::createUuid()) + "/summarize");
        QCOMPARE(refused.status, 401);
        QCOMPARE(refused.json()["error"].toString(), LibraryApi::signInSentence());
        QVERIFY(rig.pipeline.calls.isEmpty());

        rig.cloud.storeToken();
        const Answer written = rig.call("POST", path);
        QCOMPARE(written.status, 200);
        QCOMPARE(written.json()["summary"].toString(), QStringLiteral("Fresh notes"));
        QCOMPARE(rig.call("POST", "/api/items/" + idText(call.id) + "/summarize").json()["summary"].toString(),
                 QStringLiteral("Meeting notes"));
        // The recording already had notes, and "forced" means they were written anew. The list
        // holds exactly two calls, so none of the refused requests got as far as the pipeline.
        QCOMPARE(rig.pipeline.calls, QStringList({"recording forced", "meeting"}));
        QCOMPARE(rig.call("POST", "/api/items/" + idText(QUuid::createUuid()) + "/summarize").status, 404);

        // Failed meeting notes: the failure, not the old detail.
        rig.pipeline.meetingFailure = QStringLiteral("The AI is busy. Try again in a minute.");
        const Answer failed = rig.call("POST", "/api/items/" + idText(call.id) + "/summarize");
        QCOMPARE(failed.status, 500);
        QCOMPARE(failed.json(), QJsonObject({{"error", "The AI is busy. Try again in a minute."}}));
    }

    // Compares asking about one item with asking the whole library. The two routes differ in how
    // they treat a signed-out user and a blank question.
    void questions()
    {
        ServerRig rig;
        const Recording video = rig.addRecording("v.mp4", "x");
        const Meeting call = rig.addMeeting("Budget call");
        const QByteArray ask = "/api/items/" + idText(video.id) + "/ask";
        QCOMPARE(rig.call("POST", ask, R"({"question":""})").json(), QJsonObject({{"error", "bad request"}}));
        QCOMPARE(rig.call("POST", "/api/items/" + idText(QUuid::createUuid()) + "/ask", R"({"question":"x"})").status, 404);
        // Not signed in: the AI's own failure is the item's answer, the
        // sign-in refusal the library's.
        QCOMPARE(rig.call("POST", ask, R"({"question":"What?"})").status, 500);
        QCOMPARE(rig.call("POST", "/api/ask", R"({"question":"What?"})").status, 401);

        rig.cloud.storeToken();
        rig.cloud.peer.on("POST", "/v1/ai/complete", Reply::json(200, QJsonObject{{"text", "They agreed."}}));
        // A question of spaces is passed on when asked of an item, where just the empty one is
        // refused. The library route trims first and turns the next one down.
        QCOMPARE(rig.call("POST", ask, R"({"question":"  "})").json(), QJsonObject({{"answer", "They agreed."}}));
        QCOMPARE(rig.call("POST", "/api/ask", R"({"question":" \t"})").json(), QJsonObject({{"error", "Ask a question."}}));
        const QJsonObject library = rig.call("POST", "/api/ask", R"({"question":"What about the budget?"})").json();
        QCOMPARE(library["answer"].toString(), QStringLiteral("They agreed."));
        // The question shares the word "budget" with the meeting's title, and that meeting has to
        // come first among the sources.
        QCOMPARE(library["sources"].toArray().first().toObject(),
                 QJsonObject({{"id", json::uuidText(call.id)}, {"title", "Budget call"}}));
    }

    void importing()
    {
        ServerRig rig;
        // The chooser starts with no file picked, which stands for a closed dialog: a normal
        // answer and not an error.
        QCOMPARE(rig.call("POST", "/api/import").json(), QJsonObject({{"cancelled", true}}));
        // The test makes no such file. What counts is that the chosen path reaches the pipeline
        // unchanged.
        rig.chooser.chosen = QStringLiteral("/videos/talk.mp4");
        const QJsonObject added = rig.call("POST", "/api/import").json();
        QCOMPARE(added.keys(), QStringList({"id"}));
        QCOMPARE(rig.pipeline.calls.last(), QStringLiteral("import /videos/talk.mp4 meeting"));
        rig.pipeline.importError = QStringLiteral("That file has no video.");
        const Answer failed = rig.call("POST", "/api/import");
        QCOMPARE(failed.status, 500);
        QCOMPARE(failed.json(), QJsonObject({{"error", "That file has no video."}}));
    }

    // Takes one command the whole way: the extension's poll waits, the app issues a command, the
    // poll is answered with it, and the result sent back under the same id completes the app's
    // task.
    void bridgeOverHTTP()
    {
        ServerRig rig;
        const QByteArray origin = "Origin: chrome-extension://" + rig.extensionID.toLatin1();
        // The header that is enough for the page's requests does not open the extension's routes.
        QCOMPARE(rig.get("/api/browser/next", {"X-Vimsel: 1"}).status, 403);

        RawClient poll(rig.port);
        poll.write(request("GET", "/api/browser/next", rig.port, {"X-Vimsel-Extension: " + rig.extensionID.toLatin1()}));
        // The poll has to be waiting before the command is issued. Otherwise the command would be
        // queued, and the test would no longer show a waiting poll being answered.
        QTRY_COMPARE_WITH_TIMEOUT(rig.bridge.waitingPolls(), 1, 20000);
        auto result = std::make_shared<std::optional<BrowserBridge::Result>>();
        keep(rig.bridge.run("tabs", {}), result);
        const Answer command = poll.finish();
        QCOMPARE(command.status, 200);
        QCOMPARE(command.headers.value("x-vimsel-extension"), QByteArray("1.0.0"));
        QCOMPARE(command.headers.value("content-type"), QByteArray("application/json"));
        const QString id = command.json()["id"].toString();
        QCOMPARE(command.json()["op"].toString(), QStringLiteral("tabs"));

        // The id is the one from the command just received, since that is how a result finds the
        // task waiting for it.
        const QByteArray body = QJsonDocument(QJsonObject{{"id", id}, {"ok", true}, {"result", QJsonArray{}}}).toJson();
        QCOMPARE(rig.call("POST", "/api/browser/result", body, {"X-Vimsel: 1"}).status, 403);
        // The same body as in the refused request. That it still completes the command shows that
        // the refusal did not use the command up.
        QCOMPARE(rig.call("POST", "/api/browser/result", body, {origin}).json(), QJsonObject({{"ok", true}}));
        QTRY_VERIFY_WITH_TIMEOUT(result->has_value(), 20000);
        // The first star reaches the optional and the second its result. std::get throws if the
        // result holds something other than a JSON value, so a failed command does not pass here.
        QVERIFY(std::get<QJsonValue>(**result).isArray());

        int stops = 0;
        rig.bridge.setStopHandler([&] { ++stops; });
        QCOMPARE(rig.call("POST", "/api/browser/stop", "{}", {origin}).json(), QJsonObject({{"ok", true}}));
        // The handler may run after the request was answered, so the count is waited for and not
        // read at once.
        QTRY_COMPARE_WITH_TIMEOUT(stops, 1, 20000);
        QVERIFY(rig.bridge.isStopped());
    }

    void aClosedPollsCommandGoesToTheNext()
    {
        ServerRig rig;
        const QByteArray header = "X-Vimsel-Extension: " + rig.extensionID.toLatin1();
        {
            RawClient gone(rig.port);
            gone.write(request("GET", "/api/browser/next", rig.port, {header}));
            QTRY_COMPARE_WITH_TIMEOUT(rig.bridge.waitingPolls(), 1, 20000);
            gone.close();
        }
        // The server learns of the closed connection through the event loop. Issued before that,
        // the command could still be given to the poll that is gone, which is why the count must
        // be back at 0 first.
        QTRY_COMPARE_WITH_TIMEOUT(rig.bridge.waitingPolls(), 0, 20000);
        auto result = std::make_shared<std::optional<BrowserBridge::Result>>();
        keep(rig.bridge.run("snapshot", {{"tabId", 4}}), result);
        QCOMPARE(rig.bridge.queuedCount(), 1);
        const Answer next = send(rig.port, request("GET", "/api/browser/next", rig.port, {header}));
        QCOMPARE(next.json()["op"].toString(), QStringLiteral("snapshot"));
        // Handing the command to a poll does not complete it; that takes a result, and none is
        // sent here. The task is still pending when the test ends, and its own share of the
        // pointer keeps the optional alive.
        QVERIFY(!result->has_value());
    }

    // The copied file need not exist, as only its path goes on the clipboard. The path has a space
    // to show that the URL is encoded: "a b.mp4" becomes "a%20b.mp4".
    void fileOnTheClipboard()
    {
        const QString path = QStringLiteral("/tmp/a b.mp4");
        FileClipboard::copy(*QGuiApplication::clipboard(), path);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(data->urls(), QList<QUrl>({QUrl::fromLocalFile(path)}));
        // File managers that read this format expect the action on the first line and the URLs
        // after it, so the word "copy" and the line break belong to the data.
        QCOMPARE(data->data("x-special/gnome-copied-files"), QByteArray("copy\nfile:///tmp/a%20b.mp4"));
    }
};

// Makes the application object the clipboard test needs and runs the slots of the class. The moc
// file has to be included below because the Q_OBJECT class is declared in a source file and not in
// a header.
QTEST_MAIN(TestLibraryApi)
#include "tst_libraryapi.moc"
