/*
 * Runs the local library server for tests over a temporary store, with fakes for the pipeline,
 * file launcher, video chooser and on-device model. Construction opens the store, lets the test
 * adjust the config, gathers the services, then starts the server and reads back its port.
 * Requests go over HTTP to that port, and their effects show up in the store or in what the fakes
 * recorded. The add helpers put recordings and meetings straight into the store, bypassing the
 * server. The members depend on each other, so their declaration order is part of the design.
 */
#pragma once

#include "CloudFixture.h"
#include "FakeFileLauncher.h"
#include "FakeOnDeviceModel.h"
#include "RawHttpClient.h"
#include "StoreFixture.h"

#include "cloud/AIService.h"
#include "kit/CopyOf.h"
#include "platform/Clock.h"
#include "recordings/api/RecordingPipeline.h"
#include "server/ExtensionBridge.h"
#include "server/LocalLibraryServer.h"
#include "server/VideoChooser.h"
#include "store/JsonCoding.h"

#include <QTest>

#include <memory>

namespace vimsel::test {

// Notes written at once: the summary names how the run was asked for.
class FakePipeline final : public RecordingPipeline {
public:
    explicit FakePipeline(Store& store) : m_store(store) {}

    // Finishes at once and leaves no entry in calls.
    QCoro::Task<> transcribe(Recording, bool) override { co_return; }
    QCoro::Task<> summarizeRecording(QUuid recordingID, bool force) override
    {
        // Logs "recording forced" or "recording kept", so a test can tell from the text which flag
        // arrived.
        calls.append(QStringLiteral("recording ") + (force ? QStringLiteral("forced") : QStringLiteral("kept")));
        QList<Recording> list = m_store.recordings();
        for (Recording& r : list) {
            if (r.id == recordingID)
                r.summary = QStringLiteral("Fresh notes");
        }
        // The list is a copy, so the change reaches the store only here. An unknown ID changes no
        // summary, but the list is still written back.
        m_store.setRecordings(list);
        co_return;
    }
    // An empty result means success. With meetingFailure set, that sentence is returned and the
    // meeting keeps its old summary. The ID has to belong to a stored meeting.
    QCoro::Task<std::optional<QString>> summarizeMeeting(QUuid meetingID) override
    {
        calls.append(QStringLiteral("meeting"));
        if (meetingFailure)
            co_return copyOf(meetingFailure);
        std::optional<Meeting> meeting = m_store.meeting(meetingID);
        meeting->summary = QStringLiteral("Meeting notes");
        m_store.updateMeeting(*meeting);
        co_return std::nullopt;
    }
    QCoro::Task<Import> importVideo(QString path, Recording::Kind kind) override
    {
        // Logged before the failure check, so a refused import is recorded too.
        calls.append(QStringLiteral("import ") + path + u' ' + rawValue(kind));
        if (!importError.isEmpty())
            co_return Import{std::nullopt, importError};
        // The result carries just a new ID and the file name, "clip.mp4" for "/a/b/clip.mp4", and
        // it is not added to the store.
        Recording recording;
        recording.id = QUuid::createUuid();
        recording.fileName = QFileInfo(path).fileName();
        co_return Import{recording, {}};
    }

    QStringList calls;
    QString importError;
    // The AI's sentence when meeting notes fail.
    std::optional<QString> meetingFailure;

private:
    Store& m_store;
};

// The system's clock, which the test may move ahead.
class ShiftedClock final : public platform::Clock {
public:
    double now() const override { return platform::Clock::system().now() + offset; }
    std::unique_ptr<Timer> after(double seconds, std::function<void()> work) override
    {
        // Timers run on real time: raising offset moves now() ahead but does not make a pending
        // timer fire sooner.
        return platform::Clock::system().after(seconds, std::move(work));
    }
    double offset = 0;
};

// Answers at once with whatever chosen holds, where an empty value stands for no video picked, and
// counts how often it was asked.
class FakeVideoChooser final : public VideoChooser {
public:
    QCoro::Task<std::optional<QString>> chooseVideo() override
    {
        ++asked;
        co_return copyOf(chosen);
    }
    std::optional<QString> chosen;
    int asked = 0;
};

// The real server on a free port of 127.0.0.1, over a store of its own, the
// account peer's AI and the real bridge. Its recordings folder is "videos"
// in the fixture's folder.
struct ServerRig {
    // Must come first, because the store's initializer already uses it. Likewise the pipeline
    // needs the store, the AI needs cloud and onDevice, and the bridge needs the clock. The server
    // comes after all of them, so it is destroyed before the objects it works with.
    StoreFixture storeFixture;
    std::unique_ptr<Store> store;
    CloudFixture cloud;
    FakeOnDeviceModel onDevice;
    AIService ai{*cloud.cloud, onDevice, [] { return true; }};
    FakePipeline pipeline{*store};
    FakeFileLauncher files;
    FakeVideoChooser chooser;
    QStringList copied;
    ShiftedClock clock;
    ExtensionBridge bridge{clock};
    QString extensionID = QStringLiteral("hkcbkmghhhohonmaffblmckeeoolkale");
    std::unique_ptr<LocalLibraryServer> server;
    quint16 port = 0;

