#include "cloud/EngineAlignment.h"

namespace vimsel {

EngineChoice EngineChoice::aligned(bool signedIn, bool onDeviceModelAvailable) const
{
    EngineChoice out = *this;
    if (signedIn) {
        if (out.cleanup != CleanupEngineKind::basic)
            out.cleanup = CleanupEngineKind::vimsel;
        out.command = CleanupEngineKind::vimsel;
        return out;
    }
    if (out.cleanup == CleanupEngineKind::vimsel)
        out.cleanup = defaultCleanupEngine(onDeviceModelAvailable);
    if (out.command == CleanupEngineKind::vimsel)
        out.command = defaultCommandEngine(onDeviceModelAvailable);
    if (out.transcription == TranscriptionEngine::cloudWhisper)
        out.transcription = TranscriptionEngine::apple;
    return out;
}

} // namespace vimsel
