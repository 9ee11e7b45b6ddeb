#pragma once

#include <QObject>
#include <QPoint>

namespace vimsel::platform {

// The pointer and Escape across the whole desktop, whichever window has
// them. Signals arrive on the main thread; positions are y-down global.
class PointerWatch : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts watching; false when the desktop offers no global watch.
    virtual bool start() = 0;

Q_SIGNALS:
    void moved(QPoint position);
    void buttonPressed(int button);
    void buttonReleased(int button);
    void escapePressed();
};

} // namespace vimsel::platform
