#pragma once

#include "panels/HandOffApps.h"

#include <QStringList>

#include <functional>

namespace vimsel {

// The hand-off's applications on a Linux desktop: a catalog entry is
// installed when a desktop entry of one of its Linux ids (AppIds) can run,
// running when a window of the session belongs to it, started by its
// entry's Exec line (no shell). Front app and activation through FrontApps.
class DesktopHandOffApps final : public HandOffApps {
public:
    struct Entry {
        QString id;   // desktop-entry id, without ".desktop"
        QString path;
        QStringList exec;
        QString wmClass; // StartupWMClass
    };

    // `windows`: the session's top-level windows (EWMH client list);
    // empty: only the window in front is known.
    DesktopHandOffApps(platform::FrontApps& front, std::function<QList<App>()> windows = {});

    bool isInstalled(const QString& bundleID) override;
    std::optional<App> running(const QString& bundleID) override;
    bool launch(const QString& bundleID) override;
    std::optional<App> frontmost() override;
    void activate(const App& app) override;
    bool belongsTo(const App& app, const QString& bundleID) override;

    // The first desktop entry of the catalog entry that can run.
    static std::optional<Entry> entry(const QString& bundleID);
    // The Exec line split into program and arguments, field codes dropped.
    static QStringList execArguments(const QString& exec);

private:
    platform::FrontApps& m_front;
    std::function<QList<App>()> m_windows;
};

} // namespace vimsel
