#pragma once

#include "updates/api/UpdateStatus.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

namespace vimsel {

// Software updates as the shell and the Setup page show them.
class AppUpdater : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Sets the 3,600 s check interval and starts the update engine.
    virtual void start() = 0;
    // Whether the engine was started (the menu shows no update row before).
    virtual bool started() const = 0;
    // The display version of a downloaded release that installs at quit.
    virtual std::optional<QString> waitingVersion() const = 0;
    virtual bool checking() const = 0;
    virtual bool canCheck() const = 0;
    // Looks for an update now (a user-initiated check).
    virtual void checkForUpdates() = 0;
    // Installs the waiting update and relaunches; false when there is no way to.
    virtual bool installNow() = 0;
    // The running version: the short version, then the build in parentheses
    // when it differs.
    virtual QString versionText() const = 0;

    // What the updater does or found.
    virtual UpdateStatus status() const { return UpdateStatus::idle(); }
    // The one-line status of the Setup page's updates section.
    virtual QString statusLine() const { return QStringLiteral("Not checked yet"); }
    // The engine's switches and its last check; changing a switch announces
    // changed().
    virtual bool automaticChecks() const { return false; }
    virtual void setAutomaticChecks(bool on) { (void)on; }
    virtual bool automaticDownloads() const { return false; }
    virtual void setAutomaticDownloads(bool on) { (void)on; }
    virtual std::optional<QDateTime> lastCheck() const { return std::nullopt; }
    // The quit path: puts a downloaded update in place without relaunching.
    virtual void installAtQuit() {}

Q_SIGNALS:
    void changed();
};

} // namespace vimsel
