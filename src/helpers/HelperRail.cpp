/*
 * Puts the rail and the task card on screen and feeds them the system's events. Changes in the
 * store, the jobs or the screens call refresh() on the model, which works out mode and frame and
 * emits placed; place() then shows one of two windows or neither. Presses outside the card clear
 * the model's selection, which comes back to place() the same way. The store, job and screen
 * connections are made in start(), not in the constructor.
 */
#include "helpers/HelperRail.h"

#include "helpers/api/HelperStore.h"
#include "jobs/BackgroundJobs.h"
#include "kit/WindowPlace.h"
#include "kit/surface/NotchCardPanel.h"
#include "platform/OverlayShaping.h"
#include "platform/PointerWatch.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"

#include <QCursor>
#include <QQuickItem>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace vimsel {

namespace {

const QUrl railView(QStringLiteral("qrc:/qt/qml/Vimsel/Helpers/qml/HelperRailView.qml"));
const QUrl cardView(QStringLiteral("qrc:/qt/qml/Vimsel/Helpers/qml/HelperCardView.qml"));

// The full geometry tells which screen holds the pointer; the available one, without panels and
// docks, is where the rail is placed.
QList<HelperRailModel::Screen> systemScreens()
{
    QList<HelperRailModel::Screen> screens;
    QList<QScreen*> all = QGuiApplication::screens();
    // The primary screen answers first when the pointer is on none.
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary && all.removeOne(primary))
        all.prepend(primary);
    for (QScreen* screen : std::as_const(all))
        screens.append({screen->geometry(), screen->availableGeometry()});
    return screens;
}

} // namespace

HelperRail::HelperRail(Needs needs, QObject* parent) : QObject(parent), m_needs(std::move(needs))
{
    HelperCardModel::Hooks card = m_needs.card;
    // Reads m_model only when called, so it may be set before the model exists.
    card.close = [this] { m_model->select(std::optional<QUuid>()); };
    // Made before the rail model, which keeps a reference to it. The members are declared in the
    // same order, with the windows last, so windows go first, then the rail model, then the card
    // model.
    m_card = std::make_unique<HelperCardModel>(std::move(card));
    HelperRailModel::Inputs in;
    in.store = &m_needs.store;
    // The lookups hold plain pointers to the caller's objects, which must outlive this rail.
    BackgroundJobs* jobs = &m_needs.jobs;
    in.helperJobs = [jobs](const QUuid& id) { return jobs->helperJobs(id); };
    Preferences* preferences = &m_needs.preferences;
    in.enabled = [preferences] { return HelperStore::dockEnabled(*preferences); };
    in.pointer = [] { return QPointF(QCursor::pos()); };
    in.screens = systemScreens;
    in.locale = m_needs.card.locale;
    in.showSettings = m_needs.card.openSettings;
    m_model = std::make_unique<HelperRailModel>(std::move(in), *m_card);
    connect(m_model.get(), &HelperRailModel::placed, this, &HelperRail::place);
    m_screenWatch.setInterval(2000);
    connect(&m_screenWatch, &QTimer::timeout, m_model.get(), &HelperRailModel::screenTick);
}

HelperRail::~HelperRail()
{
    // The application may already be gone at shutdown. The filter comes off before the members are
    // destroyed, because eventFilter() reads m_model.
    if (qApp)
        qApp->removeEventFilter(this);
}

void HelperRail::start()
{
    if (m_started)
        return;
    // Set before the platform check, so a second call on Wayland does not log again.
    m_started = true;
    // A prefix test, as Qt also has platform names such as "wayland-egl".
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        diagnosticLog(QStringLiteral("Helpers: the rail needs X11 and stays off on Wayland"));
        return;
    }
    connect(&m_needs.store, &HelperStore::helpersChanged, this, &HelperRail::refresh);
    connect(&m_needs.jobs, &BackgroundJobs::jobsChanged, this, &HelperRail::refresh);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        watchScreenCount();
        refresh();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen* screen) {
        // The screen on its way out may still be in Qt's list, so it is passed on to be left out
        // of the count.
        watchScreenCount(screen);
        refresh();
    });
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    // The watch is optional. Without it, presses in other programs leave the card open, while
    // those in our own windows are still caught by eventFilter().
    if (hookFilled(bool(m_needs.pointer), "helpers: the rail", "pointer")) {
        connect(m_needs.pointer, &platform::PointerWatch::input, this, &HelperRail::pointerInput);
        m_needs.pointer->start();
    }
    qApp->installEventFilter(this);
    watchScreenCount();
    // The first refresh waits for the event loop, so start() returns before any window is made.
    QTimer::singleShot(0, this, &HelperRail::refresh);
}

void HelperRail::refresh()
{
    m_model->refresh();
}

QWindow* HelperRail::railWindow() const
{
    return m_railPanel.get();
}

