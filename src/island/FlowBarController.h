#pragma once

#include "island/IslandLayout.h"
#include "island/IslandState.h"
#include "island/IslandWindow.h"
#include "kit/ScreenSpace.h"
#include "platform/Clock.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class JobManager;
class MeetingRecorder;
class MeetingVideoDirector;

// The island's owner: decides from the published state of dictation, the
// assistant, the meeting recorder, its video, the call detector and the
// background jobs when the island is up, places it on the screen under the
// pointer, lets clicks through outside the drawn island unless it has
// buttons, and checks after each show that it really appeared.
class FlowBarController : public QObject {
    Q_OBJECT

public:
    struct Sources {
        DictationController* dictation = nullptr;
        AssistantController* assistant = nullptr;
        MeetingRecorder* meetings = nullptr;
        MeetingVideoRecorder* video = nullptr;
        MeetingDetector* detector = nullptr;
        MeetingVideoDirector* director = nullptr;
        JobManager* jobs = nullptr;
    };
    struct Dependencies {
        platform::Clock* clock = nullptr;
        // Makes the panel; called once, in the constructor.
        std::function<std::unique_ptr<IslandWindow>(FlowBarController&)> makeWindow;
        // The screens, primary first, and the pointer (y-down).
        std::function<QList<ScreenSpace::Screen>()> screens;
        std::function<QPoint()> pointer;
        // The drawn-notch setting.
        std::function<bool()> virtualNotch;
        std::function<void()> refreshClearPill;
        std::function<void(const QString&)> log;
    };

    static constexpr double hideSeconds = 0.35;
    static constexpr double checkSeconds = 0.7;
    static constexpr double rebuildSeconds = 10;

    FlowBarController(Sources sources, Dependencies dependencies, QObject* parent = nullptr);
    ~FlowBarController() override;

    // The live controller; none before and after it.
    static FlowBarController* current();

    IslandLayout& layout() { return m_layout; }
    const Sources& sources() const { return m_sources; }
    IslandState state() const;
    bool wantsClicks() const { return m_wantsClicks; }
    bool showPending() const { return m_showToken.has_value(); }
    bool hidePending() const { return m_hideWork != nullptr; }

    // Makes the panel's window and scene now rather than at the first show.
    void prepareWindow();
    void setVisible(bool visible);
    void place();
    void checkShown();
    // The drawn island on screen (y-down); none while closed.
    std::optional<QRectF> islandFrame() const;
    // The screens' parameters changed.
    void screensChanged();
    // The view drew a new size or state.
    void drawnChanged();
    // The body height of the Talk card for a state, as the view lays it
    // out; 0 when idle and 42 while listening until the view is there.
    double talkCardHeight(const AssistantController::State& state) const;
    void setTalkCardHeight(std::function<double(const AssistantController::State&)> height)
    {
        m_talkCardHeight = std::move(height);
    }

Q_SIGNALS:
    // The job list or the call prompt was published again.
    void publishedChanged();

private:
    void finishShow(const QUuid& token);
    void hideNow();
    void orderFrontUnlessVisible();
    void visibilitySink();
    void phaseSink();
    void assistantPlacementSink();
    void promptSinks();
    void clickRuleA();
    void clickRuleB();
    void updateClickThrough();
    void log(const QString& line) const;

    Sources m_sources;
    Dependencies m_deps;
    IslandLayout m_layout;
    std::unique_ptr<IslandWindow> m_window;
    std::unique_ptr<platform::Clock::Timer> m_hideWork;
    std::unique_ptr<platform::Clock::Timer> m_showWork;
    std::unique_ptr<platform::Clock::Timer> m_checkWork;
    bool m_wantsClicks = false;
    std::optional<QUuid> m_showToken;
    double m_lastRebuild = -1e300;
    std::optional<DictationController::Phase> m_lastPhase;
    std::optional<AssistantController::State> m_lastAssistant;
    std::optional<bool> m_promptShown;
    std::optional<bool> m_jobsWorking;
    std::optional<QList<QRect>> m_inputRegion;
    std::function<double(const AssistantController::State&)> m_talkCardHeight;
};

} // namespace vimsel
