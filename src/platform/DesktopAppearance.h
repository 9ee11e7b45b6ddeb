#pragma once

#include <QObject>

namespace vimsel::platform {

// The desktop's appearance settings: whether menus are drawn dark, and
// whether animations are off (Reduce Motion). Read without waiting: until the
// desktop answers, light, with motion. Main thread.
class DesktopAppearance : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool prefersDark() const = 0;
    virtual bool reducesMotion() const = 0;
    // The desktop's pointer size in pixels: XCURSOR_SIZE, 0 when unset.
    virtual int cursorSize() const { return qEnvironmentVariableIntValue("XCURSOR_SIZE"); }

Q_SIGNALS:
    void changed();
};

} // namespace vimsel::platform
