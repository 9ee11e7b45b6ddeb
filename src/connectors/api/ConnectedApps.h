#pragma once

#include "cloud/ConnectedAccount.h"
#include "cloud/ConnectedApp.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace vimsel {

// The outside apps the account can connect (the catalog), the accounts
// connected to it, and connecting, reconnecting and disconnecting them in
// the browser through the account. One per process, on the main thread;
// results that arrive after the signed-in account changed are dropped.
class ConnectedApps : public QObject {
    Q_OBJECT

public:
    using App = ConnectedApp;
    using Account = ConnectedAccount;

    using QObject::QObject;

    virtual const QList<App>& catalog() const = 0;
    virtual const QList<Account>& accounts() const = 0;
    // A refresh is running.
    virtual bool loading() const = 0;
    // The slugs whose sign-in is under way.
    virtual const QSet<QString>& connecting() const = 0;
    // The last failure's sentence.
    virtual const std::optional<QString>& problem() const = 0;
    // `accounts` holds the server's answer for the signed-in account.
    virtual bool accountsLoaded() const = 0;

    // Loads the catalog when due (always with `force`), then the accounts.
    virtual QCoro::Task<> refresh(bool force) = 0;
    virtual QCoro::Task<> refreshAccounts() = 0;
    // Opens the app's sign-in page and watches for the account to become
    // active; true when the page was opened.
    virtual QCoro::Task<bool> connectApp(App app, std::optional<QString> alias, std::optional<Account> replacing) = 0;
    virtual QCoro::Task<bool> reconnect(Account account) = 0;
    virtual QCoro::Task<> disconnectAccount(Account account) = 0;
    // Whether jobs may change things in connected apps.
    virtual QCoro::Task<> setWrites(bool writes) = 0;
    // Forgets everything and stops every sign-in watch.
    virtual void reset() = 0;

    // The first catalog app with the slug.
    std::optional<App> catalogApp(const QString& slug) const;
    // An active account of the slug exists.
    bool isConnected(const QString& slug) const;
    // The accounts whose status is "ACTIVE", in order.
    QList<Account> activeAccounts() const;

    // "alias · display name", either alone, or "Account".
    static QString accountLabel(const Account& account);
    // The status in words: "Connected", "Sign-in expired", …
    static QString statusLabel(const Account& account);
    // What jobs can do in the app; `fallback` for an app without a sentence.
    static QString capabilities(const QString& slug, const QString& fallback);
    // Two example requests for the app.
    static QStringList examples(const QString& slug, const QString& name);
    // The fixed id of the apps connector.
    static QUuid appsConnectorID();

Q_SIGNALS:
    void changed();
};

} // namespace vimsel
