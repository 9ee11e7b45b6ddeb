#pragma once

#include "server/api/BrowserSetup.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vimsel {

// The Chromium browsers the extension's set-up supports, each known by its
// own id, with the desktop entries it is installed as on Linux (none for
// the ones without a Linux build).
class SupportedBrowsers {
public:
    struct Row {
        QString name;
        QString id;
        // The extensions page is this scheme followed by "://extensions".
        QString scheme;
        QStringList desktopIDs;
    };

    static const QList<Row>& table();
    static std::optional<Row> find(const QString& id);
    static QString extensionsPage(const Row& row);
    // The rows with an installed desktop entry, in table order.
    static QList<BrowserSetup::Browser> installed(const std::function<bool(const QString& desktopID)>& isInstalled);
    // Whether a window's application id (its WM_CLASS or desktop-entry id)
    // is one of the row's browsers.
    static bool ownsWindow(const Row& row, const QString& appID);
};

} // namespace vimsel
