#include "kit/DateTimeText.h"

#include <QLocale>

namespace vimsel {

QString dateTimeText(const QDateTime& moment)
{
    const QLocale locale;
    const QDateTime local = moment.toLocalTime();
    return locale.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(" at ")
        + locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace vimsel
