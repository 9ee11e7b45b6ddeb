/*
 * Shows a card that follows one permission until it is on. show sets the state, makes the window
 * on first use and arms the poll; each tick asks again and then arms the next poll, gives up, or
 * starts the short delay before closing. refresh rebuilds the texts from the services and places a
 * shown window again, since new text can change its size. Replacing or resetting m_poll and
 * m_closing is how pending timers are dropped.
 */
#include "onboarding/PermissionGuidePanel.h"

#include "kit/WindowPlace.h"
#include "kit/surface/NotchCardPanel.h"
#include "store/DiagnosticLog.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace vimsel {

namespace {

const QUrl guideView(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/PermissionGuideView.qml"));

// Where the panel would stand on a free area: its bottom at the middle,
// near the right edge.
QRect wantedOn(const QRect& area, QSize size)
{
    // On a 1920 by 1080 area at the origin, a 300 by 200 card gets x = 1920 - 300 - 30 = 1590 and
    // y = 540 - 200 = 340, so its bottom edge lies at 540.
    return QRect(QPoint(area.x() + area.width() - size.width() - PermissionGuidePanel::rightGap,
                        area.y() + area.height() / 2 - size.height()),
                 size);
}

} // namespace

PermissionGuidePanel::PermissionGuidePanel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // Fills in only a missing hook. Without a primary screen it yields an empty rectangle, which
    // placeWindow takes as a reason to leave the window alone.
    if (!m_services.screenArea) {
        m_services.screenArea = [] {
            QScreen* screen = QGuiApplication::primaryScreen();
            return screen ? screen->availableGeometry() : QRect();
        };
    }
}

// Defined here because the header only forward-declares NotchCardPanel, and destroying the
// unique_ptr needs the full type.
PermissionGuidePanel::~PermissionGuidePanel() = default;

QWindow* PermissionGuidePanel::window() const
{
    return m_window.get();
}

void PermissionGuidePanel::show(const QString& permission, std::function<bool()> isOn)
{
    // The window is made once and reused by later calls. Without an engine it stays null, and the
    // polling runs all the same.
    if (!m_window && hookFilled(bool(m_services.engine), "onboarding: permission guide panel", "engine"))
        makeWindow();
    m_permission = permission;
    m_isOn = std::move(isOn);
    m_restartNote.clear();
    // A close still pending from an earlier permission would otherwise hide the card that is being
    // shown now.
    m_closing.reset();
    refresh(false);
    // Must be read before m_shown is set. If the card is already up, it is only placed again and
    // not treated as opening.
    const bool opening = !m_shown || !m_window || !m_window->isVisible();
    m_shown = true;
    if (m_window) {
        placeWindow(opening);
        m_window->show();
        m_window->raise();
    }
    m_ticks = 0;
    schedule();
}

void PermissionGuidePanel::close()
{
    m_poll.reset();
    m_shown = false;
    if (m_window)
        m_window->hide();
    Q_EMIT changed();
}

void PermissionGuidePanel::turnOn()
{
    if (hookFilled(bool(m_services.turnOnBus), "onboarding: permission guide panel", "turn on bus"))
        switchBusOn(this, m_services.turnOnBus);
}

// Static, with its arguments by value: the coroutine owns its copy of the hook and a guarded
// pointer, so the panel may be destroyed while the switch is pending.
QCoro::Task<> PermissionGuidePanel::switchBusOn(QPointer<PermissionGuidePanel> self,
                                                std::function<QCoro::Task<bool>()> turnOnBus)
{
    const bool took = co_await turnOnBus();
    if (!self || !took)
        co_return;
    self->m_restartNote = QStringLiteral("Apps that were already open may need a restart before Vimsel can read them.");
    if (hookFilled(bool(self->m_services.refresh), "onboarding: permission guide panel", "refresh"))
        self->m_services.refresh();
    Q_EMIT self->changed();
}

QString PermissionGuidePanel::title() const
{
    return m_on ? m_permission + QStringLiteral(" is on.") : QStringLiteral("Turn on ") + m_permission + u'.';
}

QRect PermissionGuidePanel::place(const QRect& area, QSize size, const QList<QRect>& shown)
{
    // No window manager frames the panel.
    return WindowPlace::place(wantedOn(area, size), area, shown, QMargins());
}

void PermissionGuidePanel::schedule()
{
    QPointer<PermissionGuidePanel> self(this);
    m_poll = m_services.clock->after(pollSeconds, [self] {
        if (self)
            self->tick();
    });
}

void PermissionGuidePanel::tick()
{
    ++m_ticks;
    // The access answers are read again first, so that m_isOn below doesn't judge by the previous
    // poll.
    if (hookFilled(bool(m_services.refresh), "onboarding: permission guide panel", "refresh"))
        m_services.refresh();
    if (m_isOn && m_isOn()) {
        m_poll.reset();
        refresh(true);
        QPointer<PermissionGuidePanel> self(this);
        m_closing = m_services.clock->after(closeAfterOnSeconds, [self] {
            if (self)
                self->close();
        });
        return;
    }
    // Tick 451 is the first past the limit, about 361 s after show (451 × 0.8). The test for "on"
    // comes earlier, so a permission granted at that last moment still gets its closing message.
    if (m_ticks > lastTick) {
        close();
        return;
    }
    refresh(false);
    schedule();
}

void PermissionGuidePanel::refresh(bool on)
{
    m_on = on;
    m_reasons = on || !m_services.reasons ? QStringList() : m_services.reasons(m_permission);
    // Offered only for the accessibility permission while the bus is reported off; a missing
    // busOff hook hides the offer.
    m_offersTurnOn = !on && m_permission == accessibility && m_services.busOff && m_services.busOff();
    Q_EMIT changed();
    if (m_window && m_shown)
        placeWindow(false);
}

void PermissionGuidePanel::makeWindow()
{
    m_window = std::make_unique<NotchCardPanel>(*m_services.engine, guideView,
                                                QVariantMap{{QStringLiteral("guide"), QVariant::fromValue(this)}});
    m_window->setTitle(QStringLiteral("Permission"));
    QPointer<PermissionGuidePanel> self(this);
    m_window->setOnResize([self](const QSizeF& size) {
        if (!self || !self->m_window)
            return;
        // The size follows the content even while the card is hidden, but it is moved only while
        // shown.
        self->m_window->resize(size.toSize());
        if (self->m_shown)
            self->placeWindow(false);
    });
}

void PermissionGuidePanel::placeWindow(bool opening)
{
    const QRect area = m_services.screenArea();
    if (area.isEmpty())
        return;
    const QSizeF wanted = m_window->fittingSize();
    // If the content reports no size, the present window size is kept, so the card isn't collapsed
    // to nothing.
    const QSize size = wanted.isEmpty() ? m_window->size() : wanted.toSize();
    // Only as it opens may the window it opens beside step aside for it;
    // later it finds its own room, whatever the user did with that one.
    m_window->setGeometry(opening ? WindowPlace::placeOpening(*m_window, wantedOn(area, size), area, {}, QMargins(), QSize())
                                  : place(area, size, WindowPlace::shownFrames(m_window.get())));
}

} // namespace vimsel
