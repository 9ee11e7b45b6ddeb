#pragma once

#include <QString>

#include <optional>

namespace vimsel {

// Which bytes of a file one media answer carries: at most 8 MiB, from a
// "range" header of the form "bytes=<first>-<last>" or "bytes=-<suffix>",
// and never a file over 64 MiB whole.
struct ByteRange {
    static constexpr qint64 chunkSpan = 8'388'607;
    static constexpr qint64 wholeFileLimit = 67'108'864;

    enum class Kind { whole, partial, unsatisfiable };

    Kind kind = Kind::whole;
    qint64 start = 0;
    // Bytes to send; 0 for an unsatisfiable range.
    qint64 length = 0;

    // For a file of `size` bytes and the request's "range" value.
    static ByteRange plan(qint64 size, const std::optional<QString>& range);
};

} // namespace vimsel
