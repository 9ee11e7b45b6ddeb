#include "actions/agents/DesktopAgents.h"

#include "store/DiagnosticLog.h"

namespace vimsel {

DesktopAgents::DesktopAgents(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    TakeOver::Services watching = m_services.watch;
    if (!watching.makeSurface) {
        const DrivingOverlay::Services overlay = m_services.overlay;
        watching.makeSurface = [overlay](TakeOver& watch) -> std::unique_ptr<TakeOver::Surface> {
            return std::make_unique<DrivingOverlay>(overlay, watch);
        };
    }
    m_watch = std::make_unique<TakeOver>(watching);
    m_services.host.watch = m_watch.get();
    m_actions = std::make_unique<AgentActions>(m_services.actions);
    DesktopAgentLoop::Services desktop = m_services.desktop;
    desktop.host = &m_services.host;
    desktop.actions = m_actions.get();
    m_desktop = std::make_unique<DesktopAgentLoop>(desktop);
    BrowserAgentLoop::Services browser = m_services.browser;
    browser.host = &m_services.host;
    m_browser = std::make_unique<BrowserAgentLoop>(browser);
}

DesktopAgents::~DesktopAgents()
{
    m_watch->stopAll();
}

void DesktopAgents::runDesktop(const QString& task, int run)
{
    m_desktop->run(task, run);
}

void DesktopAgents::runBrowser(const QString& task, int run)
{
    if (hookFilled(bool(m_services.browser.bridge), "actions: desktop agents", "bridge"))
        m_browser->run(task, run);
}

} // namespace vimsel
