#pragma once

#include "platform/DesktopNotifications.h"

#include <QObject>

#include <optional>
#include <utility>
#include <vector>

namespace vimsel::platform {

// org.freedesktop.Notifications on the session bus: asynchronous calls
// whose answers are not waited for. The body is escaped where the server
// reads markup. There is nothing to ask leave for.
class FreedesktopNotifications final : public QObject, public DesktopNotifications {
    Q_OBJECT

public:
    explicit FreedesktopNotifications(QObject* parent = nullptr);

    void requestPermission() override {}
    void post(const QString& title, const QString& body) override;

private:
    void send(const QString& title, const QString& body);

    // Whether the server reads markup in bodies; none until it answered.
    std::optional<bool> m_bodyMarkup;
    bool m_asking = false;
    std::vector<std::pair<QString, QString>> m_waiting;
};

} // namespace vimsel::platform
