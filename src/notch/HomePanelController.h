#pragma once

#include "notch/HomeMorph.h"
#include "notch/HomeMorphState.h"
#include "notch/HomePanelRules.h"
#include "notch/HomeSources.h"
#include "notch/HomeSurface.h"
#include "notch/api/HomePanel.h"
#include "platform/Clock.h"

#include <QObject>
#include <QPointF>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace vimsel {

// The home panel's controller: whether it peeks or stays, its size and
// place under the notch, the pointer and clicks that close it, and the
// once-a-day morning brief. Main thread only.
class HomePanelController : public QObject, public HomePanel {
    Q_OBJECT

public:
    struct Inputs {
        HomeSources sources;
        platform::Clock* clock = nullptr;
        // y-down global.
        std::function<QPointF()> pointer;
        // The screens, the main one first.
        std::function<QList<HomeScreen>()> screens;
        std::function<bool()> reduceMotion;
        // Makes the window on the first show.
        std::function<std::unique_ptr<HomeSurface>(HomePanelController&)> makeSurface;
    };

    explicit HomePanelController(Inputs inputs, QObject* parent = nullptr);
    ~HomePanelController() override;

    HomeMorphState& state() { return m_state; }
    HomeMorph& morph() { return m_morph; }
    const HomeSources& sources() const { return m_in.sources; }
    // For the composition root to join services made after the panel.
    HomeSources& sources() { return m_in.sources; }
    bool wantsOpen() const { return m_wantsOpen; }
    platform::Clock& clock() const { return *m_in.clock; }
    HomeSurface* surface() const { return m_panel.get(); }

    void showMorningBrief() override;
    void show(bool open, Page page) override;
    void toggle() override;
    void hide() override;
    void showPage(Page page) override;
    void refit() override;

    // From the desktop's pointer watch, y-down global.
    void pointerMoved(QPointF position);
    void pointerPressed(QPointF position);
    // A press in one of the application's own windows.
    void pressedInOwnWindow(bool onPanel);
    // Escape first answers an open stop or retry question, then closes a
    // panel that stays; Return confirms a stop. The same key may arrive
    // from the keyboard grab and from the desktop-wide watch.
    void escapePressed();
    void returnPressed();

    // What the panel lists now.
    QList<JobSnapshot> deckCards() const;
    QList<JobSnapshot> runningJobs() const;
    bool wantsWide(Page page) const;

Q_SIGNALS:
    // Jobs or results changed, after the debounce and before the refit.
    void contentChanged();

private:
    // The brief once today's events are read.
    QCoro::Task<> presentMorningBrief(MeetingDetector* detector);
    bool visible() const { return m_panel && m_panel->isVisible(); }
    void stayOpen();
    void peek();
    void closeUnlessNear();
    bool pointerNear() const;
    void subscribe();
    void scheduleRefit();
    std::optional<HomeMorph::Spring> spring(HomeMorph::Spring spring) const;
    std::optional<HomeScreen> panelScreen() const;
    double now() const { return m_in.clock->now(); }

    Inputs m_in;
    HomeMorphState m_state;
    bool m_readingBrief = false;
    HomeMorph m_morph;
    std::unique_ptr<HomeSurface> m_panel;
    bool m_watchingPointer = false;
    bool m_watchingClicks = false;
    double m_closedByClickAt = -1e12;
    double m_lastEscape = -1e12;
    bool m_wantsOpen = false;
    std::unique_ptr<platform::Clock::Timer> m_leaveWork;
    std::unique_ptr<platform::Clock::Timer> m_openWork;
    std::unique_ptr<platform::Clock::Timer> m_orderOutWork;
    std::unique_ptr<platform::Clock::Timer> m_shrinkWork;
    std::unique_ptr<platform::Clock::Timer> m_briefWork;
    std::unique_ptr<platform::Clock::Timer> m_changes;
};

} // namespace vimsel
