#include "screen/ScreenReader.h"

#include "screen/OwnWindows.h"

#include <QCoreApplication>

namespace vimsel {

ScreenReader::ScreenReader(Platform platform)
    : m_elements(platform.tree, platform.windows)
    , m_focus(platform.tree, platform.windows)
    , m_text({platform.displays, platform.capture, platform.recognizer, [] { return OwnWindows::numbers(); },
              QCoreApplication::applicationPid()})
{
}

QList<ScreenElement> ScreenReader::read(qint64 pid, int limit, const QRectF& in, double budget)
{
    return m_elements.read(pid, limit, in, budget);
}

QList<ScreenElement> ScreenReader::windowsOnScreen(int limit, const QRectF& in)
{
    return m_elements.windowsOnScreen(limit, in);
}

std::optional<QString> ScreenReader::focusedWindowTitle(qint64 pid)
{
    return m_focus.focusedWindowTitle(pid);
}

bool ScreenReader::focusIsTextEntry(qint64 pid)
{
    return m_focus.focusIsTextEntry(pid);
}

bool ScreenReader::focusIsSearchField(qint64 pid)
{
    return m_focus.focusIsSearchField(pid);
}

ScreenReading::WindowText ScreenReader::windowText(qint64 pid, qsizetype limit, bool keepRepeats, double budget)
{
    return m_focus.windowText(pid, limit, keepRepeats, budget);
}

std::optional<QString> ScreenReader::frontAppLine(std::optional<qint64> pid)
{
    return m_focus.frontAppLine(pid);
}

QCoro::Task<QList<ScreenElement>> ScreenReader::recognizedText(quint32 display, QRectF in, double budget)
{
    return m_text.recognizedText(display, in, budget);
}

QSet<quint64> ScreenReader::ownWindowNumbers()
{
    return OwnWindows::numbers();
}

bool ScreenReader::ownRealWindowVisible(const QRectF& in)
{
    return OwnWindows::realWindowVisible(in);
}

} // namespace vimsel
