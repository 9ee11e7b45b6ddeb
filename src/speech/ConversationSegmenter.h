#pragma once

#include <vector>

namespace vimsel {

// The energy segmenter of hands-free listening: fed the RMS and length of
// every chunk of microphone audio, it keeps an adaptive noise floor and
// tells when an utterance starts, when it ends (and whether it held enough
// voice), and when the user talks over the assistant. Its only clock is the
// audio time it is fed.
class ConversationSegmenter {
public:
    struct Configuration {
        double speechStart = 0.15;      // loud time that opens an utterance
        double speechEndSilence = 0.7;  // quiet time that closes it
        double minimumVoice = 0.35;     // voiced time an accepted utterance needs
        double maximumUtterance = 15.0; // longest utterance
        double bargeInVoice = 0.25;     // loud time over the assistant's voice
        float initialNoiseFloor = 0.008f;
    };

    struct Event {
        enum class Kind { Ended, Started, BargeIn };
        Kind kind;
        bool accepted = false; // of Ended

        bool operator==(const Event&) const = default;
        static Event ended(bool accepted) { return {Kind::Ended, accepted}; }
        static Event started() { return {Kind::Started, false}; }
        static Event bargeIn() { return {Kind::BargeIn, false}; }
    };

    ConversationSegmenter();
    explicit ConversationSegmenter(Configuration configuration);

    // One chunk: its RMS on a full scale of 1, its length in seconds, and
    // whether the assistant speaks now. Events in order, usually none.
    std::vector<Event> process(float level, double duration, bool assistantSpeaking);
    // Back to a new segmenter's state, configuration kept.
    void reset();

    float noiseFloor() const { return m_noiseFloor; }
    bool isInUtterance() const { return m_isInUtterance; }
    double utteranceDuration() const { return m_utteranceDuration; }
    double voicedDuration() const { return m_voicedDuration; }
    float startThreshold() const;
    float continueThreshold() const;
    const Configuration& configuration() const { return m_configuration; }

private:
    void adaptFloor(float level, double duration);
    std::vector<Event> open(double duration);

    float m_noiseFloor;
    bool m_isInUtterance = false;
    double m_onsetDuration = 0;
    double m_utteranceDuration = 0;
    double m_voicedDuration = 0;
    double m_silenceDuration = 0;
    double m_bargeDuration = 0;
    bool m_bargeReported = false;
    bool m_lastAssistantSpeaking = false;
    Configuration m_configuration;
};

} // namespace vimsel
