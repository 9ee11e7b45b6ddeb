/*
 * Fills the two island hooks of AppServices: one builds the flow bar over the controllers passed
 * to it, the other prepares the window of the bar built last. The caller owns the bar and only a
 * QPointer stays here, so preparing before it is made, or after it is gone, does nothing. Both
 * hooks capture this object, which must outlive their use.
 */
#include "app/compose/IslandComposition.h"

#include "island/MakeFlowBar.h"
#include "platform/FrontApps.h"
#include "store/Preferences.h"
#include "app/QuietPolicy.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QPointer>

namespace vimsel {

IslandComposition::IslandComposition(const Needs& needs)
    : m_needs(needs)
{
}

void IslandComposition::provide(AppServices& s)
{
    s.island.makeFlowBar = [this](const AppServices::Island::Inputs& in) -> std::unique_ptr<QObject> {
        FlowBarSetup setup;
        setup.engine = &m_needs.engine;
        setup.context.settings = [] { return Store::shared().settings(); };
        setup.context.stayQuiet = [] { return shouldStayQuiet(); };
        setup.context.captionsAtBottom = [] { return Preferences::shared().boolValue(QStringLiteral("captionsAtBottom")); };
        // The QPointer turns null when the recorder is destroyed, so a later query answers false.
        QPointer<MeetingVideoRecorder> video(&in.video);
        setup.context.canRecordWindow = [video] { return video && video->canRecordWindow(); };
        platform::FrontApps* apps = &m_needs.frontApps;
        setup.context.frontOtherApp = [apps]() -> std::optional<QString> {
            // This process does not count as another app, and a front app without a name is
            // treated like none.
            const auto front = apps->frontmost();
            if (!front || front->pid == QCoreApplication::applicationPid() || front->name.isEmpty())
                return std::nullopt;
            return front->name;
        };
        std::unique_ptr<FlowBarController> made = makeFlowBar(
            {&in.dictation, &in.assistant, &in.meetings, &in.video, &in.detector, &in.director, in.jobs},
            std::move(setup));
        m_made = made.get();
        return made;
    };
    s.island.prepareFlowBar = [this] {
        if (m_made)
            m_made->prepareWindow();
    };
}

} // namespace vimsel
