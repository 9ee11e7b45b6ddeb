#include "FakeMusicPlayer.h"
#include "dictation/MusicPlayback.h"

#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

class TestMusicPlayback : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void spotifyURI_data();
    void spotifyURI();
    void playsTheItemOnceRunning();
    void failures_data();
    void failures();
};

void TestMusicPlayback::spotifyURI_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString id = QStringLiteral("4uLU6hMCjMI75M1A2tKUQC");
    QTest::newRow("uri") << "spotify:track:" + id << "spotify:track:" + id;
    QTest::newRow("uri with blanks") << "  spotify:album:" + id + "\n" << "spotify:album:" + id;
    QTest::newRow("share link with a tracking query") << "https://open.spotify.com/playlist/" + id + "?si=abc123"
                                                      << "spotify:playlist:" + id;
    QTest::newRow("host in capitals") << "HTTPS://OPEN.SPOTIFY.COM/episode/" + id << "spotify:episode:" + id;
    QTest::newRow("plain http") << "http://open.spotify.com/track/" + id << "";
    QTest::newRow("a language before the kind") << "https://open.spotify.com/intl-de/track/" + id << "";
    QTest::newRow("21 characters") << "https://open.spotify.com/track/" + id.left(21) << "";
    QTest::newRow("unknown kind") << "spotify:user:" + id << "";
    QTest::newRow("another host") << "https://example.com/track/" + id << "";
    QTest::newRow("text around a uri") << "play spotify:track:" + id << "";
}

void TestMusicPlayback::spotifyURI()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(MusicPlayback::spotifyURI(text).value_or(QString()), expected);
}

void TestMusicPlayback::playsTheItemOnceRunning()
{
    FakeMusicPlayer spotify;
    MusicPlayback music(spotify);
    std::optional<bool> played;
    music.playSpotifyTrack(QStringLiteral("https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC"),
                           [&](bool ok) { played = ok; });
    QCOMPARE(played, std::optional<bool>(true));
    QCOMPARE(spotify.asked, (QStringList{"launch", "play spotify:track:4uLU6hMCjMI75M1A2tKUQC"}));
}

void TestMusicPlayback::failures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<QStringList>("asked");
    const QString link = QStringLiteral("spotify:track:4uLU6hMCjMI75M1A2tKUQC");
    QTest::newRow("not an item") << "some song" << true << true << true << QStringList{};
    QTest::newRow("not installed: nothing is started") << link << false << true << true << QStringList{};
    QTest::newRow("does not start in time") << link << true << false << true << QStringList{"launch"};
    QTest::newRow("never plays") << link << true << true << false << QStringList{"launch", "play " + link};
}

void TestMusicPlayback::failures()
{
    QFETCH(QString, text);
    QFETCH(bool, installed);
    QFETCH(bool, starts);
    QFETCH(bool, plays);
    QFETCH(QStringList, asked);
    FakeMusicPlayer spotify;
    spotify.installed = installed;
    spotify.starts = starts;
    spotify.plays = plays;
    MusicPlayback music(spotify);
    std::optional<bool> played;
    music.playSpotifyTrack(text, [&](bool ok) { played = ok; });
    QCOMPARE(played, std::optional<bool>(false));
    QCOMPARE(spotify.asked, asked);
}

QTEST_GUILESS_MAIN(TestMusicPlayback)
#include "tst_musicplayback.moc"
