#include "app/QuietPolicy.h"

#include "store/Settings.h"

namespace vimsel {

namespace {

QuietSources& installed()
{
    static QuietSources sources;
    return sources;
}

} // namespace

const QuietSources& installedQuietSources()
{
    return installed();
}

QuietPreferences QuietPreferences::from(const Settings& settings)
{
    return {settings.quietOnCalls, settings.quietInFocus};
}

bool shouldStayQuiet(const QuietSources& sources)
{
    const QuietPreferences preferences = sources.preferences ? sources.preferences() : QuietPreferences{};
    if (preferences.quietOnCalls && sources.onCall && sources.onCall())
        return true;
    if (preferences.quietInFocus)
        return sources.focusState && sources.focusState().value_or(false);
    return false;
}

void installQuietSources(QuietSources sources)
{
    installed() = std::move(sources);
}

bool shouldStayQuiet()
{
    return shouldStayQuiet(installed());
}

} // namespace vimsel