    // `recordingsFile`, when given, writes the recordings.json the store
    // opens; `trash`, when given, is the store's in place of the fixture's.
    explicit ServerRig(const std::function<void(LocalLibraryServer::Config&)>& configure = {},
                       const std::function<QByteArray(StoreFixture&)>& recordingsFile = {},
                       platform::FileTrash* trash = nullptr)
        : store(openStore(recordingsFile, trash))
    {
        LocalLibraryServer::Config config;
        // Zero lets the system pick an unused port, so test runs don't collide.
        config.port = 0;
        config.extensionID = extensionID;
        // Runs after the defaults are set and before the server exists, so a test can override
        // either of them.
        if (configure)
            configure(config);
        // The lambdas look at the rig when called, so a change to the account's state after
        // construction is seen by later requests.
        LibraryApi::Services services{*store,
                                      storeFixture.preferences,
                                      pipeline,
                                      ai,
                                      [this] { return cloud.cloud->canUseAI(); },
                                      bridge,
                                      files,
                                      chooser,
                                      [this](const QString& path) { copied.append(path); },
                                      storeFixture.folder.path(),
                                      QStringLiteral("1.0.0")};
        server = std::make_unique<LocalLibraryServer>(std::move(services), config);
        server->start();
        // The real port is known only after start(); it stays 0 if the server reports none.
        port = server->port().value_or(0);
    }

    // Called while the store member is being initialized, when the members declared below it don't
    // exist yet, so it may touch storeFixture and nothing after it.
    std::unique_ptr<Store> openStore(const std::function<QByteArray(StoreFixture&)>& recordingsFile,
                                     platform::FileTrash* trash)
    {
        const QString videos = storeFixture.folder.file("videos");
        QDir().mkpath(videos);
        storeFixture.preferences.setString(QString::fromLatin1(Recording::recordingsFolderKey), videos);
        // Has to be on disk before the store opens. The callback receives the fixture, so its JSON
        // can refer to paths in the temporary folder.
        if (recordingsFile)
            storeFixture.write("recordings.json", recordingsFile(storeFixture));
        if (trash)
            return std::make_unique<Store>(storeFixture.dataPath, Store::Services{storeFixture.preferences, *trash});
        return storeFixture.open();
    }

    Answer get(const QByteArray& target, const QList<QByteArray>& headers = {})
    {
        return send(port, request("GET", target, port, headers));
    }
    // Sends the X-Vimsel header by default. Passing other headers replaces that list, so a caller
    // who still wants it must include it again.
    Answer call(const QByteArray& method, const QByteArray& target, const QByteArray& body = {},
                const QList<QByteArray>& headers = {"X-Vimsel: 1"})
    {
        return send(port, request(method, target, port, headers, body));
    }

    // A recording of `bytes` in the recordings folder.
    Recording addRecording(const QString& fileName, const QByteArray& bytes, const QJsonObject& extra = {})
    {
        const QString folder = storeFixture.folder.file("videos");
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(fileName));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        file.close();
        return addRecordingAt(folder, fileName, extra);
    }

    // Adds only the store entry and creates no file, which also allows for a recording whose file
    // is missing or lies in another folder.
    Recording addRecordingAt(const QString& folder, const QString& fileName, const QJsonObject& extra = {})
    {
        QJsonObject object{{"id", json::uuidText(QUuid::createUuid())},
                           {"date", json::referenceSeconds(QDateTime::currentDateTimeUtc())},
                           {"fileName", fileName},
                           {"folderPath", folder},
                           {"title", fileName},
                           {"kind", "screen"},
                           {"duration", 10.0}};
        // Inserting replaces an existing key, so {"duration", 3.0} in extra wins over the default
        // 10.0.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            object.insert(it.key(), it.value());
        const Recording recording = *Recording::fromJson(object);
        QList<Recording> list = store->recordings();
        // The recording added last comes first in the list.
        list.prepend(recording);
        store->setRecordings(list);
        return recording;
    }

    // Merges extra by top-level key, so a "segments" value there replaces the whole default
    // transcript instead of adding to it. The merged object must still decode as a meeting.
    Meeting addMeeting(const QString& title, const QJsonObject& extra = {})
    {
        QJsonObject object{{"id", json::uuidText(QUuid::createUuid())},
                           {"date", json::referenceSeconds(QDateTime::currentDateTimeUtc())},
                           {"title", title},
                           {"duration", 60.0},
                           {"segments", QJsonArray{QJsonObject{{"speaker", "Ann"}, {"start", 1.0}, {"end", 2.0}, {"text", "Budget talk"}}}}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            object.insert(it.key(), it.value());
        const Meeting meeting = *Meeting::fromJson(object);
        QList<Meeting> list = store->meetings();
        list.prepend(meeting);
        store->setMeetings(list);
        return meeting;
    }
};

} // namespace vimsel::test
