#pragma once

#include <QObject>

namespace vimsel {

// Process-wide notifications between areas that do not know each other.
class AppNotifications : public QObject {
    Q_OBJECT

public:
    static AppNotifications& shared();

    // "vimsel.showOnboarding": run the welcome again.
    void postShowOnboarding() { Q_EMIT showOnboarding(); }

Q_SIGNALS:
    void showOnboarding();
};

} // namespace vimsel
