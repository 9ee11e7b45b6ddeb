#pragma once

#include <QObject>

namespace vimsel::platform {

// Notices that another program began a drag-and-drop. Main thread.
class DragWatch : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // A drag began in a window of another program.
    void dragStarted();
};

} // namespace vimsel::platform
