// Each archive function the app calls, defined as a call into libarchive,
// which loads on the first call of any of them. Where it cannot be
// loaded, each answers as on a failure: a null pointer, ARCHIVE_FATAL or 0.

#include <archive.h>
#include <archive_entry.h>

#include "platform/libraries/LoadedFunction.h"

#include <type_traits>

namespace {

// Internal linkage matters here: the sibling wrappers define functions of the same name for their
// own libraries.
const vimsel::platform::LoadedLibraries& library()
{
    // Built on the first call and deliberately not deleted: the static is a reference to a heap
    // object, so no destructor runs at exit and calls made during shutdown still find it.
    static const auto& libraries = *new vimsel::platform::LoadedLibraries{{"archive", VIMSEL_ARCHIVE_MAJOR}};
    return libraries;
}

// Picks the failure answer from the result type alone. Signed integers, which cover status codes
// and byte counts, give the negative ARCHIVE_FATAL; the unsigned mode_t gives 0, pointers give
// null and void gives nothing.
template <typename Result>
Result unavailable()
{
    if constexpr (std::is_integral_v<Result> && std::is_signed_v<Result>)
        return ARCHIVE_FATAL;
    else if constexpr (!std::is_void_v<Result>)
        return Result{};
}

} // namespace

// Parameters and arguments are passed in their own parentheses so that their commas do not split
// the macro's arguments. The fallback is an expression, and unavailable<void>() is valid as one
// too.
#define VIMSEL_ARCHIVE(result, name, parameters, arguments)                                                    \
    VIMSEL_LOADED_FUNCTION(library, unavailable<result>(), result, name, parameters, arguments)

// Result and parameter types restate the declarations in archive.h and must stay in step with
// them. Without the library, archive_read_new gives null, archive_read_next_header gives
// ARCHIVE_FATAL and archive_error_string gives null, so code reporting an error has to cope with a
// missing text.
VIMSEL_ARCHIVE(mode_t, archive_entry_filetype, (struct archive_entry *a0), (a0))
VIMSEL_ARCHIVE(const char *, archive_entry_hardlink, (struct archive_entry *a0), (a0))
VIMSEL_ARCHIVE(mode_t, archive_entry_mode, (struct archive_entry *a0), (a0))
VIMSEL_ARCHIVE(const char *, archive_entry_pathname, (struct archive_entry *a0), (a0))
VIMSEL_ARCHIVE(void, archive_entry_set_pathname, (struct archive_entry *a0, const char *a1), (a0, a1))
VIMSEL_ARCHIVE(void, archive_entry_set_perm, (struct archive_entry *a0, mode_t a1), (a0, a1))
VIMSEL_ARCHIVE(const char *, archive_entry_symlink, (struct archive_entry *a0), (a0))
VIMSEL_ARCHIVE(const char *, archive_error_string, (struct archive *a0), (a0))
VIMSEL_ARCHIVE(la_int64_t, archive_filter_bytes, (struct archive *a0, int a1), (a0, a1))
VIMSEL_ARCHIVE(int, archive_read_data_block, (struct archive *a0, const void **a1, size_t *a2, la_int64_t *a3), (a0, a1, a2, a3))
VIMSEL_ARCHIVE(int, archive_read_free, (struct archive *a0), (a0))
VIMSEL_ARCHIVE(struct archive *, archive_read_new, (void), ())
VIMSEL_ARCHIVE(int, archive_read_next_header, (struct archive *a0, struct archive_entry **a1), (a0, a1))
VIMSEL_ARCHIVE(int, archive_read_open_filename, (struct archive *a0, const char *a1, size_t a2), (a0, a1, a2))
VIMSEL_ARCHIVE(int, archive_read_support_filter_gzip, (struct archive *a0), (a0))
VIMSEL_ARCHIVE(int, archive_read_support_filter_xz, (struct archive *a0), (a0))
VIMSEL_ARCHIVE(int, archive_read_support_format_tar, (struct archive *a0), (a0))
VIMSEL_ARCHIVE(int, archive_write_close, (struct archive *a0), (a0))
VIMSEL_ARCHIVE(la_ssize_t, archive_write_data_block, (struct archive *a0, const void *a1, size_t a2, la_int64_t a3), (a0, a1, a2, a3))
VIMSEL_ARCHIVE(struct archive *, archive_write_disk_new, (void), ())
VIMSEL_ARCHIVE(int, archive_write_disk_set_options, (struct archive *a0, int a1), (a0, a1))
VIMSEL_ARCHIVE(int, archive_write_finish_entry, (struct archive *a0), (a0))
VIMSEL_ARCHIVE(int, archive_write_free, (struct archive *a0), (a0))
VIMSEL_ARCHIVE(int, archive_write_header, (struct archive *a0, struct archive_entry *a1), (a0, a1))
