#pragma once

#include "connectors/api/ConnectedApps.h"
#include "kit/CopyOf.h"

namespace vimsel::test {

// The account's connected apps, scripted: a catalog, the accounts, and
// whether connecting opens a sign-in page.
class FakeConnectedApps final : public ConnectedApps {
public:
    QList<App> apps;
    // What the catalog holds after a refresh.
    QList<App> catalogOnRefresh;
    QList<Account> connected;
    bool opens = true;
    std::optional<QString> failure;
    int refreshes = 0;
    QList<App> connects;

    const QList<App>& catalog() const override { return apps; }
    const QList<Account>& accounts() const override { return connected; }
    bool loading() const override { return false; }
    const QSet<QString>& connecting() const override { return m_connecting; }
    const std::optional<QString>& problem() const override { return failure; }
    bool accountsLoaded() const override { return true; }
    QCoro::Task<> refresh(bool) override
    {
        ++refreshes;
        apps = catalogOnRefresh;
        co_return;
    }
    QCoro::Task<> refreshAccounts() override { co_return; }
    QCoro::Task<bool> connectApp(App app, std::optional<QString>, std::optional<Account>) override
    {
        connects.append(app);
        co_return copyOf(opens);
    }
    QCoro::Task<bool> reconnect(Account) override { co_return false; }
    QCoro::Task<> disconnectAccount(Account) override { co_return; }
    QCoro::Task<> setWrites(bool) override { co_return; }
    void reset() override {}

private:
    QSet<QString> m_connecting;
};

} // namespace vimsel::test
