#pragma once

#include "cards/WebRequests.h"

#include <QString>
#include <QUrl>

namespace vimsel {

// Where the keyless web services behind the result card live, and the
// request settings they share. The composition root makes one; tests point
// every address at a loopback peer.
struct WebServiceAddresses {
    QUrl openverse{QStringLiteral("https://api.openverse.org")};
    QUrl commons{QStringLiteral("https://commons.wikimedia.org")};
    QUrl wikipedia{QStringLiteral("https://en.wikipedia.org")};
    QUrl duckDuckGo{QStringLiteral("https://duckduckgo.com/")};
    QUrl quotes{QStringLiteral("https://query1.finance.yahoo.com")};
    QUrl geocoder{QStringLiteral("https://nominatim.openstreetmap.org")};
    // "{z}", "{x}" and "{y}" stand for a tile's zoom and column and row.
    QString tiles{QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png")};
    // Opened, never requested.
    QUrl maps{QStringLiteral("https://maps.apple.com/")};
    // Sent to the geocoder and the tile server, which ask to know the app.
    QByteArray identity = "Vimsel";
    WebRequestOptions requests;
};

} // namespace vimsel
