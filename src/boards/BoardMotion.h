#pragma once

#include "kit/mark/TimingCurve.h"
#include "platform/Clock.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vimsel {

// The time every animation of one board is read from: seconds on the clock,
// ticking at 60 frames a second while something still moves. While a still
// picture is drawn it stands past every animation's end.
class BoardMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its board")
    Q_PROPERTY(double time READ time NOTIFY ticked)

public:
    explicit BoardMotion(platform::Clock& clock, QObject* parent = nullptr);
    ~BoardMotion() override;

    double time() const;
    // Seconds since `start`: past every end while a still picture is drawn,
    // below 0 when it has not started.
    double since(std::optional<double> start) const;
    double now() const { return m_clock.now(); }
    // Keeps the frames coming until `seconds` from now at least.
    void runFor(double seconds);
    platform::Clock& clock() const { return m_clock; }

    // A spring from 0 to 1, `elapsed` seconds after it started (0 before).
    static double spring(double response, double damping, double elapsed);
    // An eased move from 0 to 1 over `duration`.
    static double eased(const TimingCurve& curve, double duration, double elapsed);

    static constexpr double stillTime = 1e9;

Q_SIGNALS:
    void ticked();

private:
    void tick();

    platform::Clock& m_clock;
    double m_until = 0;
    std::unique_ptr<platform::Clock::Timer> m_timer;
};

} // namespace vimsel
