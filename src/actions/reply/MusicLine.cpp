#include "actions/reply/MusicLine.h"

#include <QStringList>

namespace vimsel {

QUrl MusicLine::searchURI(const QString& query)
{
    // The query as a path, so that its spaces and slashes stay in it.
    return QUrl(QStringLiteral("spotify:search:")
                    + QString::fromUtf8(QUrl::toPercentEncoding(query, QByteArrayLiteral("!$&'()*+,;=:@"))),
                QUrl::StrictMode);
}

void MusicLine::play(const QString& text, const Services& services)
{
    QStringList pieces;
    const qsizetype bar = text.indexOf(u'|');
    for (const QString& piece : bar < 0 ? QStringList{text} : QStringList{text.left(bar), text.mid(bar + 1)})
        if (!piece.isEmpty())
            pieces << piece.trimmed();
    if (pieces.isEmpty())
        return;
    const auto caption = [services](const QString& line) {
        if (services.showCaption)
            services.showCaption(line);
    };
    if (services.spotifyURI && services.spotifyURI(pieces[0])) {
        if (!services.playSpotifyTrack)
            return caption(QStringLiteral("Spotify didn't start playing."));
        services.playSpotifyTrack(pieces[0], [caption](bool played) {
            if (!played)
                caption(QStringLiteral("Spotify didn't start playing."));
        });
        return;
    }
    const QString hint = pieces[0];
    const QString query = pieces.size() > 1 ? pieces[1] : pieces[0];
    if (hint.toLower() != QStringLiteral("music") && services.spotifyInstalled && services.spotifyInstalled()) {
        const QUrl search = searchURI(query);
        if (search.isValid() && services.openURL)
            services.openURL(search);
        return;
    }
    const QString missing = QStringLiteral("I couldn't find ") + query + QStringLiteral(" in your Music library.");
    if (!services.playInLibrary)
        return caption(missing);
    services.playInLibrary(query, [caption, missing](bool played) {
        if (!played)
            caption(missing);
    });
}

} // namespace vimsel
