#include "dictation/MusicPlayback.h"

#include <QRegularExpression>
#include <QUrl>

namespace vimsel {

namespace {

const QStringList& kinds()
{
    static const QStringList all{QStringLiteral("track"), QStringLiteral("album"), QStringLiteral("playlist"),
                                 QStringLiteral("artist"), QStringLiteral("episode"), QStringLiteral("show")};
    return all;
}

} // namespace

MusicPlayback::MusicPlayback(platform::MusicPlayer& spotify)
    : m_spotify(spotify)
{
}

std::optional<QString> MusicPlayback::spotifyURI(const QString& text)
{
    const QString trimmed = text.trimmed();
    static const QRegularExpression uri(
        QStringLiteral("^spotify:(track|album|playlist|artist|episode|show):[A-Za-z0-9]{22}$"));
    if (uri.match(trimmed).hasMatch())
        return trimmed;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https")
        || url.host().toLower() != QLatin1String(webPlayerHost))
        return std::nullopt;
    const QStringList pieces = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    static const QRegularExpression id(QStringLiteral("^[A-Za-z0-9]{22}$"));
    if (pieces.size() != 2 || !kinds().contains(pieces[0]) || !id.match(pieces[1]).hasMatch())
        return std::nullopt;
    return QStringLiteral("spotify:") + pieces[0] + QLatin1Char(':') + pieces[1];
}

void MusicPlayback::playSpotifyTrack(const QString& text, platform::MusicPlayer::Done done)
{
    const std::optional<QString> uri = spotifyURI(text);
    if (!uri || !m_spotify.isInstalled()) {
        done(false);
        return;
    }
    platform::MusicPlayer* player = &m_spotify;
    player->launch(launchWaitMs, [player, uri = *uri, done](bool running) {
        if (!running) {
            done(false);
            return;
        }
        player->play(uri, done);
    });
}

} // namespace vimsel
