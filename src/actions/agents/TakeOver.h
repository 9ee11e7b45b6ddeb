#pragma once

#include "platform/Clock.h"
#include "platform/KeyPoster.h"
#include "platform/PointerWatch.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

// The take-over watch while an agent drives: frames round the screens and
// the driving pills show it, and the user's own hands end it. A little
// travel of the pointer warns; more, or any click, key or wheel turn, hands
// the desktop back. Our own synthetic input never counts. Main thread.
class TakeOver : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool warning READ warning NOTIFY warningChanged)
    Q_PROPERTY(bool watching READ watching NOTIFY watchingChanged)
public:
    // The frames and pills of one watch; shown while it lives.
    class Surface {
    public:
        virtual ~Surface() = default;
    };

    struct Services {
        platform::PointerWatch* pointer = nullptr;
        platform::Clock* clock = nullptr;
        // Device pixels per logical point.
        std::function<double()> pixelRatio;
        // Shows the frames and pills; Stop on a pill calls userPressedStop().
        std::function<std::unique_ptr<Surface>(TakeOver& watch)> makeSurface;
    };

    // One started watch: its id, and a flag set once it ends for any
    // reason (typing of its run stops there).
    struct Watch {
        int id = 0;
        platform::KeyPoster::Halt ended;
    };

    static constexpr double graceSeconds = 1.0;
    static constexpr double warnTravel = 10.0;
    static constexpr double takeOverTravel = 60.0;
    static constexpr double warningSeconds = 2.5;

    explicit TakeOver(Services services, QObject* parent = nullptr);
    ~TakeOver() override;

    // Starts a new watch (ending any other); none when the desktop cannot be
    // watched. The callback runs at most once, after the watch is down.
    std::optional<Watch> start(std::function<void()> onTakeOver);
    // Stops that watch only; an older id does nothing.
    void stop(int id);
    // Stops whichever watch runs.
    void stopAll();

    bool warning() const { return m_warning; }
    bool watching() const { return m_current != 0; }
    double travel() const { return m_moved; }

    // One event of the user's (positions in logical points).
    void handleEvent(platform::PointerInput::Kind kind, QPointF at, bool ours);
    Q_INVOKABLE void userPressedStop();

Q_SIGNALS:
    void warningChanged();
    void watchingChanged();

private:
    void takeOver(const char* why);
    void warn();
    void setWarning(bool warning);
    void seen(const platform::PointerInput& event);

    Services m_services;
    int m_current = 0;
    int m_lastID = 0;
    std::function<void()> m_onTakeOver;
    platform::KeyPoster::Halt m_ended;
    double m_moved = 0;
    std::optional<QPointF> m_lastMouse;
    double m_started = 0;
    bool m_warning = false;
    std::unique_ptr<platform::Clock::Timer> m_warnTimer;
    std::unique_ptr<Surface> m_surface;
    QMetaObject::Connection m_input;
    QMetaObject::Connection m_lost;
};

} // namespace vimsel
