/*
 * Turns the cues of one line into timed callbacks. start() and retime() both go through begin(),
 * which builds a schedule and hands it to advance(); that loop holds at most one timer and is
 * entered again when it fires. The callback may call back into the player, so what it needs is
 * copied first and the generation is checked afterwards.
 */
#include "voice/SpeechTimingPlayer.h"

#include "kit/Graphemes.h"

#include <algorithm>

namespace vimsel {

SpeechTimingPlayer::SpeechTimingPlayer(platform::Clock& clock)
    : m_clock(clock)
    , m_startedAt(clock.now())
{
}

void SpeechTimingPlayer::start(const QUuid& lineID, const QString& text, double duration, Reveal callback)
{
    stop();
    m_lineID = lineID;
    m_text = text;
    m_length = int(Graphemes::count(text));
    m_callback = std::move(callback);
    m_startedAt = m_clock.now();
    m_revealed = 0;
    begin(duration, 0);
}

void SpeechTimingPlayer::retime(double totalDuration)
{
    if (!m_lineID)
        return;
    // m_revealed is kept, so cues of the new schedule that show no more than is already visible
    // are skipped.
    begin(totalDuration, std::max(0.0, m_clock.now() - m_startedAt));
}

void SpeechTimingPlayer::begin(double duration, double elapsed)
{
    ++m_generation;
    m_task.reset();
    m_cues.clear();
    if (!m_lineID || !m_callback)
        return;
    m_cues = SpeechTiming::cues(m_text, duration);
    m_position = elapsed;
    advance(0, false);
}

// Fires every cue that is due, then sleeps until the next one. A cue whose
// time has passed fires at once, but only when it reveals more.
void SpeechTimingPlayer::advance(int index, bool slept)
{
    const unsigned generation = m_generation;
    for (; index < m_cues.size(); ++index) {
        const SpeechTiming::Cue cue = m_cues[index];
        if (!slept) {
            if (m_revealed >= cue.revealedCharacterCount)
                continue;
            const double wait = cue.time - m_position;
            if (wait > 0) {
                m_task = m_clock.after(wait, [this, index] { advance(index, true); });
                return;
            }
        }
        // The timer's wait covers this one cue; later ones are measured against m_position again.
        slept = false;
        const int target = std::min(m_length, std::max(cue.revealedCharacterCount, m_revealed));
        if (m_revealed < target) {
            m_revealed = target;
            // A copy, because the callback may call stop(), which clears m_callback while it runs.
            const Reveal callback = m_callback;
            callback(*m_lineID, target);
            if (generation != m_generation)
                return;
        }
        // Waits count from the cue's time, not the clock: after a cue at 0.7, one at 1.0 waits 0.3
        // s.
        m_position = std::max(cue.time, m_position);
    }
}

void SpeechTimingPlayer::stop()
{
    ++m_generation;
    m_task.reset();
    m_cues.clear();
    m_lineID.reset();
    m_text.clear();
    m_length = 0;
    m_callback = nullptr;
    m_revealed = 0;
}

void SpeechTimingPlayer::finish()
{
    if (m_lineID && m_callback && m_revealed < m_length) {
        m_revealed = m_length;
        const Reveal callback = m_callback;
        // stop() clears the id and the length, so both are taken first.
        const QUuid id = *m_lineID;
        const int count = m_length;
        stop();
        callback(id, count);
        return;
    }
    stop();
}

} // namespace vimsel
