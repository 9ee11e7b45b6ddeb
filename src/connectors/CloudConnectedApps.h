#pragma once

#include "connectors/api/ConnectedApps.h"
#include "platform/Clock.h"

#include <QHash>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

namespace vimsel {

class CloudService;
class Latch;

// The connected apps through the account API. Signed in means a stored
// account token and a loaded account; every result is kept only while it
// still belongs to the account that was signed in when its request began.
// Main thread.
class CloudConnectedApps : public ConnectedApps {
    Q_OBJECT

public:
    static constexpr double catalogSeconds = 21600;
    static constexpr double pollSeconds = 3;
    static constexpr int maxPolls = 40;

    struct Services {
        CloudService* cloud = nullptr;
        platform::Clock* clock = nullptr;
        // Opens an https page in the user's browser.
        std::function<void(const QUrl&)> openURL;
        // The companion cursor's bubble.
        std::function<void(const QString& text, bool readingTime)> showBubble;
        std::function<void(double volume)> playSparkle;
    };

    explicit CloudConnectedApps(Services services, QObject* parent = nullptr);
    ~CloudConnectedApps() override;

    const QList<App>& catalog() const override { return m_catalog; }
    const QList<Account>& accounts() const override { return m_accounts; }
    bool loading() const override { return m_loading; }
    const QSet<QString>& connecting() const override { return m_connecting; }
    const std::optional<QString>& problem() const override { return m_problem; }
    bool accountsLoaded() const override { return m_accountsLoaded; }

    QCoro::Task<> refresh(bool force) override;
    QCoro::Task<> refreshAccounts() override;
    QCoro::Task<bool> connectApp(App app, std::optional<QString> alias, std::optional<Account> replacing) override;
    QCoro::Task<bool> reconnect(Account account) override;
    QCoro::Task<> disconnectAccount(Account account) override;
    QCoro::Task<> setWrites(bool writes) override;
    void reset() override;

    // A stored token and a loaded account.
    bool signedIn() const;
    // The signed-in account lets jobs change things in connected apps.
    bool writesAllowed() const;

private:
    struct Watch {
        quint64 id = 0;
        std::shared_ptr<Latch> stop;
    };

    void noteAccount();
    bool isCurrent(const std::optional<QString>& key) const;
    QCoro::Task<> watchSignIn(std::optional<QString> key, QSet<QString> known, std::optional<QString> expected,
                              App app, quint64 watch, std::shared_ptr<Latch> stop);
    // False when the wait was cut by the watch's stop.
    QCoro::Task<bool> pause(std::shared_ptr<Latch> stop);
    QCoro::Task<> refreshCloudAccount();
    void setProblem(std::optional<QString> problem);

    Services m_services;
    QList<App> m_catalog;
    QList<Account> m_accounts;
    bool m_loading = false;
    QSet<QString> m_connecting;
    std::optional<QString> m_problem;
    bool m_accountsLoaded = false;
    std::optional<QString> m_loadedFor;
    std::optional<double> m_catalogFetchedAt;
    QHash<QString, Watch> m_watchers;
    quint64 m_nextWatch = 0;
};

} // namespace vimsel
