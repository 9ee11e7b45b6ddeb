#pragma once

#include "platform/SpeechSynthesizer.h"

#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

// Which system voice speaks a line: the voice of the system language,
// unless the line is plainly in another language that a voice speaks.
class SystemVoiceChoice {
public:
    using Voice = platform::SpeechSynthesizer::Voice;

    // `systemLanguage` such as "en_US" or "en-US".
    SystemVoiceChoice(QList<Voice> voices, QString systemLanguage);

    std::optional<Voice> preferredSystemVoice() const;
    std::optional<Voice> voiceFor(const QString& text) const;

    // The primary language code (such as "de") of a text longer than 11
    // characters when one language holds at least 60 % of it reliably.
    static std::optional<QString> dominantLanguage(const QString& text);

private:
    // The best-priority voice whose language passes `fits`.
    template <class Fits>
    std::optional<Voice> best(Fits fits) const;

    QList<Voice> m_voices;
    QString m_systemLanguage;
};

} // namespace vimsel
