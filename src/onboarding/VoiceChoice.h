#pragma once

#include "cloud/CloudAccount.h"
#include "cloud/CloudVoice.h"

#include <QString>

#include <optional>

namespace vimsel {

// Which natural voice is chosen and what a pick stores. The stored id is
// Settings.elevenVoiceID; "" stands for the account's default voice.
struct VoiceChoice {
    // Chosen: the stored id, or with none stored the list's default; a
    // stored id the list lacks chooses nothing.
    static bool isChosen(const CloudVoice& voice, const CloudVoiceList& list, const QString& stored);
    // The id a pick stores: "" for the default voice.
    static QString storedID(const CloudVoice& voice, const CloudVoiceList& list);
    // The chosen voice's name, else "Vimsel".
    static QString currentName(const CloudVoiceList& list, const QString& stored);
    // Natural voices are offered to a signed-in account on the "elevenlabs" voices.
    static bool offersNaturalVoices(const std::optional<CloudAccount>& account);
};

} // namespace vimsel
