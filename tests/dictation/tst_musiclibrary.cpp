#include "dictation/MusicLibrary.h"
#include "platform/media/FfmpegAudioTags.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

namespace {

// A second of silence in `path`, tagged with ffmpeg.
bool makeTrack(const QString& path, const QString& title, const QString& artist)
{
    QDir().mkpath(QFileInfo(path).path());
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("anullsrc=r=8000:cl=mono"), QStringLiteral("-t"),
                          QStringLiteral("1")};
    if (!title.isEmpty())
        arguments << QStringLiteral("-metadata") << QStringLiteral("title=") + title;
    if (!artist.isEmpty())
        arguments << QStringLiteral("-metadata") << QStringLiteral("artist=") + artist;
    arguments << QStringLiteral("-y") << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    return ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0;
}

} // namespace

class TestMusicLibrary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void search_data();
    void search();
    void nothingToFindOpensNothing();

private:
    std::optional<QString> play(const QString& search);

    QTemporaryDir m_music;
    platform::FfmpegAudioTags m_tags;
    const QString m_long = QString(200, QLatin1Char('a'));
};

void TestMusicLibrary::initTestCase()
{
    QVERIFY(makeTrack(m_music.filePath("albums/one.flac"), QStringLiteral("Blue Monday"), QStringLiteral("New Order")));
    QVERIFY(makeTrack(m_music.filePath("albums/two.mp3"), QStringLiteral("He said \"hi\" \\ twice"), QString()));
    QVERIFY(makeTrack(m_music.filePath("Untagged Song.wav"), QString(), QString()));
    QVERIFY(makeTrack(m_music.filePath("long.ogg"), m_long, QString()));
}

std::optional<QString> TestMusicLibrary::play(const QString& search)
{
    QString opened;
    MusicLibrary library({&m_tags, [&](const QString& path) { opened = path; return true; }, m_music.path()});
    std::optional<bool> result;
    library.play(search, [&](bool ok) { result = ok; });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 20000) || !*result)
        return std::nullopt;
    return QDir(m_music.path()).relativeFilePath(opened);
}

void TestMusicLibrary::search_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("track");
    QTest::newRow("artist, any case") << "new order" << "albums/one.flac";
    QTest::newRow("title") << "  Monday\n" << "albums/one.flac";
    QTest::newRow("quote and backslash reach the search intact") << "said \"hi\" \\" << "albums/two.mp3";
    QTest::newRow("file name of an untagged file") << "untagged" << "Untagged Song.wav";
    QTest::newRow("a long search counts by its first 200 characters")
        << QString(200, QLatin1Char('a')) + QString(50, QLatin1Char('b')) << "long.ogg";
}

void TestMusicLibrary::search()
{
    QFETCH(QString, search);
    QFETCH(QString, track);
    QCOMPARE(play(search), std::optional<QString>(track));
}

void TestMusicLibrary::nothingToFindOpensNothing()
{
    QCOMPARE(play(QStringLiteral("no such song")), std::nullopt);
    QCOMPARE(play(QStringLiteral("   ")), std::nullopt);
}

QTEST_GUILESS_MAIN(TestMusicLibrary)
#include "tst_musiclibrary.moc"
