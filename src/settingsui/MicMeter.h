#pragma once

#include "speech/MicrophoneEngine.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vimsel {

// The Setup page's microphone test: opens the default microphone as a take
// does (same steps and time limits) and shows its peak level, smoothed.
// Each start and stop moves the generation; an open or start that finishes
// for an older one is undone, and a buffer of an older one is dropped.
// Main thread; the tap runs on the capture thread.
class MicMeter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
    Q_PROPERTY(int litSegments READ litSegments NOTIFY levelChanged)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(bool warning READ warning NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)

public:
    static constexpr int segments = 20;
    static constexpr double limit = 4.0;

    explicit MicMeter(QObject* parent = nullptr);
    ~MicMeter() override;

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void toggle() { running() ? stop() : start(); }
    // Segments 0 to litSegments - 1 of 20 are lit: i / 20 < level.
    int litSegments() const;

    // The level a buffer's peak gives: -55 dBFS and below 0, -5 and above 1.
    static double instantLevel(float peak);

    double level() const { return m_level; }
    bool running() const { return m_running; }
    const std::optional<QString>& problem() const { return m_problem; }
    QString deviceName() const { return m_deviceName; }
    int generation() const { return m_generation; }
    QString detail() const;
    bool warning() const { return m_problem.has_value(); }
    QString buttonText() const { return m_running ? QStringLiteral("Stop test") : QStringLiteral("Test microphone"); }

Q_SIGNALS:
    void levelChanged();
    void changed();

private:
    void run(int generation);
    void fail(int generation, const std::exception_ptr& error);
    void post(int generation, double instant);

    double m_level = 0;
    bool m_running = false;
    std::optional<QString> m_problem;
    QString m_deviceName;
    int m_generation = 0;
    std::optional<MicrophoneEngine::Opened> m_mic;
};

} // namespace vimsel
