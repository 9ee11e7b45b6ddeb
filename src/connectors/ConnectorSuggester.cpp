#include "connectors/ConnectorSuggester.h"

#include "kit/OffMainThread.h"
#include "kit/OutsideText.h"
#include "platform/AccessibilityTree.h"
#include "platform/AppIds.h"
#include "platform/FrontApps.h"
#include "platform/LogText.h"
#include "platform/WindowList.h"
#include "store/DiagnosticLog.h"

#include <QPointer>

#include <utility>

namespace vimsel {

namespace {

constexpr double titleTimeout = 0.2;

bool containsAny(const QString& title, const QStringList& words)
{
    return std::any_of(words.cbegin(), words.cend(),
                       [&title](const QString& word) { return title.contains(word.toLower()); });
}

} // namespace

ConnectorSuggester::ConnectorSuggester(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

ConnectorSuggester::~ConnectorSuggester() = default;

void ConnectorSuggester::start()
{
    if (m_started)
        return;
    m_started = true;
    if (hookFilled(bool(m_services.frontApps), "connectors: connector suggester", "front apps"))
        m_services.frontApps->watchChanges([self = QPointer<ConnectorSuggester>(this)] {
            if (self)
                self->frontChanged();
        });
    look(false);
}

void ConnectorSuggester::arm()
{
    m_timer = m_services.clock->after(tickSeconds, [self = QPointer<ConnectorSuggester>(this)] {
        if (self)
            self->tick();
    });
}

void ConnectorSuggester::frontChanged()
{
    if (m_scanning)
        m_lookAgain = true;
    else
        look(false);
}

void ConnectorSuggester::tick()
{
    look(true);
}

void ConnectorSuggester::look(bool counts)
{
    if (m_scanning)
        return;
    const std::optional<platform::FrontApps::App> front =
        m_services.frontApps ? m_services.frontApps->frontmost() : std::nullopt;
    if (!front) {
        m_timer.reset();
        return;
    }
    if (m_services.onCall && m_services.onCall()) {
        // Nothing counts during a call; the checks go on until it ends.
        if (counts)
            arm();
        return;
    }
    m_scanning = true;
    scan(front->appID, front->pid, front->window, counts);
}

QCoro::Task<> ConnectorSuggester::scan(QString appID, qint64 pid, quint64 window, bool counts)
{
    const QPointer<ConnectorSuggester> self(this);
    platform::AccessibilityTree* accessibility = m_services.accessibility;
    platform::WindowList* windows = m_services.windows;
    // The focused window's title from the accessibility tree, else the
    // window manager's for that window.
    QCoro::Task<QString> reading = offMainThread<QString>([accessibility, windows, pid, window] {
        if (const auto focused = accessibility->focusedWindow(pid, titleTimeout); focused && !focused->title.isEmpty())
            return focused->title.toLower();
        for (const platform::WindowList::Window& each : windows->onScreen()) {
            if (each.id == window)
                return each.title.toLower();
        }
        return QString();
    });
    const QString title = co_await std::move(reading);
    if (!self)
        co_return;
    m_scanning = false;
    if (counts)
        consider(appID, title);
    if (!mayOffer(appID, title))
        m_timer.reset();
    else if (counts || !m_timer)
        arm();
    if (std::exchange(m_lookAgain, false))
        look(false);
}

bool ConnectorSuggester::mayOffer(const QString& appID, const QString& title) const
{
    const ConnectorCatalog::App* app = match(appID, title);
    if (!app)
        return false;
    const QList<Connector> connectors = m_services.connectors ? m_services.connectors() : QList<Connector>();
    if (ConnectorCatalog::connectedCount(*app, connectors) != 0)
        return false;
    const auto last = m_offered.constFind(app->name);
    return last == m_offered.cend() || m_services.clock->now() - *last > offerSeconds;
}

QCoro::Task<> ConnectorSuggester::loadCatalog(QPointer<ConnectedApps> apps)
{
    if (apps)
        co_await apps->refresh(false);
}

const ConnectorCatalog::App* ConnectorSuggester::match(const QString& appID, const QString& title) const
{
    for (const ConnectorCatalog::App& app : ConnectorCatalog::apps()) {
        const bool byApp = std::any_of(app.bundleIDs.cbegin(), app.bundleIDs.cend(),
                                       [&appID](const QString& id) { return platform::AppIds::matches(appID, id); });
        if (byApp || containsAny(title, app.titleWords) || containsAny(title, app.websiteDomains))
            return &app;
    }
    return nullptr;
}

void ConnectorSuggester::consider(const QString& appID, const QString& title)
{
    const ConnectorCatalog::App* app = match(appID, title);
    if (!app)
        return;
    const QList<Connector> connectors = m_services.connectors ? m_services.connectors() : QList<Connector>();
    if (ConnectorCatalog::connectedCount(*app, connectors) != 0)
        return;
    const int count = ++m_seen[app->name];
    if (count < ticksBeforeOffer)
        return;
    const double now = m_services.clock->now();
    if (const auto last = m_offered.constFind(app->name);
        last != m_offered.cend() && now - *last <= offerSeconds)
        return;
    ConnectedApps* apps = m_services.apps;
    const bool signedIn = m_services.signedIn && m_services.signedIn();
    if (signedIn && apps && apps->catalog().isEmpty()) {
        // The catalog first; the next matching tick makes the offer.
        loadCatalog(apps);
        return;
    }
    m_offered.insert(app->name, now);
    m_seen.insert(app->name, 0);
    const std::optional<ConnectedApps::App> account = apps ? apps->catalogApp(app->appsSlug()) : std::nullopt;
    if (account) {
        if (m_services.shouldOffer && m_services.shouldOffer(account->slug)
            && hookFilled(bool(m_services.offer), "connectors: connector suggester", "offer"))
            m_services.offer(*account);
        return;
    }
    if (hookFilled(bool(m_services.showBubble), "connectors: connector suggester", "show bubble"))
        m_services.showBubble(QStringLiteral("Connect ") + OutsideText::isolated(app->name)
                                  + QStringLiteral(" so I can work with it? Settings \u203A Connectors."),
                              true);
    diagnosticLog(QStringLiteral("connector suggestion: ") + platform::LogText::escaped(app->name));
}

} // namespace vimsel