QWindow* HelperRail::cardWindow() const
{
    return m_cardPanel.get();
}

void HelperRail::watchScreen(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &HelperRail::refresh);
    connect(screen, &QScreen::availableGeometryChanged, this, &HelperRail::refresh);
}

void HelperRail::watchScreenCount(const QScreen* leaving)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With two screens listed and one of them leaving the count is 1, so the timer stops.
    const qsizetype count = screens.size() - (leaving && screens.contains(leaving) ? 1 : 0);
    if (count > 1)
        m_screenWatch.start();
    else
        m_screenWatch.stop();
}

// Brings the windows in line with the model and is run after each of its refreshes, so it must
// bear being repeated. The window not wanted is hidden rather than destroyed, and is used again
// later.
void HelperRail::place()
{
    const HelperRailModel::Mode mode = m_model->mode();
    const std::optional<QRect> frame = m_model->frame();
    const bool card = mode == HelperRailModel::Mode::card;
    if (mode == HelperRailModel::Mode::hidden || !frame) {
        if (m_railPanel)
            m_railPanel->hide();
        if (m_cardPanel)
            m_cardPanel->hide();
        return;
    }
    if (card) {
        if (m_railPanel)
            m_railPanel->hide();
        if (!m_cardPanel) {
            m_cardPanel = std::make_unique<NotchCardPanel>(
                m_needs.engine, cardView, QVariantMap{{QStringLiteral("card"), QVariant::fromValue<QObject*>(m_card.get())}},
                true);
            if (!m_cardPanel->error().isEmpty())
                diagnosticLog(QStringLiteral("Helpers: the task card did not load: ") + m_cardPanel->error());
            // There is no item to measure if the view failed to load; the card then keeps the
            // model's estimated height.
            if (QQuickItem* view = m_cardPanel->card()) {
                // Rounded up so that a height such as 300.2 gets 301 pixels and nothing is cut
                // off.
                const auto fit = [this, view] { m_model->fitCard(int(std::ceil(view->implicitHeight()))); };
                connect(view, &QQuickItem::implicitHeightChanged, this, fit);
                // The signal does not fire for the height the view already has. This call can
                // refresh the model and so enter place() again; m_cardPanel is set by then, so no
                // second window is made.
                fit();
            }
        }
        // The free strip by the screen edge stays outside the window; the
        // frame is read again, as the card's first measure may have moved it.
        if (const std::optional<QRect> fitted = m_model->frame())
            m_cardPanel->setGeometry(fitted->adjusted(0, 0, -HelperRailModel::slack, 0));
        // Taking the focus is tied to the card's opening. A refresh while it is open, from a job's
        // progress for instance, must not pull the keyboard back from another window.
        const bool opening = !m_cardPanel->isVisible();
        m_cardPanel->show();
        if (opening) {
            if (hookFilled(bool(m_needs.shaping), "helpers: the rail", "shaping"))
                m_needs.shaping->keepOnAllDesktops(m_cardPanel->winId());
            m_cardPanel->raise();
            m_cardPanel->requestActivate();
        }
        return;
    }
    if (m_cardPanel)
        m_cardPanel->hide();
    if (!m_railPanel) {
        m_railPanel = std::make_unique<NotchCardPanel>(
            m_needs.engine, railView, QVariantMap{{QStringLiteral("rail"), QVariant::fromValue<QObject*>(m_model.get())}});
        if (!m_railPanel->error().isEmpty())
            diagnosticLog(QStringLiteral("Helpers: the rail did not load: ") + m_railPanel->error());
        // Windows opening beside it leave the screen edge to it.
        WindowPlace::keepClear(*m_railPanel);
    }
    // The tab and the list share this window, so hovering changes only its frame and what the view
    // draws.
    m_railPanel->setGeometry(*frame);
    if (!m_railPanel->isVisible())
        m_railPanel->show();
}

void HelperRail::pointerInput(const platform::PointerInput& input)
{
    // Buttons 1 and 3 are left and right; the middle button and the wheel do not close the card.
    if (input.kind != platform::PointerInput::Kind::button || (input.detail != 1 && input.detail != 3))
        return;
    if (m_model->mode() != HelperRailModel::Mode::card || !m_cardPanel)
        return;
    if (!m_cardPanel->geometry().contains(input.position))
        m_model->select(std::optional<QUuid>());
}

bool HelperRail::eventFilter(QObject* watched, QEvent* event)
{
    // A press in another of our own windows closes the card and goes on.
    if (event->type() == QEvent::MouseButtonPress && m_model->mode() == HelperRailModel::Mode::card) {
        // The filter sees a press again for each object it is delivered to, so only the delivery
        // to a window counts. If pointerInput() has already closed the card, the mode test above
        // ends it here.
        auto* window = qobject_cast<QWindow*>(watched);
        if (window && window != m_cardPanel.get())
            m_model->select(std::optional<QUuid>());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vimsel
