#include "actions/agents/TakeOver.h"

#include "store/DiagnosticLog.h"

#include <QtMath>

namespace vimsel {

TakeOver::TakeOver(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

TakeOver::~TakeOver()
{
    stopAll();
}

std::optional<TakeOver::Watch> TakeOver::start(std::function<void()> onTakeOver)
{
    stopAll();
    m_moved = 0;
    m_lastMouse.reset();
    setWarning(false);
    platform::PointerWatch* pointer = m_services.pointer;
    if (!pointer || !m_services.clock || !pointer->start()) {
        diagnosticLog(QStringLiteral("agent: couldn't watch for the user taking over"));
        return std::nullopt;
    }
    m_onTakeOver = std::move(onTakeOver);
    m_started = m_services.clock->now();
    m_current = ++m_lastID;
    m_ended = std::make_shared<std::atomic<bool>>(false);
    m_input = connect(pointer, &platform::PointerWatch::input, this, &TakeOver::seen);
    m_lost = connect(pointer, &platform::PointerWatch::lost, this, [this] { takeOver("lost"); });
    if (hookFilled(bool(m_services.makeSurface), "actions: take over", "make surface"))
        m_surface = m_services.makeSurface(*this);
    Q_EMIT watchingChanged();
    return Watch{m_current, m_ended};
}

void TakeOver::stop(int id)
{
    if (id == m_current)
        stopAll();
}

void TakeOver::stopAll()
{
    disconnect(m_input);
    disconnect(m_lost);
    m_onTakeOver = {};
    m_surface.reset();
    m_warnTimer.reset();
    if (m_ended)
        *m_ended = true;
    m_ended.reset();
    if (std::exchange(m_current, 0))
        Q_EMIT watchingChanged();
}

void TakeOver::seen(const platform::PointerInput& event)
{
    const double ratio = m_services.pixelRatio ? m_services.pixelRatio() : 1.0;
    const double scale = ratio > 0 ? ratio : 1.0;
    handleEvent(event.kind, QPointF(event.position) / scale, event.ours);
}

void TakeOver::handleEvent(platform::PointerInput::Kind kind, QPointF at, bool ours)
{
    if (!m_onTakeOver)
        return;
    if (ours) {
        // Our own move carries the pointer away: travel counts from there.
        if (kind == platform::PointerInput::Kind::moved)
            m_lastMouse = at;
        return;
    }
    if (m_services.clock->now() - m_started <= graceSeconds)
        return;
    if (kind != platform::PointerInput::Kind::moved) {
        takeOver("took over");
        return;
    }
    if (m_lastMouse)
        m_moved += qHypot(at.x() - m_lastMouse->x(), at.y() - m_lastMouse->y());
    m_lastMouse = at;
    if (m_moved > takeOverTravel)
        takeOver("took over");
    else if (m_moved > warnTravel)
        warn();
}

void TakeOver::takeOver(const char* why)
{
    if (!m_onTakeOver)
        return;
    diagnosticLog(qstrcmp(why, "lost") == 0 ? QStringLiteral("agent: lost the desktop watch, taking over")
                                            : QStringLiteral("agent: the user took over"));
    std::function<void()> callback = m_onTakeOver;
    stopAll();
    callback();
}

void TakeOver::userPressedStop()
{
    if (!m_onTakeOver)
        return;
    diagnosticLog(QStringLiteral("agent: the user pressed Stop"));
    std::function<void()> callback = m_onTakeOver;
    stopAll();
    callback();
}

void TakeOver::warn()
{
    setWarning(true);
    m_warnTimer = m_services.clock->after(warningSeconds, [this] { setWarning(false); });
}

void TakeOver::setWarning(bool warning)
{
    if (m_warning == warning)
        return;
    m_warning = warning;
    Q_EMIT warningChanged();
}

} // namespace vimsel
