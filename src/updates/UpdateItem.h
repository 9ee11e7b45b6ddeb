#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace vimsel {

// One release of the update feed.
struct UpdateItem {
    QString displayVersion; // "0.2.0"
    QString version;        // the build, compared to ours
    std::optional<QDateTime> date;
    QString description;    // inline notes, markup or plain text
    std::optional<QUrl> releaseNotesURL;
    // A release that is not installed from here: the user opens its page.
    bool informationOnly = false;
    std::optional<QUrl> infoURL;
    QString platform;
    QUrl archiveURL;
    // The enclosure named an address that may not be fetched (http to
    // another computer); `archiveURL` is then empty.
    bool archiveRefused = false;
    qint64 length = 0;
    // The archive's minisign signature file.
    QByteArray signature;
};

} // namespace vimsel
