#pragma once

#include <QByteArray>

namespace vimsel {

// The byte-wise exclusive or of two byte strings, as long as the shorter:
// how the keys of the prompt bundle and the built-in templates are made
// from their two stored pieces.
QByteArray combineKeyPieces(const QByteArray& first, const QByteArray& second);

} // namespace vimsel
