#pragma once

#include "server/HTTPReply.h"
#include "server/HTTPRequest.h"
#include "server/LibraryRouter.h"

#include <QCoroTask>
#include <QObject>
#include <QUuid>

#include <functional>

namespace vimsel {

class AIService;
class ExtensionBridge;
class LibraryItems;
class LibraryServer;
class Preferences;
class RecordingPipeline;
class Store;
class VideoChooser;

namespace platform {
class FileLauncher;
}

// The handlers of the local server that need the main thread: the
// library page's item details, edits and notes, questions to the AI,
// imports, storage, the extension's events and tab recordings, and the
// extension's side of the browser bridge. Each answers its request
// through its reply, at once or when its work ends.
class LibraryApi final : public QObject {
    Q_OBJECT

public:
    struct Services {
        Store& store;
        Preferences& preferences;
        RecordingPipeline& pipeline;
        AIService& ai;
        std::function<bool()> canUseAI;
        ExtensionBridge& bridge;
        platform::FileLauncher& files;
        VideoChooser& chooser;
        // Puts the file on the clipboard so that it can be pasted.
        std::function<void(const QString& path)> copyFile;
        // The folder whose volume's free space the storage route reports.
        QString home;
        // The extension's version, sent with every poll answer.
        QString extensionVersion;
    };

    // `server` holds the extension and tab handlers.
    LibraryApi(Services services, const LibraryServer& server, QObject* parent = nullptr);

    void handle(const LibraryRouter::Match& match, const HTTPRequest& request, const HTTPReply& reply);

    // The text of the sign-in refusal, answered with 401.
    static QString signInSentence();
    // The answer to a poll: the command, or 204 when none came.
    static HTTPResponse pollReply(const std::optional<QByteArray>& command, const QString& extensionVersion);

private:
    // Sends a change's answer once the store's writes queued so far are on
    // disk (an error when they failed); a refusal at once.
    void answerOnceWritten(const HTTPReply& reply, HTTPResponse answer) const;
    HTTPResponse itemDetail(const QString& id) const;
    HTTPResponse renameItem(const QString& id, const QByteArray& body);
    HTTPResponse deleteItem(const QString& id);
    HTTPResponse copyVideo(const QString& id);
    HTTPResponse removeVideo(const QString& id);
    HTTPResponse storage() const;
    // Its body goes to the handler, and is let go once the handler took it.
    QCoro::Task<> tabMessage(QStringList segments, QByteArray body, HTTPReply reply);
    HTTPResponse extensionCall(const QStringList& segments, const QByteArray& body);
    HTTPResponse reveal(const QString& id);
    void poll(const HTTPReply& reply);

    // The routes that answer later take what they need of the body, never
    // the body: a large one is let go when the request is dispatched, before
    // the server gives its memory back.
    QCoro::Task<> summarize(QString id, HTTPReply reply);
    QCoro::Task<> askItem(QString id, QJsonObject fields, HTTPReply reply);
    QCoro::Task<> askLibrary(QJsonObject fields, HTTPReply reply);
    QCoro::Task<> importVideo(HTTPReply reply);

    LibraryItems items() const;

    Services m_services;
    const LibraryServer& m_server;
};

} // namespace vimsel
