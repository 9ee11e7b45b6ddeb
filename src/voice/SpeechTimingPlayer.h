#pragma once

#include "platform/Clock.h"
#include "voice/SpeechTiming.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

// Reveals one line's text on a clock, cue by cue, through the line's reveal
// callback (line id, characters revealed). Main thread.
class SpeechTimingPlayer {
public:
    using Reveal = std::function<void(const QUuid&, int)>;

    explicit SpeechTimingPlayer(platform::Clock& clock);

    // Begins revealing a new line now.
    void start(const QUuid& lineID, const QString& text, double duration, Reveal callback);
    // The running line's true duration is now known.
    void retime(double totalDuration);
    // Heard to the end: reveals everything, then stops.
    void finish();
    // Ended early: stops without revealing more.
    void stop();

    bool isRunning() const { return m_lineID.has_value(); }
    int revealed() const { return m_revealed; }

private:
    void begin(double duration, double elapsed);
    void advance(int index, bool slept);

    platform::Clock& m_clock;
    std::unique_ptr<platform::Clock::Timer> m_task;
    std::optional<QUuid> m_lineID;
    QString m_text;
    Reveal m_callback;
    double m_startedAt = 0;
    int m_revealed = 0;
    // The running schedule.
    QList<SpeechTiming::Cue> m_cues;
    double m_position = 0;
    int m_length = 0;
    // Moves with every new schedule, so a reveal callback that restarts the
    // player ends the old loop.
    unsigned m_generation = 0;
};

} // namespace vimsel
