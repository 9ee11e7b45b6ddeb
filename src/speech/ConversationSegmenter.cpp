/*
 * Turns a stream of chunk levels into utterance events, using two thresholds that ride on an
 * adaptive noise floor. process() is a state machine: outside an utterance it adds up loud time
 * until open() switches the state, inside one it adds up voiced and silent time until a limit
 * closes it. The floor learns only from chunks below the threshold in force, so a voice does not
 * raise its own bar.
 */
#include "speech/ConversationSegmenter.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

ConversationSegmenter::ConversationSegmenter()
    : ConversationSegmenter(Configuration{})
{
}

ConversationSegmenter::ConversationSegmenter(Configuration configuration)
    : m_noiseFloor(configuration.initialNoiseFloor)
    , m_configuration(configuration)
{
}

void ConversationSegmenter::reset()
{
    *this = ConversationSegmenter(m_configuration);
}

float ConversationSegmenter::startThreshold() const
{
    // The largest term wins: at a floor of 0.008 they are 0.018, 0.0192 and 0.020, so 0.020; at
    // 0.05 the ratio leads with 0.12.
    return std::max({0.018f, 2.4f * m_noiseFloor, m_noiseFloor + 0.012f});
}

float ConversationSegmenter::continueThreshold() const
{
    // Each term is lower than its counterpart in startThreshold(), so a voice that sags slightly
    // stays in the utterance: at a floor of 0.008 this gives 0.015 against 0.020.
    return std::max({0.012f, 1.6f * m_noiseFloor, m_noiseFloor + 0.007f});
}

void ConversationSegmenter::adaptFloor(float level, double duration)
{
    // The floor rises slowly and falls fast: a 0.1 s chunk closes 4% of the gap upwards but about
    // 14% downwards. The cap stops one long chunk from replacing the floor.
    const double rate = std::min(level > m_noiseFloor ? duration / 2.5 : duration / 0.7, 0.25);
    const double floor = double(m_noiseFloor) + (double(level) - double(m_noiseFloor)) * rate;
    m_noiseFloor = float(std::clamp(floor, 0.00001, 0.25));
}

std::vector<ConversationSegmenter::Event> ConversationSegmenter::open(double duration)
{
    m_isInUtterance = true;
    m_utteranceDuration = duration;
    // The onset counts as voice, so with the defaults an utterance opened after 0.15 s needs 0.2 s
    // more to be accepted.
    m_voicedDuration = duration;
    m_silenceDuration = 0;
    m_onsetDuration = 0;
    return {};
}

std::vector<ConversationSegmenter::Event> ConversationSegmenter::process(float level, double duration,
                                                                        bool assistantSpeaking)
{
    if (!std::isfinite(duration) || duration < 0)
        duration = 0;
    if (duration == 0)
        return {};
    if (!std::isfinite(level))
        level = 0;
    level = std::clamp(level, 0.0f, 1.0f);

    if (assistantSpeaking != m_lastAssistantSpeaking) {
        m_bargeDuration = 0;
        m_bargeReported = false;
        if (assistantSpeaking && !m_isInUtterance)
            m_onsetDuration = 0;
        m_lastAssistantSpeaking = assistantSpeaking;
    }

    const float start = startThreshold();
    const float keep = continueThreshold();

    if (!m_isInUtterance) {
        if (!assistantSpeaking) {
            if (level >= start) {
                m_onsetDuration += duration;
                if (m_onsetDuration >= m_configuration.speechStart) {
                    open(m_onsetDuration);
                    return {Event::started()};
                }
                return {};
            }
            // One quiet chunk clears the onset, so the loud time has to be unbroken.
            m_onsetDuration = 0;
            adaptFloor(level, duration);
            return {};
        }
        // Once a barge-in was reported and its utterance has ended, no other opens until
        // assistantSpeaking changes.
        if (m_bargeReported) {
            if (level < start)
                adaptFloor(level, duration);
            return {};
        }
        if (level >= start) {
            m_bargeDuration += duration;
            if (m_bargeDuration >= m_configuration.bargeInVoice) {
                open(m_bargeDuration);
                m_bargeReported = true;
                return {Event::bargeIn(), Event::started()};
            }
            return {};
        }
        m_bargeDuration = 0;
        adaptFloor(level, duration);
        return {};
    }

    const bool voiced = level >= keep;
    m_utteranceDuration += duration;
    if (voiced) {
        m_voicedDuration += duration;
        m_silenceDuration = 0;
    } else {
        m_silenceDuration += duration;
    }
    const double silence = voiced ? 0.0 : m_silenceDuration;
    if (m_utteranceDuration >= m_configuration.maximumUtterance || silence >= m_configuration.speechEndSilence) {
        const bool accepted = m_voicedDuration >= m_configuration.minimumVoice;
        m_isInUtterance = false;
        m_onsetDuration = 0;
        m_utteranceDuration = 0;
        m_voicedDuration = 0;
        m_silenceDuration = 0;
        if (!voiced)
            adaptFloor(level, duration);
        return {Event::ended(accepted)};
    }
    return {};
}

} // namespace vimsel
