/*
 * Compares each state of a recognition task with the last one and returns only new phrases and a
 * changed guess.
 */
#include "speech/AnalyzerResults.h"

namespace vimsel {

QList<AnalyzerResults::Result> AnalyzerResults::take(const platform::SpeechTaskResult& state)
{
    QList<Result> results;
    for (qsizetype i = m_phrasesSeen; i < state.phrases.size(); ++i) {
        const QString& text = state.phrases[i].text;
        if (text.isEmpty())
            continue;
        results.append({m_anyCommitted ? QLatin1Char(' ') + text : text, true});
        m_anyCommitted = true;
        m_guess.clear();
    }
    // The count never falls, so a state that lists fewer phrases does not cause later ones to be
    // committed twice.
    m_phrasesSeen = std::max(m_phrasesSeen, state.phrases.size());
    if (state.partial != m_guess) {
        m_guess = state.partial;
        // An empty guess withdraws the previous one.
        results.append({m_anyCommitted && !m_guess.isEmpty() ? QLatin1Char(' ') + m_guess : m_guess, false});
    }
    return results;
}

} // namespace vimsel
