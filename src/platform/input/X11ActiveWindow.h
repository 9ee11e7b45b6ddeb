#pragma once

#include "platform/ActiveWindow.h"

#include <QByteArray>

struct _XDisplay;

namespace vimsel::platform {

// The front window from EWMH: _NET_ACTIVE_WINDOW and its WM_CLASS class
// name (its instance name when the class is empty). Main thread.
class X11ActiveWindow final : public ActiveWindow {
public:
    explicit X11ActiveWindow(QByteArray display = {});
    ~X11ActiveWindow() override;
    X11ActiveWindow(const X11ActiveWindow&) = delete;
    X11ActiveWindow& operator=(const X11ActiveWindow&) = delete;

    QString appID() override;

private:
    QByteArray m_displayName;
    _XDisplay* m_display = nullptr;
};

} // namespace vimsel::platform
