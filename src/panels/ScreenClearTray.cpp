#include "panels/ScreenClearTray.h"

#include "kit/surface/NotchCardPanel.h"
#include "kit/surface/NotchStack.h"
#include "panels/ClearTrayPlace.h"
#include "store/DiagnosticLog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace vimsel {

namespace {

void call(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

} // namespace

ScreenClearTray::ScreenClearTray(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
}

ScreenClearTray::~ScreenClearTray()
{
    if (m_panel && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

QWindow* ScreenClearTray::panel() const
{
    return m_panel.get();
}

bool ScreenClearTray::hasMarks() const
{
    if (ask(m_services.overlayMarks) && !ask(m_services.overlayGuide))
        return true;
    return ask(m_services.boardsOpen) || ask(m_services.sketchesOpen) || ask(m_services.drawingMarks);
}

QRectF ScreenClearTray::markedRegion() const
{
    ClearTrayPlace::Regions regions;
    if (ask(m_services.overlayMarks) && !ask(m_services.overlayGuide)
        && hookFilled(bool(m_services.overlayBounds), "panels: the screen clear tray", "overlay bounds"))
        regions.overlay = m_services.overlayBounds();
    if (ask(m_services.drawingMarks)
        && hookFilled(bool(m_services.drawnScreen), "panels: the screen clear tray", "drawn screen"))
        regions.drawn = m_services.drawnScreen();
    if (hookFilled(bool(m_services.boardScreen), "panels: the screen clear tray", "board screen"))
        regions.board = m_services.boardScreen();
    if (hookFilled(bool(m_services.sketchScreen), "panels: the screen clear tray", "sketch screen"))
        regions.sketch = m_services.sketchScreen();
    if (hookFilled(bool(m_services.underMouse), "panels: the screen clear tray", "under mouse"))
        regions.underMouse = m_services.underMouse();
    return ClearTrayPlace::markedRegion(regions);
}

QRectF ScreenClearTray::pillFrame() const
{
    const ScreenSpace screens = m_services.screens ? m_services.screens() : ScreenSpace();
    NotchStack* stack = m_services.stack;
    const QRectF yUp = ClearTrayPlace::pillFrame(
        screens, markedRegion(), m_services.island ? m_services.island() : std::nullopt,
        [stack](const QRectF& rect) { return stack ? stack->lowestEdge(rect) : std::nullopt; });
    return screens.toYDown(yUp);
}

void ScreenClearTray::refresh()
{
    // Placing the pill moves a window of ours: no refresh from inside one.
    if (m_refreshing)
        return;
    m_refreshing = true;
    const bool marks = hasMarks();
    if (marks != m_showing) {
        m_showing = marks;
        if (hookFilled(bool(m_services.stack), "panels: the screen clear tray", "stack"))
            m_services.stack->relayout(true);
    }
    if (!marks) {
        if (m_panel)
            m_panel->hide();
        m_refreshing = false;
        return;
    }
    if (!m_panel)
        makePanel();
    if (m_panel && m_panel->card()) {
        m_panel->setGeometry(pillFrame().toAlignedRect());
        m_panel->show();
        m_panel->raise();
    }
    m_refreshing = false;
}

void ScreenClearTray::makePanel()
{
    QPointer<ScreenClearTray> self(this);
    if (hookFilled(bool(m_services.stack), "panels: the screen clear tray", "stack"))
        m_services.stack->setOnLayout([self] {
            if (self)
                self->refresh();
        });
    QCoreApplication::instance()->installEventFilter(this);
    if (!hookFilled(bool(m_services.engine), "panels: the screen clear tray", "engine"))
        return;
    m_panel = std::make_unique<NotchCardPanel>(
        *m_services.engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Panels/qml/ClearPillView.qml")),
        QVariantMap{{QStringLiteral("tray"), QVariant::fromValue(static_cast<QObject*>(this))}});
    m_panel->presenter().setLevel(OverlayPresenter::Level::screen);
}

bool ScreenClearTray::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move) {
        auto* window = qobject_cast<QWindow*>(watched);
        if (window && window != m_panel.get())
            refresh();
    }
    return QObject::eventFilter(watched, event);
}

void ScreenClearTray::clearEverything()
{
    if (hookFilled(bool(m_services.stack), "panels: the screen clear tray", "stack"))
        m_services.stack->clearAll();
    call(m_services.clearOverlay);
    call(m_services.clearAnswerCard);
    call(m_services.closeResultCard);
    call(m_services.closeBoards);
    call(m_services.closeSketches);
    call(m_services.hideStrip);
    call(m_services.clearDrawing);
    refresh();
}

} // namespace vimsel
