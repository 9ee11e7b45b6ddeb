#include "screen/InkStageOverlay.h"

#include "notch/NotchCardPanel.h"
#include "platform/OverlayShaping.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>

namespace vimsel {

InkStageOverlay::InkStageOverlay(const InkDisplay& display, platform::OverlayShaping* shaping)
    : m_shaping(shaping)
{
    setFlags(NotchCardPanel::overlayFlags(false));
    setColor(Qt::transparent);
    setGeometry(display.frame.toAlignedRect());
    m_time.start();
    // A frame that never comes (an unexposed window) does not stop the clock.
    m_stall.setInterval(50);
    connect(&m_stall, &QTimer::timeout, this, &InkStageOverlay::frame);
    connect(this, &QQuickWindow::frameSwapped, this, &InkStageOverlay::frame);
    connect(this, &QQuickWindow::afterAnimating, this, &InkStageOverlay::reshape);
    if (m_shaping) {
        connect(m_shaping, &platform::OverlayShaping::compositingChanged, this, [this] {
            m_boundingSet = false;
            reshape();
        });
    }
    show();
    raise();
    if (m_shaping)
        m_shaping->setInputRegion(winId(), {});
    reshape();
}

InkStageOverlay::~InkStageOverlay() = default;

void InkStageOverlay::setFramesWanted(bool wanted)
{
    m_wanted = wanted;
    if (wanted) {
        m_stall.start();
        requestUpdate();
    } else {
        m_stall.stop();
    }
}

void InkStageOverlay::frame()
{
    if (!m_wanted)
        return;
    m_stall.start();
    if (m_onFrame)
        m_onFrame(double(m_time.nsecsElapsed()) / 1e9);
    if (m_wanted)
        requestUpdate();
}

void InkStageOverlay::setTakesPointer(bool takes)
{
    if (takes == m_takesPointer)
        return;
    m_takesPointer = takes;
    if (m_shaping)
        m_shaping->setInputRegion(winId(), takes ? QList<QRect>{QRect(QPoint(0, 0), size())} : QList<QRect>{});
    if (takes) {
        raise();
        setCursor(Qt::CrossCursor);
    } else {
        unsetCursor();
    }
    // The grab takes every press and drag, wherever the window is cut.
    setMouseGrabEnabled(takes);
}

namespace {

// The boxes of every shown item that draws, in window pixels.
void collectBoxes(QQuickItem* item, const QRect& window, QList<QRect>& boxes)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (item->flags() & QQuickItem::ItemHasContents) {
        // An item larger than its ink says where it drew.
        const QVariant ink = item->property("inkBounds");
        const QRectF local = ink.isValid() ? ink.toRectF() : item->boundingRect();
        const QRect box = item->mapRectToScene(local).toAlignedRect().intersected(window);
        if (!box.isEmpty() && !boxes.contains(box))
            boxes.append(box);
    }
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        collectBoxes(child, window, boxes);
}

} // namespace

QList<QRect> InkStageOverlay::drawnBoxes() const
{
    QList<QRect> boxes;
    collectBoxes(contentItem(), QRect(QPoint(0, 0), size()), boxes);
    return boxes;
}

void InkStageOverlay::reshape()
{
    // Raised whenever ink appears. Not on every restack: other overlays
    // raise themselves then too, and two would trade places forever.
    const QList<QRect> drawn = drawnBoxes();
    if (!drawn.isEmpty() && !m_hadInk)
        raise();
    m_hadInk = !drawn.isEmpty();
    if (!m_shaping)
        return;
    QList<QRect> bounding;
    if (m_shaping->compositing()) {
        bounding = {};
    } else {
        bounding = drawn;
        if (bounding.isEmpty())
            bounding = {QRect()};
    }
    if (m_boundingSet && bounding == m_bounding)
        return;
    m_bounding = bounding;
    m_boundingSet = true;
    m_shaping->setBoundingRegion(winId(), bounding);
}

InkStage::Dependencies InkStageOverlay::dependencies(platform::OverlayShaping* shaping)
{
    InkStage::Dependencies deps;
    deps.displays = [] {
        QList<InkDisplay> displays;
        QList<QScreen*> screens = QGuiApplication::screens();
        QScreen* primary = QGuiApplication::primaryScreen();
        if (primary && screens.removeOne(primary))
            screens.prepend(primary);
        for (QScreen* screen : screens)
            displays.append({QRectF(screen->geometry()), QRectF(screen->availableGeometry()),
                             screen->devicePixelRatio()});
        return displays;
    };
    QPointer<platform::OverlayShaping> weak(shaping);
    deps.makeWindow = [weak](const InkDisplay& display) -> std::unique_ptr<InkStageWindow> {
        return std::make_unique<InkStageOverlay>(display, weak.data());
    };
    return deps;
}

void InkStageOverlay::followScreens(InkStage& stage)
{
    QPointer<InkStage> weak(&stage);
    auto resync = [weak] {
        if (weak && !weak->stages().empty())
            weak->syncStages();
    };
    auto watch = [weak, resync](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, weak.data(), resync);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &stage, [watch, resync](QScreen* screen) {
        watch(screen);
        resync();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &stage, resync);
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &stage, resync);
}

} // namespace vimsel
