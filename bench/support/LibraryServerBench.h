#pragma once

#include "FakeCloud.h"
#include "FakeFileLauncher.h"
#include "FakeOnDeviceModel.h"
#include "StoreFixture.h"

#include "cloud/AIService.h"
#include "platform/Clock.h"
#include "recordings/api/RecordingPipeline.h"
#include "server/ExtensionBridge.h"
#include "server/LocalLibraryServer.h"
#include "server/VideoChooser.h"
#include "store/JsonCoding.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace vimsel::bench {

// The real library server on a free port of 127.0.0.1 over a store of its
// own, with nothing behind the routes that need the AI or a window.
struct LibraryServerBench {
    class NoPipeline final : public RecordingPipeline {
    public:
        QCoro::Task<> transcribe(Recording, bool) override { co_return; }
        QCoro::Task<> summarizeRecording(QUuid, bool) override { co_return; }
        QCoro::Task<std::optional<QString>> summarizeMeeting(QUuid) override { co_return std::nullopt; }
        QCoro::Task<Import> importVideo(QString, Recording::Kind) override { co_return Import{}; }
    };
    class NoChooser final : public VideoChooser {
    public:
        QCoro::Task<std::optional<QString>> chooseVideo() override { co_return std::nullopt; }
    };

    test::StoreFixture fixture;
    std::unique_ptr<Store> store = fixture.open();
    QString videos = fixture.folder.file(QStringLiteral("videos"));
    test::FakeOnDeviceModel onDevice;
    NoPipeline pipeline;
    NoChooser chooser;
    test::FakeFileLauncher files;
    ExtensionBridge bridge{platform::Clock::system()};
    test::FakeCloud account;
    AIService ai{account, onDevice, [] { return true; }};
    std::unique_ptr<LocalLibraryServer> server;

    LibraryServerBench()
    {
        QDir().mkpath(videos);
        // The recordings folder the app chose, so that the server serves it.
        fixture.preferences.setString(QString::fromLatin1(Recording::recordingsFolderKey), videos);
        LibraryApi::Services services{*store,  fixture.preferences, pipeline, ai,    [] { return false; },
                                      bridge,  files,               chooser,  [](const QString&) {},
                                      fixture.folder.path(),        QStringLiteral("1.0.0")};
        LocalLibraryServer::Config config;
        config.port = 0;
        server = std::make_unique<LocalLibraryServer>(std::move(services), config);
        server->start();
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server->port().value_or(0)); }

    // A file of `bytes` in the videos folder (sparse when `sparse`).
    QString addFile(const QString& name, qint64 bytes, bool sparse) const
    {
        QFile file(QDir(videos).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        if (sparse)
            file.resize(bytes);
        else
            file.write(QByteArray(bytes, 'v'));
        return file.fileName();
    }

    // A screen recording of the file `name` in the videos folder.
    static Recording recording(const QString& name, const QString& folder, double date)
    {
        return *Recording::fromJson(QJsonObject{{"id", json::uuidText(QUuid::createUuid())},
                                                {"kind", "screen"},
                                                {"title", name},
                                                {"date", date},
                                                {"duration", 10.0},
                                                {"fileName", name},
                                                {"folderPath", folder}});
    }
};

} // namespace vimsel::bench
