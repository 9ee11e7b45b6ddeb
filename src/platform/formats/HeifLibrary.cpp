// Each HEIF function the app calls, defined as a call into libheif, which
// loads on the first call of any of them. Where it cannot be loaded, each
// answers as on a failure: an error, a null pointer or 0.

#include <libheif/heif.h>

#include "platform/libraries/LoadedFunction.h"

#include <type_traits>

namespace {

// The one list of libraries that every wrapper below hands to the loading macro; a change of name
// or major version belongs here.
const vimsel::platform::LoadedLibraries& library()
{
    // Held by reference to a heap object that is not deleted, so it outlasts static destruction
    // and stays usable by calls late in the exit.
    static const auto& libraries = *new vimsel::platform::LoadedLibraries{{"heif", VIMSEL_HEIF_MAJOR}};
    return libraries;
}

// Chosen at compile time by result type: sizes become 0, pointers null, and void functions do
// nothing.
template <typename Result>
Result unavailable()
{
    // heif_error needs its own branch because an empty one has code 0, heif_error_Ok, and would
    // read as success. The message is a string literal, so it stays valid after the struct is
    // copied and must not be freed.
    if constexpr (std::is_same_v<Result, heif_error>)
        return {heif_error_Unsupported_feature, heif_suberror_Unspecified, "the HEIF library could not be loaded"};
    else if constexpr (!std::is_void_v<Result>)
        return Result{};
}

} // namespace

// The result type is used twice, for the wrapper and for its fallback, so the two cannot disagree.
#define VIMSEL_HEIF(result, name, parameters, arguments)                                                       \
    VIMSEL_LOADED_FUNCTION(library, unavailable<result>(), result, name, parameters, arguments)

// Without the library this gives a null context, which carries no reason; the load message comes
// from the functions returning heif_error.
VIMSEL_HEIF(struct heif_context *, heif_context_alloc, (void), ())
VIMSEL_HEIF(void, heif_context_free, (struct heif_context *a0), (a0))
VIMSEL_HEIF(struct heif_error, heif_context_get_primary_image_handle, (struct heif_context *a0, struct heif_image_handle **a1), (a0, a1))
VIMSEL_HEIF(struct heif_error, heif_context_read_from_file, (struct heif_context *a0, const char *a1, const struct heif_reading_options *a2), (a0, a1, a2))
VIMSEL_HEIF(struct heif_error, heif_context_read_from_memory_without_copy, (struct heif_context *a0, const void *a1, size_t a2, const struct heif_reading_options *a3), (a0, a1, a2, a3))
VIMSEL_HEIF(struct heif_error, heif_decode_image, (const struct heif_image_handle *a0, struct heif_image **a1, enum heif_colorspace a2, enum heif_chroma a3, const struct heif_decoding_options *a4), (a0, a1, a2, a3, a4))
VIMSEL_HEIF(int, heif_image_get_height, (const struct heif_image *a0, enum heif_channel a1), (a0, a1))
VIMSEL_HEIF(const uint8_t *, heif_image_get_plane_readonly, (const struct heif_image *a0, enum heif_channel a1, int *a2), (a0, a1, a2))
VIMSEL_HEIF(int, heif_image_get_width, (const struct heif_image *a0, enum heif_channel a1), (a0, a1))
VIMSEL_HEIF(int, heif_image_handle_get_height, (const struct heif_image_handle *a0), (a0))
VIMSEL_HEIF(int, heif_image_handle_get_width, (const struct heif_image_handle *a0), (a0))
VIMSEL_HEIF(void, heif_image_handle_release, (const struct heif_image_handle *a0), (a0))
VIMSEL_HEIF(void, heif_image_release, (const struct heif_image *a0), (a0))
