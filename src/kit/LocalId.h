#pragma once

#include <QUuid>

namespace vimsel {

// A random version-4 UUID from the process's seeded generator, for ids that
// name things (routines, a reply's actions), never for secrets: it costs no
// call to the system's random source, which is slow on some machines.
QUuid localId();

} // namespace vimsel
