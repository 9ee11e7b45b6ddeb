#include "Prerequisite.h"
#include "PulseFixture.h"
#include "SoundRecorder.h"
#include "platform/Clock.h"
#include "platform/audio/PulseAudioDeviceService.h"
#include "platform/audio/QtAudioOut.h"
#include "platform/audio/QtAudioRenderOut.h"
#include "voice/TourMusicPlayer.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vimsel;

namespace {

// A sound server's socket served on the main thread: it relays to the real
// server while `stalled` is false and otherwise takes clients and never
// answers. Whatever waits for the server on the main thread waits for ever.
// Its clients share no memory with the server, as it passes no descriptors.
class MainThreadServer {
public:
    explicit MainThreadServer(QString target, bool stalled)
        : m_target(std::move(target))
        , m_stalled(stalled)
    {
        QFile config(m_dir.filePath(QStringLiteral("client.conf")));
        if (config.open(QIODevice::WriteOnly))
            config.write("enable-shm = no\nenable-memfd = no\n");
        config.close();
        qputenv("PULSE_CLIENTCONFIG", config.fileName().toUtf8());
        m_server.listen(m_dir.filePath(QStringLiteral("native")));
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] { take(); });
    }

    ~MainThreadServer() { qunsetenv("PULSE_CLIENTCONFIG"); }

    bool listening() const { return m_server.isListening(); }
    QByteArray address() const { return "unix:" + m_server.fullServerName().toUtf8(); }
    int clients() const { return m_clients; }

private:
    void take()
    {
        while (QLocalSocket* client = m_server.nextPendingConnection()) {
            ++m_clients;
            if (m_stalled)
                continue;
            auto* server = new QLocalSocket(client);
            QObject::connect(client, &QLocalSocket::readyRead, server, [client, server] { server->write(client->readAll()); });
            QObject::connect(server, &QLocalSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
            QObject::connect(server, &QLocalSocket::disconnected, client, &QLocalSocket::disconnectFromServer);
            server->connectToServer(m_target);
        }
    }

    QTemporaryDir m_dir;
    QLocalServer m_server;
    QString m_target;
    bool m_stalled;
    int m_clients = 0;
};

TourMusicPlayer::Dependencies musicOn(platform::AudioRenderOut& output)
{
    TourMusicPlayer::Dependencies deps;
    deps.output = &output;
    deps.clock = &platform::Clock::system();
    return deps;
}

} // namespace

class TestWelcomeMusicOutput : public QObject {
    Q_OBJECT

    std::unique_ptr<test::PulseFixture> m_pulse;
    QByteArray m_address;

private Q_SLOTS:
    void initTestCase()
    {
        test::PulseFixture::Options options;
        options.withMicrophone = false;
        m_pulse = std::make_unique<test::PulseFixture>(options);
        if (!m_pulse->isRunning())
            VIMSEL_MISSING_PREREQUISITE(("no sound server: " + m_pulse->errorString()).toUtf8());
        m_address = m_pulse->serverAddress().toUtf8();
    }

    void cleanup() { qputenv("PULSE_SERVER", m_address); }

    // The server answers only while the main thread is free: the music
    // plays at the speaker's own rate, on it, only if nothing there waited.
    void musicPlaysWithTheServerServedOnTheMainThread()
    {
        test::SoundRecorder recorder(QString::fromLatin1(test::PulseFixture::speakerName), 48'000);
        QVERIFY(recorder.started());
        MainThreadServer server(m_address.mid(5), false);
        QVERIFY(server.listening());
        qputenv("PULSE_SERVER", server.address());
        platform::PulseAudioDeviceService devices;
        platform::QtAudioOut voice(24'000, 1, &devices);
        platform::QtAudioRenderOut output(&devices);
        TourMusicPlayer music(musicOn(output));
        music.start();
        QTRY_VERIFY_WITH_TIMEOUT(music.isPlaying(), 15'000);
        QCOMPARE(music.pad().sampleRate(), 48'000.0);
        QVERIFY(recorder.hears(200));
        QVERIFY(output.isRunning());
        QVERIFY(server.clients() > 0);
    }

    // A server that takes the connection and never answers holds nothing
    // on the main thread: it is still holding when the event loop next
    // runs, and the output owns up to the failure later.
    void stalledServerHoldsNothing()
    {
        MainThreadServer server({}, true);
        QVERIFY(server.listening());
        qputenv("PULSE_SERVER", server.address());
        platform::PulseAudioDeviceService devices;
        platform::QtAudioOut voice(24'000, 1, &devices);
        platform::QtAudioRenderOut output(&devices);
        TourMusicPlayer music(musicOn(output));
        QVERIFY(devices.addWatch(platform::AudioDeviceService::Watched::DefaultOutput, [] {}) != 0);
        music.start();
        QVERIFY(!music.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(server.clients() > 0, 15'000);
    }
};

QTEST_GUILESS_MAIN(TestWelcomeMusicOutput)
#include "tst_welcomemusicoutput.moc"
