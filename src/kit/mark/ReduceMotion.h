#pragma once

namespace vimsel {

// The desktop's Reduce Motion setting as last read (motion is on until the
// desktop says otherwise). Main thread only.
bool reduceMotion();
void setReduceMotion(bool on);

} // namespace vimsel
