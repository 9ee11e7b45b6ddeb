#pragma once

#include "kit/overlay/DrawnRegion.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>

#include <optional>

class QQuickWindow;
class QWindow;

namespace vimsel {

namespace platform {
class OverlayShaping;
}

// How a floating surface meets the desktop. With a compositor the window
// is drawn whole and blended. Without one every clear pixel shows black,
// so on every frame the window is cut to what its items draw (see
// DrawnRegion) inside the owner's outline, and a window faded below half
// its opacity, which nothing blends, is cut away entirely. Clicks land where
// the owner asks. The presenter alone shapes its window. When a
// compositor starts or stops, every shown overlay is shaped again. The
// window is raised each time it is shown, and kept over other programs'
// windows at its level (see OverlayStacking). The presenter is a child of
// its window. Main thread.
class OverlayPresenter : public QObject {
    Q_OBJECT

public:
    enum class Clicks {
        none,   // every click passes through
        drawn,  // clicks land where the window draws
        whole,  // the whole window takes clicks
        region, // inside the region the owner sets
    };
    // Where the window stands among overlays, lowest first.
    enum class Level {
        status, // cards, marks, captions and most panels
        island, // over the cards it leaves room for
        screen, // screen-wide layers and what stands on them: ink, the Clear pill, pickers
        pointer, // the companion cursor, over the ink it carries
    };

    // Makes the window an overlay: frameless and on top, past the window
    // manager unless it takes typing (then a managed utility window),
    // with a clear background and an alpha channel.
    OverlayPresenter(QQuickWindow& window, Clicks clicks, bool takesKeys = false);
    ~OverlayPresenter() override;

    static Qt::WindowFlags flags(bool takesKeys);
    // The presenter of a window, if it has one.
    static OverlayPresenter* of(const QWindow* window);
    // Lets every click pass through a window or not: through its presenter,
    // else with Qt's transparent-for-input flag.
    static void letClicksThrough(QWindow& window, bool through);
    // The desktop's overlay backend for every presenter; none (off X11, in
    // tests that draw offscreen) leaves windows whole, and clicks are let
    // through with Qt's own flag.
    static void install(platform::OverlayShaping* shaping);
    static platform::OverlayShaping* shaping();

    // Whether a compositor blends this window; true without a backend.
    bool compositing() const;
    QQuickWindow& window() const { return m_window; }
    Level level() const { return m_level; }
    void setLevel(Level level);
    Clicks clicks() const { return m_clicks; }
    void setClicks(Clicks clicks);
    // Where clicks land under Clicks::region, window-local pixels.
    void setClickRegion(const QList<QRect>& region);
    // The most the window draws, window-local pixels: what its items draw
    // is cut to it on every frame (a rounded card whose square items would
    // show black corners, a board cut to its model). None leaves the items'
    // region whole.
    void setOutline(std::optional<QRegion> outline);
    // While on, every click passes through, whatever `clicks` says.
    void setClickThrough(bool through);
    bool clickThrough() const { return m_through; }
    // What the window drew at its last shaping, window-local pixels.
    const QRegion& drawn() const { return m_drawn; }
    // Shapes the window at once; it is shaped on every frame anyway.
    void reshape();

Q_SIGNALS:
    void compositingChanged();
    // After every shaping.
    void reshaped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(platform::OverlayShaping* shaping);
    void passWithoutShaping();
    QList<QRect> inputRegion() const;
    // False while ~QWindow runs (it hides the window): nothing to shape then.
    bool isQuickWindow() const;

    QQuickWindow& m_window;
    // The same window as an object, asked while it is destroyed.
    const QObject* m_object;
    Clicks m_clicks;
    Level m_level = Level::status;
    QList<QRect> m_clickRegion;
    std::optional<QRegion> m_outline;
    bool m_through = false;
    DrawnRegion::Cache m_cache;
    QRegion m_drawn;
    std::optional<QList<QRect>> m_bounding;
    std::optional<QList<QRect>> m_input;
    QPointer<platform::OverlayShaping> m_followed;
    QMetaObject::Connection m_following;
};

} // namespace vimsel
