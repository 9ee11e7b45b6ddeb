#pragma once

namespace vimsel::platform {

// The process between Vimsel and a child program that ends everything the
// program started (vimsel-reaper). It runs the program as its own child
// and is the subreaper of the program's tree, so every orphan of the tree
// is adopted by it, also one that left the group and the session. It ends
// the whole tree with SIGKILL when the program exits, when it is sent
// SIGTERM, SIGINT or SIGHUP, and when Vimsel ends (Vimsel starts it with
// SIGTERM as its parent-death signal); then it exits as the program did,
// or by the signal that stopped it. It holds none of the descriptors it was
// given, so the program's output ends when the program's tree closes it.
namespace DescendantReaper {

// Runs `command` (the program, found on PATH, then its arguments; null at
// the end) and exits as described, with `graceMs` of SIGTERM before the
// SIGKILL of a stop. Returns only when the program could not be started,
// with 127; a program that cannot be run exits with 127 too.
int run(char* const* command, int graceMs = 0);

} // namespace DescendantReaper

} // namespace vimsel::platform
