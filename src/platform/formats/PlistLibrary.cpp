// Each property-list function the app calls, defined as a call into
// libplist, which loads on the first call of any of them. Where it cannot
// be loaded, a read leaves no list and a node has no type.

#include <plist/plist.h>

#include "platform/libraries/LoadedFunction.h"

#include <type_traits>

namespace {

const vimsel::platform::LoadedLibraries& library()
{
    static const auto& libraries = *new vimsel::platform::LoadedLibraries{{"plist-2.0", VIMSEL_PLIST_2_0_MAJOR}};
    return libraries;
}

template <typename Result>
Result unavailable()
{
    if constexpr (std::is_same_v<Result, plist_type>)
        return PLIST_NONE;
    else if constexpr (!std::is_void_v<Result>)
        return Result{};
}

} // namespace

#define VIMSEL_PLIST(result, name, parameters, arguments)                                                      \
    VIMSEL_LOADED_FUNCTION(library, unavailable<result>(), result, name, parameters, arguments)

VIMSEL_PLIST(plist_t, plist_dict_get_item, (plist_t a0, const char *a1), (a0, a1))
VIMSEL_PLIST(void, plist_free, (plist_t a0), (a0))
VIMSEL_PLIST(void, plist_from_memory, (const char *a0, uint32_t a1, plist_t *a2), (a0, a1, a2))
VIMSEL_PLIST(void, plist_get_data_val, (plist_t a0, char **a1, uint64_t *a2), (a0, a1, a2))
VIMSEL_PLIST(plist_type, plist_get_node_type, (plist_t a0), (a0))
VIMSEL_PLIST(void, plist_get_string_val, (plist_t a0, char **a1), (a0, a1))
