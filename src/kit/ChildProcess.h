#pragma once

class QProcess;

namespace vimsel {

// Makes `process` start its program in a process group of its own, killed
// when Vimsel dies, with only descriptors 0–2 open.
void prepareChildProcess(QProcess& process);

} // namespace vimsel
