#pragma once

#include <QString>

namespace vimsel::test {

// Moves the calling thread, and every thread and process it starts later,
// into a network namespace of its own where only the loopback device is up:
// nothing it runs can reach another host. Call it first thing in main(),
// before any other thread exists. False, with the reason, when the system
// allows no such namespace. With `asRoot` the caller is root inside, so
// that the programs it runs (ip) may add links and routes there.
bool enterPrivateNetwork(QString* why, bool asRoot = false);

} // namespace vimsel::test
