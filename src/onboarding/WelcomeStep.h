#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

// The welcome's eight steps, in order; the raw value + 1 is the number the
// user reads, out of 8.
enum class WelcomeStep { welcome, interview, help, circle, drive, type, dictate, finish };

inline constexpr int welcomeStepCount = 8;

// The step of a raw value, none outside 0...7.
std::optional<WelcomeStep> welcomeStepFromRaw(qint64 raw);
// "Account", "The interview", "Talk", "Point", "Agent", "Type a question",
// "Dictation", "Finish".
QString welcomeStepTitle(WelcomeStep step);
QList<WelcomeStep> allWelcomeSteps();

} // namespace vimsel
