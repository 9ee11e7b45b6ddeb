/*
 * Answers library requests that the router has already matched, by reading or changing the store
 * or by waiting for the AI, the pipeline, the video chooser or a handler. Answers ready at once go
 * straight into the reply, changes to the store are answered through answerOnceWritten(), and
 * coroutines take the reply with them and send it when their work ends. The coroutines get copies
 * of what they need, since the match and the request are only borrowed for the call to handle(). A
 * coroutine that uses its members again after a wait first checks that the object still exists.
 */
#include "server/LibraryApi.h"

#include "cloud/AIService.h"
#include "kit/TextTrim.h"
#include "platform/FileLauncher.h"
#include "recordings/api/RecordingPipeline.h"
#include "server/ExtensionBridge.h"
#include "server/LibraryItems.h"
#include "server/VideoChooser.h"
#include "server/api/LibraryServer.h"
#include "store/DiagnosticLog.h"
#include "store/JsonCoding.h"
#include "store/Store.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QStorageInfo>

#include <utility>

namespace vimsel {

namespace {

// Wraps the text in a JSON value so that ids from a path go through the same reader as ids in
// JSON; nullopt when that reader rejects the text.
std::optional<QUuid> uuidOf(const QString& text)
{
    return json::readUuid(QJsonValue(text));
}

// A body that isn't JSON, or is JSON but not an object, such as [1,2], comes back as an object
// without fields. Callers therefore see a malformed body as missing fields and check the fields
// they need themselves.
QJsonObject bodyObject(const QByteArray& body)
{
    return QJsonDocument::fromJson(body).object();
}

HTTPResponse missing()
{
    return HTTPResponse::error(QStringLiteral("not found"), 404);
}

HTTPResponse ok()
{
    return HTTPResponse::json({{QStringLiteral("ok"), true}});
}

HTTPResponse notSaved()
{
    return HTTPResponse::error(QStringLiteral("Couldn't save the change. Check that the disk has room."), 500);
}

// Bounds-checked access: with two segments, index 2 gives an empty string instead of reading past
// the end.
QString segment(const QStringList& segments, qsizetype index)
{
    return index < segments.size() ? segments[index] : QString();
}

} // namespace

LibraryApi::LibraryApi(Services services, const LibraryServer& server, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_server(server)
{
}

QString LibraryApi::signInSentence()
{
    return QStringLiteral("This needs Vimsel's AI. Sign in to Vimsel to use it.");
}

HTTPResponse LibraryApi::pollReply(const std::optional<QByteArray>& command, const QString& extensionVersion)
{
    HTTPResponse response;
    if (command) {
        // This assigns the whole header list, so it has to come before the setHeader() calls
        // below, whose headers it would otherwise replace.
        response.headers = {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
        response.body = *command;
    } else {
        response.status = 204;
    }
    // Both kinds of answer carry these two headers, so the extension learns the version from an
    // empty poll as well, and no cache replays an old command.
    response.setHeader(QStringLiteral("Cache-Control"), QStringLiteral("no-store"));
    response.setHeader(QStringLiteral("X-Vimsel-Extension"), extensionVersion);
    return response;
}

// Built anew for each call from the store's current lists, so a detail read after a change shows
// that change.
LibraryItems LibraryApi::items() const
{
    return LibraryItems(m_services.store.recordings(), m_services.store.meetings());
}

void LibraryApi::handle(const LibraryRouter::Match& match, const HTTPRequest& request, const HTTPReply& reply)
{
    using enum LibraryRouter::Route;
    const QStringList& s = match.segments;
    // For item routes the third segment is the id. It is still unparsed text here: each handler
    // parses it and decides what a bad one is answered with.
    const QString id = segment(s, 2);
    switch (match.route) {
    case browserNext:
        poll(reply);
        return;
    case browserResult:
        m_services.bridge.receiveResult(request.body);
        return;
    case browserStop:
        m_services.bridge.stopFromBrowser();
        return;
    case itemDetail:
        // The using enum above brings in route names that equal method names and hide them in this
        // scope, hence the explicit this-> on such calls.
        reply.send(this->itemDetail(id));
        return;
    case renameItem:
        answerOnceWritten(reply, this->renameItem(id, request.body));
        return;
    case deleteItem:
        answerOnceWritten(reply, this->deleteItem(id));
        return;
    case summarize:
        this->summarize(id, reply);
        return;
    case askItem:
        this->askItem(id, bodyObject(request.body), reply);
        return;
    case copyVideo:
        reply.send(this->copyVideo(id));
        return;
    case removeVideo:
        answerOnceWritten(reply, this->removeVideo(id));
        return;
    case importVideo:
        this->importVideo(reply);
        return;
    case askLibrary:
        this->askLibrary(bodyObject(request.body), reply);
        return;
    case storage:
        reply.send(this->storage());
        return;
    case tab:
        tabMessage(s, request.body, reply);
        // The coroutine takes the segments, body and reply by value, because it may still be
        // suspended after this function has returned and the references have ended.
        return;
    case reveal:
        reply.send(this->reveal(id));
        return;
    case extension:
        reply.send(extensionCall(s, request.body));
        return;
    // These routes have no handler in this class and end in the 404 below. They are named rather
    // than covered by a default, so a compiler that checks switches over enums can point out a
    // newly added route.
    case forbidden:
    case status:
    case webApp:
    case notFound:
    case listItems:
    case media:
    case thumbnail:
        break;
    }
    reply.send(missing());
}

void LibraryApi::answerOnceWritten(const HTTPReply& reply, HTTPResponse answer) const
{
    // A refused request changed nothing; a change is answered once it is
    // on disk, never before (a kill right after the answer keeps it).
    if (answer.status >= 400) {
        reply.send(std::move(answer));
        return;
    }
    // The callback owns copies of the reply and the answer, as it may run after this function has
    // returned. A failed write replaces the prepared answer with the 500 of notSaved().
    m_services.store.whenWritten([reply, answer = std::move(answer)](bool saved) {
        reply.send(saved ? answer : notSaved());
    });
}

HTTPResponse LibraryApi::itemDetail(const QString& id) const
{
    // An id that can't be parsed is a 400; a well-formed id that matches no item is a 404.
    const std::optional<QUuid> uuid = uuidOf(id);
    if (!uuid)
        return HTTPResponse::error(QStringLiteral("bad id"), 400);
    const std::optional<QJsonObject> detail =
        items().detail(*uuid, m_services.canUseAI(), m_services.ai.statusLabel());
    return detail ? HTTPResponse::json(*detail) : missing();
}

HTTPResponse LibraryApi::renameItem(const QString& id, const QByteArray& body)
{
    const std::optional<QUuid> uuid = uuidOf(id);
    const QJsonValue title = bodyObject(body).value(QLatin1String("title"));
    // toString() gives an empty string for a missing or non-string title, so trimming before the
    // type check below does no harm. A title made only of spaces is refused too.
    const QString trimmed = trimmedSpaces(title.toString());
    if (!uuid || !title.isString() || trimmed.isEmpty())
        return HTTPResponse::error(QStringLiteral("bad request"), 400);
    Store& store = m_services.store;
    if (store.recording(*uuid)) {
        // The change is made on a copy of the list, which is then set and saved as a whole. The
        // search stops at the first recording with the id.
        QList<Recording> recordings = store.recordings();
        for (Recording& recording : recordings) {
            if (recording.id == *uuid) {
                recording.title = trimmed;
                break;
            }
        }
        store.setRecordings(recordings);
        store.saveRecordings();
    } else {
        // Each meeting is a copy, so the new title reaches the store only through updateMeeting().
        // Leaving the loop right after it also means the list isn't walked further once it was
        // updated.
        for (Meeting meeting : store.meetings()) {
            if (meeting.id == *uuid) {
                meeting.title = trimmed;
                store.updateMeeting(meeting);
                break;
            }
        }
    }
    // An id that is neither a recording nor a meeting changed nothing above and gets its 404 from
    // here, which answerOnceWritten() then sends without waiting for a write.
    return itemDetail(id);
}

HTTPResponse LibraryApi::deleteItem(const QString& id)
{
    const std::optional<QUuid> uuid = uuidOf(id);
    if (!uuid)
        return HTTPResponse::error(QStringLiteral("bad id"), 400);
    Store& store = m_services.store;
    // Any id that isn't a recording's is treated as a meeting's, and the answer is ok without a
    // look at whether such a meeting existed.
    if (!store.recording(*uuid)) {
        store.deleteMeeting(*uuid);
        return ok();
    }
    // The meeting is looked up while the recording is still in the store's list, since the lookup
    // reads that list; after deleteRecording() the link would be gone. A backup is made only when
    // two items go at once, and before either is deleted.
    const std::optional<QUuid> meeting = LibraryItems::soleMeetingID(*uuid, store.recordings(), store.meetings());
    if (meeting)
        store.backup(QStringLiteral("before-delete-meeting-and-video"));
    store.deleteRecording(*uuid);
    if (meeting)
        store.deleteMeeting(*meeting);
    return ok();
}

HTTPResponse LibraryApi::copyVideo(const QString& id)
{
    const std::optional<QUuid> uuid = uuidOf(id);
    const std::optional<Recording> recording = uuid ? m_services.store.recording(*uuid) : std::nullopt;
    const std::optional<ConfinedPath> file = recording ? recording->file(m_services.preferences) : std::nullopt;
    // The test of file comes first for a reason: file has a value only if recording has one, so
    // the dereference of recording after it is valid.
    if (!file || recording->isVideoRemoved() || !file->isFile())
        return HTTPResponse::error(QStringLiteral("Only videos can be copied."), 400);
    m_services.copyFile(file->path());
    return ok();
}

// Answers 404 for an unparsable id as well as for an unknown one. Otherwise the answer is the
// item's detail as it stands after the removal.
HTTPResponse LibraryApi::removeVideo(const QString& id)
{
    const std::optional<QUuid> uuid = uuidOf(id);
    if (!uuid || !m_services.store.recording(*uuid))
        return missing();
    m_services.store.removeVideo(*uuid);
    return itemDetail(id);
}

HTTPResponse LibraryApi::storage() const
{
    const Store& store = m_services.store;
    const qint64 videos = std::count_if(store.recordings().begin(), store.recordings().end(),
                                        [](const Recording& r) { return !r.isVideoRemoved(); });
    const QStorageInfo volume(m_services.home);
    // An invalid volume, such as one for a folder that doesn't exist, counts as no free space. The
    // lower bound of 0 keeps Qt's -1 for an unknown size out of the answer.
    const qint64 free = volume.isValid() ? std::max<qint64>(volume.bytesAvailable(), 0) : 0;
    return HTTPResponse::json({{QStringLiteral("videoBytes"), store.videoBytes()},
                               {QStringLiteral("videos"), videos},
                               {QStringLiteral("freeBytes"), free},
                               {QStringLiteral("retentionDays"), store.settings().videoRetentionDays}});
}

QCoro::Task<> LibraryApi::tabMessage(QStringList segments, QByteArray body, HTTPReply reply)
{
    if (!hookFilled(bool(m_server.tabHandler), "server: library api", "tab handler")) {
        reply.send(HTTPResponse::json({{QStringLiteral("ok"), false}}));
        co_return;
    }
    // The id is optional: a path of three segments passes none, a path of four passes the last
    // one.
    const std::optional<QString> id = segments.size() > 3 ? std::optional<QString>(segments[3]) : std::nullopt;
    // A finish is answered once its recording is stored.
    const QJsonObject fields = bodyObject(body);
    // The exchange empties this coroutine's own copy of the body, which would otherwise stay in
    // memory until the handler's answer comes. The fields must be parsed before it, as the body is
    // empty afterwards. After the wait only the reply and the answer are used, so no check of this
    // object is needed.
    const QJsonObject answer = co_await m_server.tabHandler(segments[2], id, std::exchange(body, {}), fields);
    reply.send(HTTPResponse::json(answer));
}

HTTPResponse LibraryApi::extensionCall(const QStringList& segments, const QByteArray& body)
{
    if (!hookFilled(bool(m_server.extensionHandler), "server: library api", "extension handler"))
        return HTTPResponse::json({{QStringLiteral("ok"), false}});
    return HTTPResponse::json(m_server.extensionHandler(segments[2], bodyObject(body)));
}

HTTPResponse LibraryApi::reveal(const QString& id)
{
    const std::optional<QUuid> uuid = uuidOf(id);
    const std::optional<Recording> recording = uuid ? m_services.store.recording(*uuid) : std::nullopt;
    const std::optional<QString> folder = recording ? recording->folder(m_services.preferences) : std::nullopt;
    // A folder is found only for a known recording, so past this point recording can be
    // dereferenced.
    if (!folder)
        return missing();
    // The file is selected only where it is a regular file of its folder.
    const std::optional<ConfinedPath> file = recording->file(m_services.preferences);
    const bool inside = file && file->isFile();
    m_services.files.showInFolder(QDir(*folder).absolutePath(), inside ? QFileInfo(file->path()).absoluteFilePath() : QString());
    return ok();
}

// Leaves the request open until the bridge has a command or ends the poll without one. The reply's
// id names the poll, so that the bridge can be told which one was closed by its client.
void LibraryApi::poll(const HTTPReply& reply)
{
    const quint64 pollID = reply.id();
    const QPointer<LibraryApi> self(this);
    // Runs on the server's thread; the bridge is told on this one.
    reply.watchClose([self, pollID] {
        // This object is the context of the queued call: Qt runs it on this object's thread and
        // drops it if the object is destroyed first.
        QMetaObject::invokeMethod(
            self, [self, pollID] { self->m_services.bridge.pollClosed(pollID); }, Qt::QueuedConnection);
    });
    // Copied so that the callback can build its answer without reading this object's members.
    const QString version = m_services.extensionVersion;
    m_services.bridge.nextCommand(pollID, [self, reply, version](const std::optional<ExtensionBridge::Command>& command) {
        // Stays empty when the poll ends without a command, because then nothing is lost if the
        // answer doesn't arrive.
        std::function<void()> undelivered;
        if (command) {
            // Holds its own copy of the command, since the callback's parameter is gone by the
            // time a delivery fails. The bridge gets the command back through it.
            undelivered = [self, command = *command] {
                QMetaObject::invokeMethod(
                    self, [self, command] { self->m_services.bridge.deliveryFailed(command); }, Qt::QueuedConnection);
            };
        }
        reply.send(pollReply(command ? std::optional<QByteArray>(command->data) : std::nullopt, version),
                   std::move(undelivered));
    });
}

QCoro::Task<> LibraryApi::summarize(QString id, HTTPReply reply)
{
    const std::optional<QUuid> uuid = uuidOf(id);
    if (!uuid) {
        reply.send(HTTPResponse::error(QStringLiteral("bad id"), 400));
        co_return;
    }
    if (!m_services.canUseAI()) {
        reply.send(HTTPResponse::error(signInSentence(), 401));
        co_return;
    }
    const QPointer<LibraryApi> self(this);
    // A recording is tried first, then a meeting. An id that is neither skips both, and
    // itemDetail() below answers it with 404.
    if (const std::optional<Recording> recording = m_services.store.recording(*uuid)) {
        co_await m_services.pipeline.summarizeRecording(recording->id, true);
    } else if (m_services.store.meeting(*uuid)) {
        const std::optional<QString> failure = co_await m_services.pipeline.summarizeMeeting(*uuid);
        if (failure) {
            reply.send(HTTPResponse::error(*failure, 500));
            co_return;
        }
    }
    // itemDetail() reads the members, and the object may have been destroyed during the wait. The
    // failure branch above needs no such check, as it uses only the reply.
    if (!self)
        co_return;
    reply.send(itemDetail(id));
}

QCoro::Task<> LibraryApi::askItem(QString id, QJsonObject fields, HTTPReply reply)
{
    const std::optional<QUuid> uuid = uuidOf(id);
    const QJsonValue question = fields.value(QLatin1String("question"));
    if (!uuid || !question.isString() || question.toString().isEmpty()) {
        reply.send(HTTPResponse::error(QStringLiteral("bad request"), 400));
        co_return;
    }
    const LibraryItems library = items();
    QString transcript;
    QString kind = QStringLiteral("meeting");
    if (const std::optional<Recording> recording = library.recording(*uuid)) {
        const std::optional<Meeting> meeting = library.linkedMeeting(*recording);
        // The linked meeting's transcript is preferred. Without one, the recording's own segments
        // are written out as lines, and a recording that has no segments yields an empty list.
        transcript = meeting ? meeting->transcriptText()
                             : AIService::timestampedLines(recording->segments.value_or(QList<TranscriptSegment>()),
                                                           QStringLiteral("You"));
        if (recording->kind != Recording::Kind::meeting)
            kind = QStringLiteral("screen recording");
    } else if (const std::optional<Meeting> meeting = m_services.store.meeting(*uuid)) {
        transcript = meeting->transcriptText();
    } else {
        reply.send(missing());
        co_return;
    }
    // Everything used after this wait is local to the coroutine, so the object isn't checked
    // again.
    const AIResult<QString> answer = co_await m_services.ai.askTranscript(question.toString(), transcript, kind);
    if (!answer)
        reply.send(HTTPResponse::error(answer.error().description(), 500));
    else
        reply.send(HTTPResponse::json({{QStringLiteral("answer"), answer.value()}}));
}

QCoro::Task<> LibraryApi::askLibrary(QJsonObject fields, HTTPReply reply)
{
    const QJsonValue question = fields.value(QLatin1String("question"));
    const QString trimmed = trimmedSpaces(question.toString());
    // The question is checked before the sign-in, so an empty one gets 400 even from a user who
    // isn't signed in.
    if (!question.isString() || trimmed.isEmpty()) {
        reply.send(HTTPResponse::error(QStringLiteral("Ask a question."), 400));
        co_return;
    }
    if (!m_services.canUseAI()) {
        reply.send(HTTPResponse::error(signInSentence(), 401));
        co_return;
    }
    const AIResult<AIService::LibraryAnswer> answer =
        co_await m_services.ai.askLibrary(trimmed, m_services.store.meetings(), m_services.store.recordings());
    if (!answer) {
        reply.send(HTTPResponse::error(answer.error().description(), 500));
        co_return;
    }
    QJsonArray sources;
    for (const AIService::Source& source : answer->sources)
        sources.append(QJsonObject{{QStringLiteral("id"), json::uuidText(source.id)},
                                   {QStringLiteral("title"), source.title}});
    reply.send(HTTPResponse::json({{QStringLiteral("answer"), answer->text}, {QStringLiteral("sources"), sources}}));
}

QCoro::Task<> LibraryApi::importVideo(HTTPReply reply)
{
    const QPointer<LibraryApi> self(this);
    const std::optional<QString> file = co_await m_services.chooser.chooseVideo();
    // The chooser can stay open for long, and the pipeline is reached through the members, so the
    // object is checked before going on.
    if (!self)
        co_return;
    // Closing the chooser without a file is not an error; the page is told so with its own field.
    if (!file) {
        reply.send(HTTPResponse::json({{QStringLiteral("cancelled"), true}}));
        co_return;
    }
    const RecordingPipeline::Import imported = co_await m_services.pipeline.importVideo(*file, Recording::Kind::meeting);
    if (!imported.recording)
        reply.send(HTTPResponse::error(imported.error, 500));
    else
        reply.send(HTTPResponse::json({{QStringLiteral("id"), json::uuidText(imported.recording->id)}}));
}

} // namespace vimsel
