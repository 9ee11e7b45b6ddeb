#include "PrivateDesktop.h"

namespace vimsel::test {

PrivateDesktop::PrivateDesktop(const DesktopOptions& options)
{
    const auto missing = [this](const QString& part) {
        m_error = part + QStringLiteral(": ") + m_server.errorString();
    };
    if (!m_server.start(options.screen.width(), options.screen.height())) {
        missing(QStringLiteral("no Xvfb"));
        return;
    }
    if (options.nested && !m_server.startNested(options.nested->width(), options.nested->height())) {
        missing(QStringLiteral("no Xephyr"));
        return;
    }
    if (options.windowManager && !m_server.startWindowManager()) {
        missing(QStringLiteral("no openbox"));
        return;
    }
    if (options.sessionBus) {
        m_bus = std::make_unique<SessionBus>();
        if (!m_bus->isRunning()) {
            m_error = QStringLiteral("no session bus: ") + m_bus->errorString();
            return;
        }
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (options.quick == DesktopOptions::Quick::software)
        qputenv("QT_QUICK_BACKEND", "software");
    else
        qunsetenv("QT_QUICK_BACKEND");
}

} // namespace vimsel::test
