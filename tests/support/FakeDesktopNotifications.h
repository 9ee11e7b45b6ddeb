#pragma once

#include "platform/DesktopNotifications.h"

#include <QList>
#include <QString>

#include <utility>

namespace vimsel::test {

// Records leave asked for and every notification posted.
class FakeDesktopNotifications final : public platform::DesktopNotifications {
public:
    void requestPermission() override { ++permissionRequests; }
    void post(const QString& title, const QString& body) override { posted.append({title, body}); }

    int permissionRequests = 0;
    QList<std::pair<QString, QString>> posted;
};

} // namespace vimsel::test
