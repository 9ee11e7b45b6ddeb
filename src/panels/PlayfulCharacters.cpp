#include "panels/PlayfulCharacters.h"

#include "store/Preferences.h"

namespace vimsel {

bool playfulCharactersEnabled(const Preferences& preferences)
{
    return preferences.boolValue(QStringLiteral("playfulCharacters"), true);
}

} // namespace vimsel
