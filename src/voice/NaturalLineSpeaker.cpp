/*
 * Adapts the line speaker interface to the natural voice player. speak() installs the fallback and
 * queues the line, translating between reveals with and without a line ID in both directions.
 */
#include "voice/NaturalLineSpeaker.h"

#include "voice/ElevenVoice.h"

namespace vimsel {

bool NaturalLineSpeaker::isAvailable() const
{
    return m_voice.isAvailable();
}

int NaturalLineSpeaker::queuedLines() const
{
    return int(m_voice.queueLength());
}

void NaturalLineSpeaker::speak(Line line)
{
    // Copies the fallback set at this moment, so a later setFallback() takes effect with the next
    // line spoken.
    ElevenVoice::Fallback fallback = [handBack = m_fallback](const QString& text, const QUuid& lineID,
                                                             ElevenVoice::Callback onStart,
                                                             ElevenVoice::Reveal onReveal,
                                                             ElevenVoice::Callback completion) {
        // Without a fallback the line still starts and completes, which lets the player move on.
        if (!handBack) {
            if (onStart)
                onStart();
            if (completion)
                completion();
            return;
        }
        Line again{text, lineID, std::move(onStart), {}, std::move(completion)};
        if (onReveal)
            again.onReveal = [reveal = std::move(onReveal), lineID](int characters) { reveal(lineID, characters); };
        handBack(std::move(again));
    };
    // Must precede queueLine(), which can fail a line and use the fallback before it returns.
    m_voice.setHandlers({}, std::move(fallback));
    ElevenVoice::Reveal reveal;
    if (line.onReveal)
        reveal = [heard = std::move(line.onReveal)](const QUuid&, int characters) { heard(characters); };
    m_voice.queueLine(line.text, line.lineID, std::move(line.onStart), std::move(reveal), std::move(line.onFinish));
}

void NaturalLineSpeaker::stop()
{
    m_voice.stop();
}

} // namespace vimsel
