#pragma once

#include "panels/HandOffApps.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

namespace vimsel::test {

// Installed and running catalog apps by bundle id; activation makes the
// app the front one unless told otherwise.
class FakeHandOffApps final : public HandOffApps {
public:
    QSet<QString> installed;
    QHash<QString, App> runningApps;
    std::optional<App> front;
    // When set, what a look at the front answers in place of `front`.
    std::function<std::optional<App>()> frontAnswer;
    bool activationWorks = true;
    bool launchWorks = true;
    QStringList log;

    void run(const QString& id, qint64 pid, const QString& appID = {})
    {
        installed.insert(id);
        runningApps.insert(id, App{quint64(pid) * 10, pid, appID.isEmpty() ? id : appID, id});
    }

    bool isInstalled(const QString& id) override { return installed.contains(id); }
    std::optional<App> running(const QString& id) override
    {
        if (!runningApps.contains(id))
            return std::nullopt;
        return runningApps.value(id);
    }
    bool launch(const QString& id) override
    {
        log.append(QStringLiteral("launch ") + id);
        if (launchWorks)
            run(id, 900);
        return launchWorks;
    }
    std::optional<App> frontmost() override { return frontAnswer ? frontAnswer() : front; }
    void activate(const App& app) override
    {
        log.append(QStringLiteral("activate ") + app.name);
        if (activationWorks)
            front = app;
    }
    bool belongsTo(const App& app, const QString& id) override
    {
        return runningApps.contains(id) && runningApps.value(id).pid == app.pid;
    }
};

} // namespace vimsel::test
