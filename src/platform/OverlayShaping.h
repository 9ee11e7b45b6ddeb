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

Q_SIGNALS:
    void compositingChanged();
    // Another window was mapped or raised: overlays raise themselves again.
    void stackingChanged();
};

} // namespace vimsel::platform
