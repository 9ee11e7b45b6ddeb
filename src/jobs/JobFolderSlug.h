#pragma once

#include <QString>

namespace vimsel {

// A job folder's name from its title: lower case, every character that is
// neither a letter nor a number becomes "-" (never two in a row), "-" trimmed
// from both ends, `fallback` when nothing is left, then the first 40
// characters, at most 248 bytes of them.
QString jobFolderSlug(const QString& title, const QString& fallback);

} // namespace vimsel
