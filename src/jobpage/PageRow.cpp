#include "jobpage/PageRow.h"

namespace vimsel {

QString PageRow::id() const
{
    if (kind == Kind::one)
        return items.isEmpty() ? QString() : items.first().id;
    return QStringLiteral("group-") + (items.isEmpty() ? QString() : items.first().id);
}

QString PageRow::kindName() const
{
    switch (kind) {
    case Kind::one: return QStringLiteral("one");
    case Kind::stickies: return QStringLiteral("stickies");
    case Kind::countdowns: return QStringLiteral("countdowns");
    case Kind::list: return QStringLiteral("list");
    case Kind::lines: return QStringLiteral("lines");
    }
    return {};
}

} // namespace vimsel
