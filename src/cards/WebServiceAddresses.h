#pragma once

#include <QUrl>

namespace vimsel {

// Where the card lookups find their web services; tests point them at a
// loopback peer.
struct WebServiceAddresses {
    QUrl duckDuckGo{QStringLiteral("https://duckduckgo.com/")};
};

} // namespace vimsel
