#pragma once

#include <QList>
#include <QObject>
#include <QRect>

namespace vimsel::platform {

// What overlay windows need of the display server beyond Qt: where they
// take clicks, whether a compositor blends them, and staying on top.
// Windows are named by their native id. Main thread.
class OverlayShaping : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // True while a compositor blends windows: fades can be window opacity
    // and transparent pixels show what lies beneath.
    virtual bool compositing() const = 0;
    // Clicks land only inside `region` (window-local); empty: nowhere.
    virtual void setInputRegion(quintptr window, const QList<QRect>& region) = 0;
    // The window is drawn only inside `region`; an empty list: the whole
    // window; a list of one empty rectangle: nowhere.
    virtual void setBoundingRegion(quintptr window, const QList<QRect>& region) = 0;
    // A managed window shows on every desktop and in neither the taskbar
    // nor the pager; called as it is shown.
    virtual void keepOnAllDesktops(quintptr window) { (void)window; }

    struct Overlay {
        quintptr window = 0;
        // Higher levels stand over lower ones.
        int level = 0;
    };
    // Keeps the overlays over the other programs' windows (their pop-ups
    // aside), higher levels over lower ones; overlays of one level keep the
    // order they have among themselves. When such a window stands over one
    // of them, or a level is out of order, they are all raised in that
    // order in one batch; otherwise nothing is sent. One look at the
    // stacking order.
    virtual void keepAbove(const QList<Overlay>& overlays) { (void)overlays; }

Q_SIGNALS:
    void compositingChanged();
    // A window that is not ours was mapped or restacked; a burst of them is
    // told once. Our own raises never tell it.
    void stackingChanged();
};

} // namespace vimsel::platform
