#pragma once

#include <QDateTime>
#include <QString>

namespace vimsel {

// How long ago a moment was, in words of the locale ("5 minutes ago",
// "yesterday"): the largest whole unit, named where the locale has a name.
// `locale` is a name such as "de_DE"; empty for the system's.
QString relativeDateWords(const QDateTime& moment, const QDateTime& now, const QString& locale = {});

} // namespace vimsel
