#pragma once

#include <QObject>

namespace vimsel {

namespace platform {
class OverlayShaping;
} // namespace platform

// Keeps every card of the process that takes keys (a managed window) on
// all desktops and out of the taskbar and pager, each time it is shown.
// Installed as an event filter of the application.
class KeyCardDesktops final : public QObject {
    Q_OBJECT

public:
    explicit KeyCardDesktops(platform::OverlayShaping& shaping, QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::OverlayShaping& m_shaping;
};

} // namespace vimsel
