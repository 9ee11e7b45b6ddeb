#include "connectors/CloudConnectedApps.h"

#include "cloud/CloudService.h"
#include "kit/Latch.h"
#include "kit/OutsideText.h"
#include "store/DiagnosticLog.h"

namespace vimsel {

CloudConnectedApps::CloudConnectedApps(Services services, QObject* parent)
    : ConnectedApps(parent)
    , m_services(std::move(services))
{
}

CloudConnectedApps::~CloudConnectedApps()
{
    for (const Watch& watch : std::as_const(m_watchers))
        watch.stop->open();
}

bool CloudConnectedApps::signedIn() const
{
    const CloudService* cloud = m_services.cloud;
    return cloud && cloud->storedToken().has_value() && cloud->account().has_value();
}

bool CloudConnectedApps::writesAllowed() const
{
    const CloudService* cloud = m_services.cloud;
    return cloud && cloud->account() && cloud->account()->appsWrites;
}

void CloudConnectedApps::noteAccount()
{
    const CloudService* cloud = m_services.cloud;
    const std::optional<QString> current =
        cloud && cloud->account() ? std::optional<QString>(cloud->account()->email) : std::nullopt;
    if (current == m_loadedFor)
        return;
    m_accounts.clear();
    m_accountsLoaded = false;
    m_loadedFor = current;
    Q_EMIT changed();
}

bool CloudConnectedApps::isCurrent(const std::optional<QString>& key) const
{
    return signedIn() && m_loadedFor == key && key && m_services.cloud->account()->email == *key;
}

void CloudConnectedApps::setProblem(std::optional<QString> problem)
{
    m_problem = std::move(problem);
    Q_EMIT changed();
}

QCoro::Task<> CloudConnectedApps::refresh(bool force)
{
    const QPointer<CloudConnectedApps> self(this);
    if (!signedIn()) {
        reset();
        co_return;
    }
    noteAccount();
    const std::optional<QString> key = m_loadedFor;
    m_loading = true;
    Q_EMIT changed();

    const double now = m_services.clock->now();
    const bool due = force || m_catalog.isEmpty() || !m_catalogFetchedAt || now - *m_catalogFetchedAt > catalogSeconds;
    if (due) {
        CloudResult<QList<App>> catalog = co_await m_services.cloud->appsCatalog();
        if (!self)
            co_return;
        if (!catalog) {
            m_loading = false;
            setProblem(catalog.error().description());
            co_return;
        }
        if (!isCurrent(key)) {
            m_loading = false;
            Q_EMIT changed();
            co_return;
        }
        m_catalog = std::move(catalog).value();
        m_catalogFetchedAt = m_services.clock->now();
        Q_EMIT changed();
    }

    CloudResult<QList<Account>> accounts = co_await m_services.cloud->fetchAppAccounts();
    if (!self)
        co_return;
    m_loading = false;
    if (!accounts) {
        setProblem(accounts.error().description());
        co_return;
    }
    if (isCurrent(key)) {
        m_accounts = std::move(accounts).value();
        m_accountsLoaded = true;
        m_problem.reset();
    }
    Q_EMIT changed();
}

QCoro::Task<> CloudConnectedApps::refreshAccounts()
{
    const QPointer<CloudConnectedApps> self(this);
    if (!signedIn()) {
        reset();
        co_return;
    }
    noteAccount();
    const std::optional<QString> key = m_loadedFor;
    CloudResult<QList<Account>> accounts = co_await m_services.cloud->fetchAppAccounts();
    if (!self || !accounts || !isCurrent(key))
        co_return;
    m_accounts = std::move(accounts).value();
    m_accountsLoaded = true;
    Q_EMIT changed();
}

QCoro::Task<bool> CloudConnectedApps::connectApp(App app, std::optional<QString> alias,
                                                 std::optional<Account> replacing)
{
    const QPointer<CloudConnectedApps> self(this);
    if (!signedIn() || m_connecting.contains(app.slug))
        co_return false;
    m_connecting.insert(app.slug);
    Q_EMIT changed();

    std::optional<QString> replacedID;
    if (replacing)
        replacedID = replacing->id;
    CloudResult<AppConnection> link = co_await m_services.cloud->connectApp(app.slug, alias, replacedID);
    if (!self)
        co_return false;
    const bool https = link && link->signInLink.scheme() == QLatin1String("https") && !link->signInLink.host().isEmpty();
    if (!https) {
        m_connecting.remove(app.slug);
        setProblem(link ? QStringLiteral("Vimsel Cloud didn't return a sign-in link") : link.error().description());
        co_return false;
    }
    if (hookFilled(bool(m_services.openURL), "connectors: cloud connected apps", "open url"))
        m_services.openURL(link->signInLink);
    m_problem.reset();
    diagnosticLog(QStringLiteral("apps: connect link opened for ") + app.slug);

    QSet<QString> known;
    for (const Account& account : activeAccounts())
        known.insert(account.id);
    if (const auto running = m_watchers.constFind(app.slug); running != m_watchers.cend())
        running->stop->open();
    const Watch watch{++m_nextWatch, std::make_shared<Latch>()};
    m_watchers.insert(app.slug, watch);
    Q_EMIT changed();
    watchSignIn(m_loadedFor, known, link->accountID, app, watch.id, watch.stop);
    co_return true;
}

QCoro::Task<bool> CloudConnectedApps::pause(std::shared_ptr<Latch> stop)
{
    auto done = std::make_shared<Latch>();
    const std::unique_ptr<platform::Clock::Timer> timer =
        m_services.clock->after(pollSeconds, [done] { done->open(); });
    const QMetaObject::Connection cut = QObject::connect(stop.get(), &Latch::opened, done.get(), [done] { done->open(); });
    if (stop->isOpen())
        done->open();
    co_await done->wait();
    QObject::disconnect(cut);
    co_return !stop->isOpen();
}

QCoro::Task<> CloudConnectedApps::watchSignIn(std::optional<QString> key, QSet<QString> known,
                                              std::optional<QString> expected, App app, quint64 watch,
                                              std::shared_ptr<Latch> stop)
{
    const QPointer<CloudConnectedApps> self(this);
    const auto stillOurs = [this, &app, watch] {
        const auto found = m_watchers.constFind(app.slug);
        return found != m_watchers.cend() && found->id == watch;
    };
    for (int poll = 1; poll <= maxPolls; ++poll) {
        const bool waited = co_await pause(stop);
        if (!waited || !self)
            co_return;
        if (!isCurrent(key)) {
            // The account went away: the slug is free for the next one.
            if (stillOurs()) {
                m_connecting.remove(app.slug);
                Q_EMIT changed();
            }
            co_return;
        }
        CloudResult<QList<Account>> accounts = co_await m_services.cloud->fetchAppAccounts();
        if (!self || stop->isOpen())
            co_return;
        if (!accounts || !isCurrent(key))
            continue;
        m_accounts = std::move(accounts).value();
        Q_EMIT changed();
        std::optional<Account> matched;
        for (const Account& account : std::as_const(m_accounts)) {
            if (account.status != QLatin1String("ACTIVE"))
                continue;
            const bool fits = expected ? account.id == *expected
                                       : account.slug == app.slug && (known.isEmpty() || !known.contains(account.id));
            if (fits) {
                matched = account;
                break;
            }
        }
        if (!matched)
            continue;
        QString said = OutsideText::isolated(app.name) + QStringLiteral(" is connected");
        if (matched->displayName)
            said += QStringLiteral(" (") + OutsideText::isolated(*matched->displayName) + u')';
        said += u'.';
        if (hookFilled(bool(m_services.showBubble), "connectors: cloud connected apps", "show bubble"))
            m_services.showBubble(said, false);
        if (hookFilled(bool(m_services.playSparkle), "connectors: cloud connected apps", "play sparkle"))
            m_services.playSparkle(0.6);
        diagnosticLog(QStringLiteral("apps: ") + app.slug + QStringLiteral(" connected"));
        break;
    }
    if (!self)
        co_return;
    if (stillOurs()) {
        m_connecting.remove(app.slug);
        Q_EMIT changed();
    }
    co_await refreshCloudAccount();
}

QCoro::Task<> CloudConnectedApps::refreshCloudAccount()
{
    QPointer<CloudService> cloud(m_services.cloud);
    if (cloud)
        (void)co_await cloud->refreshAccount();
}

QCoro::Task<bool> CloudConnectedApps::reconnect(Account account)
{
    std::optional<App> app = catalogApp(account.slug);
    if (!app) {
        App minimal;
        minimal.slug = account.slug;
        minimal.name = account.name;
        minimal.managedAuth = true;
        app = minimal;
    }
    const std::optional<QString> alias = account.alias;
    co_return co_await connectApp(*app, alias, account);
}

QCoro::Task<> CloudConnectedApps::disconnectAccount(Account account)
{
    const QPointer<CloudConnectedApps> self(this);
    if (!signedIn())
        co_return;
    CloudResult<void> done = co_await m_services.cloud->disconnectApp(account.id);
    if (!self)
        co_return;
    if (!done) {
        setProblem(done.error().description());
        co_return;
    }
    m_accounts.removeIf([&account](const Account& each) { return each.id == account.id; });
    m_problem.reset();
    Q_EMIT changed();
    diagnosticLog(QStringLiteral("apps: ") + account.slug + QStringLiteral(" disconnected"));
    co_await refreshCloudAccount();
}

QCoro::Task<> CloudConnectedApps::setWrites(bool writes)
{
    const QPointer<CloudConnectedApps> self(this);
    CloudResult<void> done = co_await m_services.cloud->saveAppSettings(writes);
    if (!self)
        co_return;
    if (!done) {
        setProblem(done.error().description());
        co_return;
    }
    setProblem(std::nullopt);
    diagnosticLog(QStringLiteral("apps: writes ") + (writes ? QStringLiteral("on") : QStringLiteral("off")));
}

void CloudConnectedApps::reset()
{
    m_catalog.clear();
    m_accounts.clear();
    m_accountsLoaded = false;
    m_catalogFetchedAt.reset();
    m_loadedFor.reset();
    for (const Watch& watch : std::as_const(m_watchers))
        watch.stop->open();
    m_watchers.clear();
    m_connecting.clear();
    Q_EMIT changed();
}

} // namespace vimsel
