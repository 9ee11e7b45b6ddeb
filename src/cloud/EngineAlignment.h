#pragma once

#include "store/DictationEnums.h"
#include "store/Settings.h"

namespace vimsel {

// The dictation engine settings that follow the account's sign-in state.
struct EngineChoice {
    CleanupEngineKind cleanup = CleanupEngineKind::basic;
    CleanupEngineKind command = CleanupEngineKind::vimsel;
    TranscriptionEngine transcription = TranscriptionEngine::apple;

    // Signed out, cloud engines give way to the defaults; signed in, the
    // clean-up (unless rules only) and command engines become the cloud.
    EngineChoice aligned(bool signedIn, bool onDeviceModelAvailable) const;

    static EngineChoice of(const Settings& settings)
    {
        return {settings.cleanupEngine, settings.commandEngine, settings.transcriptionEngine};
    }
    void applyTo(Settings& settings) const
    {
        settings.cleanupEngine = cleanup;
        settings.commandEngine = command;
        settings.transcriptionEngine = transcription;
    }

    bool operator==(const EngineChoice&) const = default;
};

} // namespace vimsel
