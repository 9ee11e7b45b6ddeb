#pragma once

#include "connectors/ConnectorCatalog.h"
#include "connectors/api/ConnectedApps.h"
#include "connectors/api/ConnectorSuggestions.h"
#include "platform/Clock.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vimsel::platform {
class AccessibilityTree;
class FrontApps;
class WindowList;
} // namespace vimsel::platform

namespace vimsel {

// Notices the outside service the user keeps working in (the front app and
// its focused window's title) and, after two minutes of matching time,
// offers to connect it: through the account's connected apps when the
// account offers the service, else in the companion cursor's bubble. Looks
// when the front window or its title changes, and counts every 15 s only
// while a service it would offer is in front. Its counts live in memory
// only. Main thread; the title is read on a worker.
class ConnectorSuggester : public QObject, public ConnectorSuggestions {
    Q_OBJECT

public:
    static constexpr double tickSeconds = 15;
    static constexpr int ticksBeforeOffer = 8;
    static constexpr double offerSeconds = 86400;

    struct Services {
        platform::Clock* clock = nullptr;
        platform::FrontApps* frontApps = nullptr;
        platform::AccessibilityTree* accessibility = nullptr;
        platform::WindowList* windows = nullptr;
        ConnectedApps* apps = nullptr;
        std::function<bool()> onCall;
        std::function<bool()> signedIn;
        std::function<QList<Connector>()> connectors;
        // The connect offer card.
        std::function<bool(const QString& slug)> shouldOffer;
        std::function<void(const ConnectedApps::App&)> offer;
        std::function<void(const QString& text, bool readingTime)> showBubble;
    };

    explicit ConnectorSuggester(Services services, QObject* parent = nullptr);
    ~ConnectorSuggester() override;

    void start() override;
    // One 15 s check.
    void tick();
    // Counts the entry the app and the lower-cased title show, and offers it
    // when it is due.
    void consider(const QString& appID, const QString& title);
    // Whether 15 s checks run: a service that may still be offered is in front.
    bool counting() const { return m_timer != nullptr; }

    bool scanning() const { return m_scanning; }
    int seen(const QString& name) const { return m_seen.value(name, 0); }

private:
    // The next tick, 15 s from now.
    void arm();
    // Another window or title in front: a look that counts nothing.
    void frontChanged();
    // Reads the front window's title; `counts` for a tick.
    void look(bool counts);
    // Reads the focused window's title on a worker, then considers it.
    QCoro::Task<> scan(QString appID, qint64 pid, quint64 window, bool counts);
    // The entry matches, is not connected and was not offered within a day.
    bool mayOffer(const QString& appID, const QString& title) const;
    static QCoro::Task<> loadCatalog(QPointer<ConnectedApps> apps);
    const ConnectorCatalog::App* match(const QString& appID, const QString& title) const;

    Services m_services;
    std::unique_ptr<platform::Clock::Timer> m_timer;
    bool m_started = false;
    QHash<QString, int> m_seen;
    QHash<QString, double> m_offered;
    bool m_scanning = false;
    // The front changed while a read was out.
    bool m_lookAgain = false;
};

} // namespace vimsel
