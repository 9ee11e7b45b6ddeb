#include "LogTail.h"
#include "Prerequisite.h"
#include "PulseFixture.h"
#include "TempDataFolder.h"
#include "TestPaths.h"
#include "dictation/MediaDucker.h"
#include "platform/audio/PulseStreamVolumes.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cmath>
#include <signal.h>

using namespace vimsel;
using namespace vimsel::test;
using Stream = platform::StreamVolumes::Stream;

namespace {

constexpr const char* playerName = "vimsel-test-player";

// Another program playing endless silence, on the speaker unless told.
class Player {
public:
    explicit Player(const char* name = playerName, const char* sink = PulseFixture::speakerName)
    {
        m_process.setStandardInputFile(QStringLiteral("/dev/zero"));
        m_process.start(QStringLiteral("pacat"),
                        {QStringLiteral("--playback"), QStringLiteral("--raw"),
                         QStringLiteral("--device=") + QLatin1String(sink),
                         QStringLiteral("--property=application.name=") + QLatin1String(name)});
    }
    ~Player() { stop(); }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

std::optional<Stream> playerStream(platform::StreamVolumes& volumes)
{
    for (const Stream& stream : volumes.others().value_or(QList<Stream>{})) {
        if (stream.restoreKey == QLatin1String("sink-input-by-application-name:") + QLatin1String(playerName))
            return stream;
    }
    return std::nullopt;
}

double playerVolume(platform::StreamVolumes& volumes)
{
    const std::optional<Stream> stream = playerStream(volumes);
    return stream ? std::round(stream->volume * 100) / 100 : -1;
}

} // namespace

class TestMediaDucker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void duckAndRestore();
    void quieterStreamsAreLeftAlone();
    void killedMidDuckIsPutBackAtLaunch();
    void streamThatEndedGetsItsVolumeBack();
    void unreadableLeftoverIsRemoved();
    void oddEntryAtTheFileNeitherHangsNorIsFollowed();
    void theMicrophonesFeedIsLeftAlone();

private:
    QTemporaryDir m_logFolder;
    QTemporaryDir m_pulseState;
    std::unique_ptr<PulseFixture> m_pulse;
    std::unique_ptr<TempDataFolder> m_data;
    std::unique_ptr<Player> m_player;
    platform::PulseStreamVolumes m_volumes;
};

void TestMediaDucker::initTestCase()
{
    QVERIFY(LogTail::pinFolder(m_logFolder.path()));
    // The server remembers program volumes in a folder of the test's own.
    qputenv("PULSE_STATE_PATH", m_pulseState.path().toUtf8());
    m_pulse = std::make_unique<PulseFixture>();
    if (!m_pulse->isRunning())
        VIMSEL_MISSING_PREREQUISITE(m_pulse->errorString().toUtf8());
    QVERIFY(m_pulse->loadModule(QStringLiteral("module-stream-restore"), QStringLiteral("restore_device=false")) >= 0);
}

void TestMediaDucker::init()
{
    m_data = std::make_unique<TempDataFolder>();
    m_player = std::make_unique<Player>();
    QTRY_VERIFY_WITH_TIMEOUT(playerStream(m_volumes), 20000);
    QVERIFY(m_volumes.setVolume(playerStream(m_volumes)->index, 1.0));
}

void TestMediaDucker::cleanup()
{
    m_player.reset();
    m_data.reset();
}

void TestMediaDucker::duckAndRestore()
{
    MediaDucker ducker(m_volumes, m_data->path());
    ducker.duck(0.12);
    QCOMPARE(playerVolume(m_volumes), 0.12);
    QVERIFY(MediaDucker::isDucked());
    QVERIFY(QFile::exists(m_data->file(MediaDucker::fileName)));

    // A second duck does not stack: the first volume comes back.
    ducker.duck(0.05);
    QCOMPARE(playerVolume(m_volumes), 0.12);
    ducker.restore();
    QCOMPARE(playerVolume(m_volumes), 1.0);
    QVERIFY(!MediaDucker::isDucked());
    QVERIFY(!QFile::exists(m_data->file(MediaDucker::fileName)));
    ducker.restore();
    QCOMPARE(playerVolume(m_volumes), 1.0);
}

