#include "Prerequisite.h"
#include "SessionBus.h"
#include "platform/music/MprisMusicPlayer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

using namespace vimsel;
using namespace vimsel::test;
using platform::MprisMusicPlayer;

namespace {

const QString mpvName = QStringLiteral("org.mpris.MediaPlayer2.mpv");

std::optional<bool> await(const std::function<void(platform::MusicPlayer::Done)>& start)
{
    std::optional<bool> result;
    start([&](bool ok) { result = ok; });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 15000))
        return std::nullopt;
    return result;
}

} // namespace

// A real MPRIS player (mpv with its MPRIS plug-in) on a private session bus.
class TestMprisPlayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void launchWaitsForTheName();
    void playCountsOnceThePlayerTakesIt();
    void aProgramThatNeverAppearsFails();

private:
    MprisMusicPlayer::Target mpv() const
    {
        return {mpvName, QStringLiteral("mpv"),
                {QStringLiteral("--idle=yes"), QStringLiteral("--ao=null"), QStringLiteral("--vo=null"),
                 QStringLiteral("--no-terminal")}};
    }

    QTemporaryDir m_folder;
    std::unique_ptr<SessionBus> m_bus;
    std::unique_ptr<QDBusConnection> m_connection;
    QString m_sound;
};

void TestMprisPlayer::initTestCase()
{
    m_bus = std::make_unique<SessionBus>();
    const bool haveTools = !QStandardPaths::findExecutable(QStringLiteral("mpv")).isEmpty()
                           && QFile::exists(QStringLiteral("/etc/mpv/scripts/mpris.so"));
    if (!m_bus->isRunning() || !haveTools)
        VIMSEL_MISSING_PREREQUISITE(
            (m_bus->isRunning() ? QStringLiteral("mpv with its MPRIS plug-in is missing") : m_bus->errorString()).toUtf8());
    m_connection = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("test")));
    QVERIFY(m_connection->isConnected());
    m_sound = m_folder.filePath(QStringLiteral("tone.wav"));
    QProcess sox;
    sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), m_sound, QStringLiteral("synth"), QStringLiteral("20"),
                                      QStringLiteral("sine"), QStringLiteral("440")});
    QVERIFY(sox.waitForFinished(20000) && sox.exitCode() == 0);
}

void TestMprisPlayer::cleanupTestCase()
{
    if (!m_connection)
        return;
    // The player was started on its own; it ends with a Quit, or is killed.
    const QDBusReply<uint> pid = m_connection->interface()->servicePid(mpvName);
    m_connection->call(QDBusMessage::createMethodCall(mpvName, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                      QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit")));
    if (pid.isValid() && pid.value() > 0) {
        QTest::qWait(300);
        ::kill(pid_t(pid.value()), SIGKILL);
    }
}

void TestMprisPlayer::launchWaitsForTheName()
{
    MprisMusicPlayer player(mpv(), *m_connection);
    QVERIFY(player.isInstalled());
    QVERIFY(!player.isRunning());
    QCOMPARE(await([&](auto done) { player.launch(10000, done); }), std::optional<bool>(true));
    QVERIFY(player.isRunning());
    // Running already: no second player.
    QCOMPARE(await([&](auto done) { player.launch(10000, done); }), std::optional<bool>(true));
}

void TestMprisPlayer::playCountsOnceThePlayerTakesIt()
{
    MprisMusicPlayer player(mpv(), *m_connection);
    QVERIFY(await([&](auto done) { player.launch(10000, done); }).value_or(false));
    QCOMPARE(await([&](auto done) { player.play(QUrl::fromLocalFile(m_sound).toString(), done); }),
             std::optional<bool>(true));
}

void TestMprisPlayer::aProgramThatNeverAppearsFails()
{
    MprisMusicPlayer player({QStringLiteral("org.mpris.MediaPlayer2.nobody"), QStringLiteral("true"), {}}, *m_connection);
    QCOMPARE(await([&](auto done) { player.launch(300, done); }), std::optional<bool>(false));
}

QTEST_GUILESS_MAIN(TestMprisPlayer)
#include "tst_mprisplayer.moc"
