/*
 * Translates between the stored voice id and the account's voice list, where an empty stored id
 * follows the list's default.
 */
#include "onboarding/VoiceChoice.h"

namespace vimsel {

bool VoiceChoice::isChosen(const CloudVoice& voice, const CloudVoiceList& list, const QString& stored)
{
    return voice.id == (stored.isEmpty() ? list.defaultID : stored);
}

QString VoiceChoice::storedID(const CloudVoice& voice, const CloudVoiceList& list)
{
    // With default "a", picking "a" stores "" and picking "b" stores "b", so a reader who kept the
    // default moves along if the list's default changes.
    return voice.id == list.defaultID ? QString() : voice.id;
}

QString VoiceChoice::currentName(const CloudVoiceList& list, const QString& stored)
{
    const QString id = stored.isEmpty() ? list.defaultID : stored;
    for (const CloudVoice& voice : list.voices) {
        if (voice.id == id)
            return voice.name;
    }
    // Reached while the list is empty or when it lacks the id.
    return QStringLiteral("Vimsel");
}

bool VoiceChoice::offersNaturalVoices(const std::optional<CloudAccount>& account)
{
    return account && account->voiceProvider == QStringLiteral("elevenlabs");
}

} // namespace vimsel
