#pragma once

#include "updates/UpdateError.h"
#include "updates/UpdateItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QVersionNumber>

#include <optional>
#include <variant>

namespace vimsel {

// The update feed: RSS 2.0 whose items carry their release in the
// "vimsel" namespace:
//   <item>
//     <pubDate>Wed, 04 Mar 2026 10:00:00 +0000</pubDate>
//     <description>notes</description>
//     <vimsel:version>0.2.0</vimsel:version> <vimsel:build>2</vimsel:build>
//     <vimsel:platform>amd64-debian12</vimsel:platform>
//     <vimsel:releaseNotesLink>https://…</vimsel:releaseNotesLink>
//     <vimsel:informationOnly>https://…</vimsel:informationOnly>
//     <enclosure url="https://…/vimsel-0.2.0-2-amd64-debian12.tar.xz" length="…"/>
//     <vimsel:signature>the .minisig file</vimsel:signature>
//   </item>
class UpdateFeed {
public:
    static constexpr qint64 maxBytes = 1 << 20;
    static constexpr const char* xmlNamespace = "https://vimsel.com/xml/updates";

    // The feed's items in order; none when it is no such feed. Items
    // without a version and build are left out.
    static std::optional<QList<UpdateItem>> parse(const QByteArray& feed);

    // The newest release above `build` made for `platform` that can be
    // installed or opened, or why there is none: nothing newer (with the
    // reason "other system" when only other systems' releases are newer),
    // or a feed that can't be used because that release's download is not
    // on a safe address.
    static std::variant<UpdateItem, UpdateError> choose(const QList<UpdateItem>& items, const QString& build,
                                                        const QString& platform);
    // A build as a dotted number; none when it is not one.
    static std::optional<QVersionNumber> buildNumber(const QString& build);

    // Whether a feed, archive or page may be fetched from `url`: https, or
    // http to this computer.
    static bool allowedURL(const QUrl& url);
};

} // namespace vimsel
