// Each espeak-ng function the app calls, defined as a call into the
// library, which loads on the first call of any of them. Where it cannot
// be loaded, each answers as on a failure: EE_INTERNAL_ERROR (-1 where it
// answers a sample rate) or a null pointer.

#include <espeak-ng/speak_lib.h>

#include "platform/libraries/LoadedFunction.h"

#include <type_traits>

namespace {

const vimsel::platform::LoadedLibraries& library()
{
    static const auto& libraries = *new vimsel::platform::LoadedLibraries{{"espeak-ng", VIMSEL_ESPEAK_NG_MAJOR}};
    return libraries;
}

template <typename Result>
Result unavailable()
{
    if constexpr (std::is_same_v<Result, espeak_ERROR> || std::is_same_v<Result, int>)
        return Result(EE_INTERNAL_ERROR);
    else if constexpr (!std::is_void_v<Result>)
        return Result{};
}

} // namespace

#define VIMSEL_ESPEAK(result, name, parameters, arguments)                                                     \
    VIMSEL_LOADED_FUNCTION(library, unavailable<result>(), result, name, parameters, arguments)

VIMSEL_ESPEAK(int, espeak_Initialize, (espeak_AUDIO_OUTPUT a0, int a1, const char *a2, int a3), (a0, a1, a2, a3))
VIMSEL_ESPEAK(const espeak_VOICE **, espeak_ListVoices, (espeak_VOICE *a0), (a0))
VIMSEL_ESPEAK(espeak_ERROR, espeak_SetParameter, (espeak_PARAMETER a0, int a1, int a2), (a0, a1, a2))
VIMSEL_ESPEAK(void, espeak_SetSynthCallback, (t_espeak_callback (*a0)), (a0))
VIMSEL_ESPEAK(espeak_ERROR, espeak_SetVoiceByName, (const char *a0), (a0))
VIMSEL_ESPEAK(espeak_ERROR, espeak_Synth, (const void *a0, size_t a1, unsigned int a2, espeak_POSITION_TYPE a3, unsigned int a4, unsigned int a5, unsigned int *a6, void *a7), (a0, a1, a2, a3, a4, a5, a6, a7))
VIMSEL_ESPEAK(espeak_ERROR, espeak_Terminate, (void), ())
