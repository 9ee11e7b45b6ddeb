#include "app/views/HomeWindowPanel.h"

#include "kit/WindowPlace.h"
#include "store/DiagnosticLog.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>

#include <utility>

namespace vimsel {

HomeWindowPanel::HomeWindowPanel(QQmlEngine& engine)
    : m_engine(engine)
{
}

HomeWindowPanel::~HomeWindowPanel()
{
    // Going away with the application is no closing by the user.
    if (m_window)
        QObject::disconnect(m_window, &QWindow::visibleChanged, nullptr, nullptr);
    delete m_window;
}

void HomeWindowPanel::build()
{
    if (m_window)
        return;
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/App/qml/HomeWindow.qml")));
    QObject* made = !component.isReady() ? nullptr : component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(&m_model)}});
    m_window = qobject_cast<QQuickWindow*>(made);
    if (!m_window) {
        diagnosticLog(QStringLiteral("windows: the home window failed to load: ") +
                      component.errorString().simplified());
        delete made;
        return;
    }
    m_window->resize(openingSize);
    WindowKeys::install(*m_window, m_keys);
    QObject::connect(m_window, &QWindow::windowStateChanged, m_window, [this](Qt::WindowState state) {
        m_model.setShown(m_window->isVisible() && state != Qt::WindowMinimized);
    });
    QObject::connect(m_window, &QWindow::visibleChanged, m_window, [this](bool visible) {
        m_model.setShown(visible && m_window->windowState() != Qt::WindowMinimized);
        if (visible)
            return;
        if (m_model.trayMissing())
            diagnosticLog(QStringLiteral("windows: the home window was closed with no tray; "
                                         "opening Vimsel again brings it back"));
        retire();
    });
}

std::optional<HomeWindowPanel::Plan> HomeWindowPanel::plan() const
{
    const QPoint pointer = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    Plan plan;
    plan.area = screen->availableGeometry();
    plan.frame = m_window ? WindowPlace::frameOf(*m_window) : WindowPlace::assumedFrame;
    const QSize size = m_window ? m_window->size() : openingSize;
    const QPoint topRight(plan.area.right() - WindowPlace::gap - plan.frame.right() - size.width() + 1,
                          plan.area.top() + WindowPlace::gap + plan.frame.top());
    plan.wanted = QRect(topRight, size);
    plan.minimum = m_window ? m_window->minimumSize() : QSize();
    plan.keptClear = m_keptClear ? m_keptClear() : QList<QRect>();
    return plan;
}

QRect HomeWindowPanel::plannedFrame() const
{
    if (m_window && m_window->isVisible())
        return m_window->frameGeometry();
    const std::optional<Plan> planned = plan();
    if (!planned)
        return {};
    const QList<QRect> shown = WindowPlace::shownFrames(m_window) + planned->keptClear;
    return WindowPlace::place(planned->wanted, planned->area, shown, planned->frame, planned->minimum)
        .marginsAdded(planned->frame);
}

void HomeWindowPanel::place()
{
    if (!m_window || m_window->isVisible())
        return;
    const std::optional<Plan> planned = plan();
    if (planned)
        m_window->setGeometry(WindowPlace::placeOpening(*m_window, planned->wanted, planned->area, planned->keptClear,
                                                        planned->frame, planned->minimum));
}

void HomeWindowPanel::retire()
{
    QQuickWindow* closed = std::exchange(m_window, nullptr);
    if (!closed)
        return;
    // Its own handlers end here; it may still change state while it goes.
    QObject::disconnect(closed, &QWindow::visibleChanged, closed, nullptr);
    QObject::disconnect(closed, &QWindow::windowStateChanged, closed, nullptr);
    m_closed.retire(closed, &m_engine);
}

void HomeWindowPanel::show(bool, HomePanel::Page)
{
    build();
    if (!m_window)
        return;
    m_model.refresh();
    place();
    // A window shown for the first time is put in front and focused by the
    // window manager as it maps. Asked for before then (at launch, before
    // the event loop runs), the raise and the activation would go out with
    // Qt's next flush or once it sees the map, over any window the user went
    // to while the application was still starting.
    const bool first = !m_shownBefore;
    m_shownBefore = true;
    m_window->showNormal();
    if (!first) {
        m_window->raise();
        m_window->requestActivate();
    }
}

void HomeWindowPanel::showBehind()
{
    build();
    if (!m_window || (m_window->isVisible() && m_window->windowState() != Qt::WindowMinimized))
        return;
    m_model.refresh();
    m_shownBefore = true;
    place();
    // Read by Qt's X11 backend as the window maps: a user time of 0 asks
    // the window manager not to focus it. Some put it on top all the same.
    m_window->setProperty("_q_showWithoutActivating", true);
    m_window->showNormal();
    m_window->setProperty("_q_showWithoutActivating", QVariant());
    m_window->lower();
}

void HomeWindowPanel::toggle()
{
    if (!m_model.trayMissing() && m_window && m_window->isVisible() &&
        m_window->windowState() != Qt::WindowMinimized) {
        m_window->hide();
        return;
    }
    show(true, HomePanel::Page::Home);
}

void HomeWindowPanel::showInTaskbar()
{
    build();
    place();
    if (m_window && !m_window->isVisible())
        m_window->showMinimized();
}

void HomeWindowPanel::hide()
{
    if (m_window)
        m_window->hide();
}

} // namespace vimsel
