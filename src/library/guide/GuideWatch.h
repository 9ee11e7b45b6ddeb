#pragma once

#include "library/api/GuideStep.h"
#include "library/guide/StepTargets.h"
#include "platform/PointerWatch.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QString>

#include <optional>

namespace vimsel {

class LiveGuide;

// Watches the user during a guide step, anywhere on the desktop, and ends
// the step when it is done or the user went elsewhere: a press on the
// target or beside it, a rest on it, text typed and entered, the key
// combination, scrolling there, or a press on a taskbar item followed by
// another app coming to the front. It only observes. Main thread.
class GuideWatch {
public:
    static constexpr double pressRadius = 44;
    static constexpr double hoverSide = 44;
    static constexpr double hoverRest = 0.6;
    static constexpr double scrollMargin = 80;
    static constexpr double scrollQuiet = 0.8;
    static constexpr double firstSwitchCheck = 0.6;
    static constexpr double laterSwitchCheck = 0.3;
    static constexpr int laterSwitchChecks = 9;

    explicit GuideWatch(LiveGuide& guide);
    ~GuideWatch();

    // Watches for the guide's current step.
    void watch();
    // Ends the watch, drops the pending settle and the hover's rest.
    void stop();
    bool isWatching() const { return bool(m_input); }
    // Before a step is presented: a step pointing into another app with a
    // taskbar window takes the guide there (never during a replay).
    void followStepApp(const GuideStep& step);

private:
    void seen(const platform::PointerInput& input);
    // Hit-tests the presses seen, one after the other, each for the watch
    // it was seen in.
    QCoro::Task<> hitPresses();
    void checkClick(QPointF point, const std::optional<HitElement>& hit);
    void checkDockClick(const std::optional<HitElement>& hit);
    void checkHover(QPointF point);
    void checkTyping(bool isReturn);
    void checkKeys(bool matched);
    void checkScroll(QPointF point);
    void awaitAppSwitch(const QString& description, bool onTarget, int tries);
    void appSwitchCheck(const QString& description, bool onTarget, int tries);
    // No app is expected, or the one in front is it.
    bool expectedInFront() const;

    struct Press {
        QPointF point;
        bool dock = false;  // a press outside a click step, for a taskbar item
        quint64 watch = 0;
    };

    LiveGuide& m_guide;
    QMetaObject::Connection m_input;
    // Counts the watches ended: a hit that answers after its watch is dropped.
    quint64 m_watchRun = 0;
    QList<Press> m_presses;
    bool m_hitting = false;
    std::optional<double> m_hoverStarted;
    bool m_typedSomething = false;
};

} // namespace vimsel
