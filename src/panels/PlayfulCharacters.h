#pragma once

namespace vimsel {

class Preferences;

// The "playfulCharacters" preference, read now: on unless it is false. The
// INI file keeps no types, so a stored false reads back as the text "false".
bool playfulCharactersEnabled(const Preferences& preferences);

} // namespace vimsel
