#pragma once

#include <QString>

namespace vimsel {

// The script that prepares a sketch context once: the sketch API, a seeded
// Math.random, and built-ins removed or capped. It returns the two helpers
// the engine keeps for itself (never reachable from the program): one that
// calls an animation function and catches what it throws, and one that
// copies the parts' poses out of their handles.
QString sketchPrelude();

} // namespace vimsel
