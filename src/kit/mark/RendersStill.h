#pragma once

namespace vimsel {

// True while a stored board is being rendered into a picture; views with
// motion (such as the mark) show still pictures meanwhile. Main thread only.
bool rendersStill();

void setRendersStill(bool on);

} // namespace vimsel
