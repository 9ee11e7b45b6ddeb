#pragma once

#include "actions/agents/AgentActions.h"
#include "actions/agents/AgentHost.h"
#include "actions/agents/BrowserAgentLoop.h"
#include "actions/agents/DrivingOverlay.h"
#include "actions/agents/DesktopAgentLoop.h"
#include "actions/agents/TakeOver.h"

#include <QObject>

#include <memory>

namespace vimsel {

// The desktop and browser agents with their take-over watch and action
// executor, built from what the shell hands in. Main thread.
class DesktopAgents : public QObject {
    Q_OBJECT
public:
    struct Services {
        AgentHost host;                    // its watch is filled in here
        TakeOver::Services watch;          // makeSurface defaults to the overlay
        DrivingOverlay::Services overlay;
        AgentActions::Services actions;
        DesktopAgentLoop::Services desktop; // host and actions are filled in here
        BrowserAgentLoop::Services browser;
    };

    explicit DesktopAgents(Services services, QObject* parent = nullptr);
    ~DesktopAgents() override;

    void runDesktop(const QString& task, int run);
    void runBrowser(const QString& task, int run);
    // Stops whichever watch runs (the Esc action).
    void stopWatch() { m_watch->stopAll(); }

    TakeOver& watch() { return *m_watch; }
    const Services& services() const { return m_services; }
    AgentActions& actions() { return *m_actions; }

private:
    Services m_services;
    std::unique_ptr<TakeOver> m_watch;
    std::unique_ptr<AgentActions> m_actions;
    std::unique_ptr<DesktopAgentLoop> m_desktop;
    std::unique_ptr<BrowserAgentLoop> m_browser;
};

} // namespace vimsel
