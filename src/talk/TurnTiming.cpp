#include "talk/TurnTiming.h"

namespace vimsel {

QString TurnTiming::line(const QDateTime& now, const QString& route) const
{
    const auto since = [this](const std::optional<QDateTime>& moment) {
        return moment ? QString::number(started.msecsTo(*moment)) + QStringLiteral("ms") : QStringLiteral("-");
    };
    return QStringLiteral("talk timing: screenshot %1ms, elements %2 in %3ms, context ready %4, first text %5, first "
                          "line %6, done %7ms via %8")
        .arg(qint64(shotSeconds * 1000))
        .arg(elements)
        .arg(qint64(elementsSeconds * 1000))
        .arg(since(contextReady), since(firstText), since(firstLine))
        .arg(started.msecsTo(now))
        .arg(route);
}

} // namespace vimsel
