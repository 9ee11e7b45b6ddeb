#pragma once

#include "platform/FrontApps.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace vimsel {

// The receiving applications of a hand-off on this computer, named by
// their catalog bundle identifiers: whether one is installed (a desktop
// entry), its running window, launching it, and the window in front.
class HandOffApps {
public:
    using App = platform::FrontApps::App;

    virtual ~HandOffApps() = default;
    virtual bool isInstalled(const QString& bundleID) = 0;
    virtual std::optional<App> running(const QString& bundleID) = 0;
    // Starts the application; false when it could not be started.
    virtual bool launch(const QString& bundleID) = 0;
    virtual std::optional<App> frontmost() = 0;
    // Asks for the window to become active.
    virtual void activate(const App& app) = 0;
    // Whether an app id in front belongs to the catalog entry.
    virtual bool belongsTo(const App& front, const QString& bundleID) = 0;
};

} // namespace vimsel
