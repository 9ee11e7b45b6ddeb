// Each zip function the app calls, defined as a call into libzip, which
// loads on the first call of any of them. Where it cannot be loaded, each
// answers as on a failure: a null pointer or -1.

#include <zip.h>

#include "platform/libraries/LoadedFunction.h"

#include <type_traits>

namespace {

const vimsel::platform::LoadedLibraries& library()
{
    static const auto& libraries = *new vimsel::platform::LoadedLibraries{{"zip", VIMSEL_ZIP_MAJOR}};
    return libraries;
}

template <typename Result>
Result unavailable()
{
    if constexpr (std::is_integral_v<Result>)
        return -1;
    else if constexpr (!std::is_void_v<Result>)
        return Result{};
}

} // namespace

#define VIMSEL_ZIP(result, name, parameters, arguments)                                                        \
    VIMSEL_LOADED_FUNCTION(library, unavailable<result>(), result, name, parameters, arguments)

VIMSEL_ZIP(void, zip_discard, (zip_t *a0), (a0))
VIMSEL_ZIP(int, zip_fclose, (zip_file_t *a0), (a0))
VIMSEL_ZIP(zip_file_t *, zip_fopen_index, (zip_t *a0, zip_uint64_t a1, zip_flags_t a2), (a0, a1, a2))
VIMSEL_ZIP(zip_int64_t, zip_fread, (zip_file_t *a0, void *a1, zip_uint64_t a2), (a0, a1, a2))
VIMSEL_ZIP(const char *, zip_get_name, (zip_t *a0, zip_uint64_t a1, zip_flags_t a2), (a0, a1, a2))
VIMSEL_ZIP(zip_int64_t, zip_get_num_entries, (zip_t *a0, zip_flags_t a1), (a0, a1))
VIMSEL_ZIP(zip_int64_t, zip_name_locate, (zip_t *a0, const char *a1, zip_flags_t a2), (a0, a1, a2))
VIMSEL_ZIP(zip_t *, zip_open, (const char *a0, int a1, int *a2), (a0, a1, a2))
VIMSEL_ZIP(int, zip_stat_index, (zip_t *a0, zip_uint64_t a1, zip_flags_t a2, zip_stat_t *a3), (a0, a1, a2, a3))
VIMSEL_ZIP(void, zip_stat_init, (zip_stat_t *a0), (a0))