void TestMediaDucker::quieterStreamsAreLeftAlone()
{
    QVERIFY(m_volumes.setVolume(playerStream(m_volumes)->index, 0.05));
    MediaDucker ducker(m_volumes, m_data->path());
    ducker.duck(0.12);
    QCOMPARE(playerVolume(m_volumes), 0.05);
    QVERIFY(!MediaDucker::isDucked());
    ducker.restore();
    QCOMPARE(playerVolume(m_volumes), 0.05);
}

void TestMediaDucker::killedMidDuckIsPutBackAtLaunch()
{
    QProcess helper;
    helper.start(vimsel::test::builtFile("DUCK_HELPER"), {m_data->path()});
    QVERIFY(helper.waitForReadyRead(10000));
    QCOMPARE(helper.readAllStandardOutput().trimmed(), QByteArray("ducked"));
    ::kill(pid_t(helper.processId()), SIGKILL);
    QVERIFY(helper.waitForFinished(5000));
    QCOMPARE(playerVolume(m_volumes), 0.12);

    LogTail log;
    MediaDucker relaunched(m_volumes, m_data->path());
    relaunched.restoreLeftover();
    QCOMPARE(playerVolume(m_volumes), 1.0);
    QVERIFY(!QFile::exists(m_data->file(MediaDucker::fileName)));
    QCOMPARE(log.lines(), QStringList{"dictation: putting back the sound lowered by the last run"});
}

void TestMediaDucker::streamThatEndedGetsItsVolumeBack()
{
    MediaDucker ducker(m_volumes, m_data->path());
    ducker.duck(0.12);
    QCOMPARE(playerVolume(m_volumes), 0.12);
    m_player->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!playerStream(m_volumes), 20000);
    ducker.restore();

    // The program's next stream starts at its own volume, not at 12 %.
    m_player = std::make_unique<Player>();
    QTRY_VERIFY_WITH_TIMEOUT(playerStream(m_volumes), 20000);
    QCOMPARE(playerVolume(m_volumes), 1.0);
}

void TestMediaDucker::unreadableLeftoverIsRemoved()
{
    m_data->writeFile(MediaDucker::fileName, "{\"streams\":[{\"index\":1e300,\"volume\":0.5}]}");
    MediaDucker ducker(m_volumes, m_data->path());
    ducker.restoreLeftover();
    QVERIFY(!QFile::exists(m_data->file(MediaDucker::fileName)));
    QCOMPARE(playerVolume(m_volumes), 1.0);
}

// A FIFO at the file is not waited on; a link there is replaced, never
// written through.
void TestMediaDucker::oddEntryAtTheFileNeitherHangsNorIsFollowed()
{
    const QString file = m_data->file(MediaDucker::fileName);
    QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
    MediaDucker ducker(m_volumes, m_data->path());
    ducker.restoreLeftover();
    QVERIFY(!QFileInfo::exists(file));

    m_data->writeFile("elsewhere", "theirs");
    QVERIFY(QFile::link(m_data->file("elsewhere"), file));
    ducker.duck(0.12);
    QCOMPARE(playerVolume(m_volumes), 0.12);
    QVERIFY(!QFileInfo(file).isSymLink());
    QCOMPARE(m_data->readFile("elsewhere"), QByteArray("theirs"));
    ducker.restore();
    QCOMPARE(playerVolume(m_volumes), 1.0);
}

// What plays into the sink the microphone hears is the user's voice (a
// virtual or filtered microphone is made so), not other sound: it keeps its
// volume while the speaker's stream is lowered.
void TestMediaDucker::theMicrophonesFeedIsLeftAlone()
{
    Player voice("vimsel-test-voice", PulseFixture::feedSinkName);
    // The voice and the fixture's own silence.
    const QStringList full{QStringLiteral("100%"), QStringLiteral("100%")};
    QTRY_COMPARE_WITH_TIMEOUT(m_pulse->feedVolumes(), full, 20000);
    MediaDucker ducker(m_volumes, m_data->path());
    ducker.duck(0.12);
    QCOMPARE(playerVolume(m_volumes), 0.12);
    QCOMPARE(m_pulse->feedVolumes(), full);
    ducker.restore();
    QCOMPARE(playerVolume(m_volumes), 1.0);
}

QTEST_GUILESS_MAIN(TestMediaDucker)
#include "tst_mediaducker.moc"
