#pragma once

#include <QFile>

namespace vimsel::test {

// Whether this process maps a file whose path holds `name`, as a loaded
// library's is.
inline bool isMapped(const char* name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

} // namespace vimsel::test
