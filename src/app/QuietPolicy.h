#pragma once

#include <functional>
#include <optional>

namespace vimsel {

struct Settings;

// The two preferences the quiet rule reads from the settings.
struct QuietPreferences {
    bool quietOnCalls = false;
    bool quietInFocus = false;

    static QuietPreferences from(const Settings& settings);
};

// Where the quiet rule takes its facts from. Each source is asked only when
// the rule needs it.
struct QuietSources {
    std::function<QuietPreferences()> preferences;
    // True while a meeting detector exists and reports a call.
    std::function<bool()> onCall;
    std::function<std::optional<bool>()> focusState;
};

// Whether spoken output, sound cues and unrequested offers must be held back
// now: on a call with quietOnCalls, or in a Focus with quietInFocus. A
// missing source counts as no call, no Focus, both preferences off.
bool shouldStayQuiet(const QuietSources& sources);

// The process-wide sources, set at start-up; main thread.
void installQuietSources(QuietSources sources);
const QuietSources& installedQuietSources();
bool shouldStayQuiet();

} // namespace vimsel
