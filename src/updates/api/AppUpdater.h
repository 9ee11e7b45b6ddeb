#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace vimsel {

// Software updates as the shell shows them.
class AppUpdater : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Sets the 3,600 s check interval and starts the update framework.
    virtual void start() = 0;
    // Whether the framework was started (the menu shows no update row before).
    virtual bool started() const = 0;
    virtual std::optional<QString> waitingVersion() const = 0;
    virtual bool checking() const = 0;
    virtual bool canCheck() const = 0;
    // Looks for an update now.
    virtual void checkForUpdates() = 0;
    // Installs the waiting update and relaunches; false when there is no way to.
    virtual bool installNow() = 0;
    // The running version: the short version, then the build in parentheses
    // when it differs.
    virtual QString versionText() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace vimsel
