/*
 * Copies a memory reply into a CloudMemory; an unreadable version becomes 0, the same value as for
 * an account without memory.
 */
#include "cloud/CloudMemory.h"

#include "store/JsonCoding.h"

namespace vimsel {

CloudMemory CloudMemory::fromJson(const QJsonObject& object)
{
    CloudMemory memory;
    memory.version = json::readInt64(object.value(QLatin1String("version"))).value_or(0);
    memory.profile = object.value(QLatin1String("profile")).toString();
    memory.project = object.value(QLatin1String("project")).toString();
    memory.thread = object.value(QLatin1String("thread")).toString();
    return memory;
}

} // namespace vimsel
