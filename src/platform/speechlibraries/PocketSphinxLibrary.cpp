// Each pocketsphinx and sphinxbase function the app calls, defined as a
// call into those libraries, which load on the first call of any of them.
// Where they cannot be loaded, each answers as on a failure: a null
// pointer or -1 (0 for a setting read or "in speech").

#include <pocketsphinx.h>

#include "platform/libraries/LoadedFunction.h"

#include <type_traits>

namespace {

const vimsel::platform::LoadedLibraries& library()
{
    static const auto& libraries = *new vimsel::platform::LoadedLibraries{
        {"sphinxbase", VIMSEL_SPHINXBASE_MAJOR},
        {"pocketsphinx", VIMSEL_POCKETSPHINX_MAJOR},
    };
    return libraries;
}

template <typename Result>
Result unavailable()
{
    if constexpr (std::is_same_v<Result, int>)
        return -1;
    else if constexpr (!std::is_void_v<Result>)
        return Result{};
}

} // namespace

#define VIMSEL_SPHINX(result, name, parameters, arguments)                                                     \
    VIMSEL_LOADED_FUNCTION(library, unavailable<result>(), result, name, parameters, arguments)

VIMSEL_SPHINX(const arg_t *, ps_args, (void), ())
VIMSEL_SPHINX(int, ps_end_utt, (ps_decoder_t *a0), (a0))
VIMSEL_SPHINX(int, ps_free, (ps_decoder_t *a0), (a0))
VIMSEL_SPHINX(const char *, ps_get_hyp, (ps_decoder_t *a0, int32 *a1), (a0, a1))
VIMSEL_SPHINX(uint8, ps_get_in_speech, (ps_decoder_t *a0), (a0))
VIMSEL_SPHINX(ps_decoder_t *, ps_init, (cmd_ln_t *a0), (a0))
VIMSEL_SPHINX(int, ps_process_raw, (ps_decoder_t *a0, const int16 *a1, size_t a2, int a3, int a4), (a0, a1, a2, a3, a4))
VIMSEL_SPHINX(void, ps_seg_frames, (ps_seg_t *a0, int *a1, int *a2), (a0, a1, a2))
VIMSEL_SPHINX(ps_seg_t *, ps_seg_iter, (ps_decoder_t *a0), (a0))
VIMSEL_SPHINX(ps_seg_t *, ps_seg_next, (ps_seg_t *a0), (a0))
VIMSEL_SPHINX(const char *, ps_seg_word, (ps_seg_t *a0), (a0))
VIMSEL_SPHINX(int, ps_start_stream, (ps_decoder_t *a0), (a0))
VIMSEL_SPHINX(int, ps_start_utt, (ps_decoder_t *a0), (a0))
VIMSEL_SPHINX(int, cmd_ln_free_r, (cmd_ln_t *a0), (a0))
VIMSEL_SPHINX(long int, cmd_ln_int_r, (cmd_ln_t *a0, const char *a1), (a0, a1))
VIMSEL_SPHINX(cmd_ln_t *, cmd_ln_parse_r, (cmd_ln_t *a0, const arg_t *a1, int32 a2, char **a3, int32 a4), (a0, a1, a2, a3, a4))
