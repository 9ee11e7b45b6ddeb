#pragma once

#include <QString>

namespace vimsel {

// The ink theme by which pens and the cursor pick their colours
// ("aurora" until set). Main thread only.
QString currentInkName();

void setCurrentInkName(const QString& name);

} // namespace vimsel
