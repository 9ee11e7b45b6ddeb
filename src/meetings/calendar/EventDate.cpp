#include "meetings/calendar/EventDate.h"

#include <QRegularExpression>

namespace vimsel {

std::optional<QDateTime> parseEventDate(const QString& text, const QTimeZone& local)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    static const QRegularExpression offsetAtEnd(QStringLiteral(R"([+-]\d{2}:?\d{2}$)"));
    const bool zoned = trimmed.endsWith(QLatin1Char('Z')) || offsetAtEnd.match(trimmed).hasMatch();
    // Milliseconds only with a zone; seconds optional in both.
    static const QRegularExpression withZone(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{3}))?)?(Z|([+-])(\d{2}):?(\d{2}))$)"));
    static const QRegularExpression withoutZone(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2}))?$)"));
    const QRegularExpressionMatch match = (zoned ? withZone : withoutZone).match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const int hour = number(4);
    const int minute = number(5);
    const int second = match.hasCaptured(6) ? number(6) : 0;
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const QTime time(hour, minute, second, zoned && match.hasCaptured(7) ? number(7) : 0);
    if (!zoned) {
        const QDateTime moment(date, time, local);
        // A time the clocks skip over does not exist there.
        if (!moment.isValid() || moment.time() != time)
            return std::nullopt;
        return moment;
    }
    int offset = 0;
    if (match.captured(8) != QLatin1String("Z")) {
        const int hours = number(10);
        const int minutes = number(11);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (hours * 3600 + minutes * 60) * (match.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    return QDateTime(date, time, Qt::UTC).addSecs(-offset);
}

} // namespace vimsel
