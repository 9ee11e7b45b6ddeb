#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vimsel {

// Release notes as they came (at most 1,000,000 bytes of them), decoded with
// the character set the server named (an IANA name such as "Shift_JIS"),
// else as UTF-8; bytes that don't decode become replacement characters.
QString decodeNotes(const QByteArray& data, const std::optional<QString>& encoding);

} // namespace vimsel
