#include "meetings/api/UpcomingMeeting.h"

#include "kit/Graphemes.h"
#include "kit/OutsideText.h"

namespace vimsel {

std::optional<QString> UpcomingMeeting::attendeeSummary() const
{
    QStringList names;
    for (const QString& name : attendees.mid(0, 50))
        names.append(OutsideText::isolated(Graphemes::left(name, 40)));
    switch (names.size()) {
    case 0:
        return std::nullopt;
    case 1:
        return QStringLiteral("With %1.").arg(names[0]);
    case 2:
        return QStringLiteral("With %1 and %2.").arg(names[0], names[1]);
    case 3:
        return QStringLiteral("With %1, %2 and %3.").arg(names[0], names[1], names[2]);
    default:
        return QStringLiteral("With %1, %2 and %3 others.").arg(names[0], names[1]).arg(attendees.size() - 2);
    }
}

} // namespace vimsel
