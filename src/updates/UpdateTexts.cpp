#include "updates/UpdateTexts.h"

#include "updates/UpdateError.h"

#include <QLocale>

#include <cmath>

namespace vimsel {

QString percentText(double fraction)
{
    int percent = 0;
    if (fraction >= 1)
        percent = 100;
    else if (fraction > 0)
        percent = int(std::floor(fraction * 100));
    return QString::number(percent) + QLatin1Char('%');
}

QString relativeCheckTime(const QDateTime& date, const QDateTime& now)
{
    const QDateTime local = date.toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QString time = QLocale::system().toString(local.time(), QLocale::ShortFormat);
    if (local.date() == today)
        return QStringLiteral("today at ") + time;
    if (local.date() == today.addDays(-1))
        return QStringLiteral("yesterday at ") + time;
    return QLocale(QStringLiteral("en_GB")).toString(local.date(), QStringLiteral("d MMM")) +
           QStringLiteral(" at ") + time;
}

QString timeLeftText(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return {};
    if (seconds < 10)
        return QStringLiteral("A few seconds left.");
    if (seconds < 45)
        return QStringLiteral("Less than a minute left.");
    if (seconds < 90)
        return QStringLiteral("About a minute left.");
    const long minutes = std::min(600L, std::lround(seconds / 60));
    return QStringLiteral("About %1 minutes left.").arg(minutes);
}

QString installFailureText(int code, const QString& version)
{
    const QString unchanged = QStringLiteral("You're still on ") + version +
                              QStringLiteral(", and nothing was changed.");
    switch (code) {
    case UpdateError::folderNotReplaceable:
        return QStringLiteral("Vimsel can't replace itself where it is now. Move its folder somewhere "
                              "you can write to, then try again.");
    case UpdateError::downloadCut:
    case UpdateError::downloadWrongLength:
        return QStringLiteral("The download stopped before it finished. ") + unchanged;
    case UpdateError::badArchive:
        return QStringLiteral("The download couldn't be opened, so it was thrown away. ") + unchanged;
    case UpdateError::badSignature:
        return QStringLiteral("The download didn't pass its signature check, so it was thrown away. ") +
               unchanged;
    default:
        return QStringLiteral("The system stopped the install. ") + unchanged;
    }
}

QString checkFailureText(int code, const QString& host)
{
    if (code == UpdateError::badFeed)
        return host + QStringLiteral(" sent a list Vimsel couldn't read.");
    return host + QStringLiteral(" didn't answer.");
}

} // namespace vimsel
