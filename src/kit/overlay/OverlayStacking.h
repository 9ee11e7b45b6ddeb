#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWindow;

namespace vimsel {

namespace platform {
class OverlayShaping;
}

class OverlayPresenter;

// Keeps every shown overlay that bypasses the window manager over the
// other windows of the desktop: higher levels over lower ones, and within
// a level the order the windows were last raised in. It looks when the
// desktop tells of another client's window mapped or restacked, and on the
// turn after an overlay is shown (after whatever raise came with the
// show); it changes nothing while all is in order. Main thread.
class OverlayStacking : public QObject {
    Q_OBJECT

public:
    static OverlayStacking& shared();

    void follow(platform::OverlayShaping* shaping);
    void add(OverlayPresenter& presenter);
    void remove(OverlayPresenter& presenter);
    // Looks on the next turn of the event loop.
    void shown();

Q_SIGNALS:
    // An overlay was shown or hidden, or drew a frame: what is on screen
    // may have changed.
    void changed();

private:
    OverlayStacking();
    void keep();

    QPointer<platform::OverlayShaping> m_shaping;
    QMetaObject::Connection m_following;
    QList<OverlayPresenter*> m_presenters;
    QTimer m_look;
};

} // namespace vimsel
