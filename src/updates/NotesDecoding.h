#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vimsel {

// Release notes as they came (at most 1,000,000 bytes of them), decoded with
// the character set the server named (an IANA name such as "Shift_JIS"),
// else as UTF-8 (also for a name iconv doesn't know). Each unit of the set
// that doesn't decode (a byte; two bytes in UTF-16, four in UTF-32), and a
// character cut off at the limit, becomes one replacement character; the
// rest reads as it is.
QString decodeNotes(const QByteArray& data, const std::optional<QString>& encoding);

} // namespace vimsel
