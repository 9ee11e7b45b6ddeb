/*
 * Limits by fixed windows: the first warning a second or more after a window's start opens the
 * next one, and the summary line is not counted against the limit.
 */
#include "sketches/stage/SketchWarningLog.h"

#include "store/DiagnosticLog.h"

namespace vimsel {

SketchWarningLog::SketchWarningLog(QString id, platform::Clock* clock) : m_id(std::move(id)), m_clock(clock) {}

double SketchWarningLog::now() const
{
    return m_clock ? m_clock->now() : 0;
}

void SketchWarningLog::warn(const QString& kind, qsizetype characters)
{
    const double at = now();
    // Five warnings within 0.4 s log three and count two. Without a clock the first window never
    // ends.
    if (at - m_windowStart >= 1) {
        m_windowStart = at;
        m_inWindow = 0;
    }
    if (m_inWindow >= perSecond) {
        ++m_leftOut;
        return;
    }
    ++m_inWindow;
    flush();
    diagnosticLog(QStringLiteral("sketch %1 warning: %2 (%3 chars)").arg(m_id, kind).arg(characters));
}

void SketchWarningLog::flush()
{
    if (m_leftOut == 0)
        return;
    diagnosticLog(QStringLiteral("sketch %1: %2 more warnings were left out of the log").arg(m_id).arg(m_leftOut));
    m_leftOut = 0;
}

} // namespace vimsel
