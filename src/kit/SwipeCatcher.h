#pragma once

#include "platform/Clock.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vimsel {

// Laid over a card, turns a sideways two-finger swipe into one step: +1
// when the fingers moved left past 40 points, -1 when right. It takes
// precise (touchpad) wheel events that move more sideways than up or
// down, and nothing else: clicks, hovers, mouse wheels and vertical
// scrolls reach what lies beneath. A gesture ends with its phase, or,
// where the system gives none, 0.3 s after its last event.
class SwipeCatcher : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr double stepBeyond = 40;
    static constexpr double gestureGap = 0.3;

    explicit SwipeCatcher(QQuickItem* parent = nullptr);
    ~SwipeCatcher() override;

    // The clock of the gesture's end; the system's unless set.
    void setClock(platform::Clock& clock) { m_clock = &clock; }

Q_SIGNALS:
    void stepped(int delta);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void endGesture();

    platform::Clock* m_clock = &platform::Clock::system();
    std::unique_ptr<platform::Clock::Timer> m_gestureEnd;
    double m_travelled = 0;
    bool m_fired = false;
};

} // namespace vimsel
