#pragma once

#include "platform/Clock.h"

#include <QCoroTask>

namespace vimsel {

// Resumes the caller `seconds` later on `clock` (main thread).
QCoro::Task<> waitOn(platform::Clock& clock, double seconds);

} // namespace vimsel
