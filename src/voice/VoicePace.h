#pragma once

#include "platform/Clock.h"

namespace vimsel {

// The process-wide tally of queued and speaking lines that visual effects
// and music keep time with, whichever voice speaks. Generations heal a lost
// report: after a quiet spell the next queued line starts from zero and
// reports of older generations are ignored. Main thread.
class VoicePace {
public:
    explicit VoicePace(platform::Clock& clock);

    static VoicePace& shared();

    // Returns the generation the new line belongs to.
    int lineQueued();
    void lineStarted(int generation);
    void lineFinished(int generation, bool started);

    int queued() const { return m_queued; }
    int speaking() const { return m_speaking; }
    int generation() const { return m_generation; }
    // Seconds on the clock; far in the past before the first report.
    double lastChange() const { return m_lastChange; }

    // Readers' windows: speaking within 120 s, about to speak within 20 s.
    bool isSpeaking() const;
    bool isAboutToSpeak() const;

private:
    platform::Clock& m_clock;
    int m_queued = 0;
    int m_speaking = 0;
    double m_lastChange;
    int m_generation = 0;
};

// One line as the speak-line routine reports it.
struct SpokenLine {
    int generation = 0;
    bool started = false;
};

} // namespace vimsel
