#pragma once

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace vimsel::test {

// The `key` field of each map in a view-model's list, as text: the titles
// of a picker's options, the names of a menu's entries.
inline QStringList mapField(const QVariantList& maps, const QString& key)
{
    QStringList out;
    for (const QVariant& map : maps)
        out << map.toMap().value(key).toString();
    return out;
}

} // namespace vimsel::test
