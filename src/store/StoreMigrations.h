#pragma once

namespace vimsel {

class Preferences;
struct Settings;

// The one-time updates the store applies to loaded settings, in this order.
// Each step that has run once leaves a mark (the shortcut defaults version,
// a preference) so that it does nothing on later launches.

// Brings `customShortcuts` up to the current defaults, step by step from the
// stored `shortcutDefaultsVersion` to 6.
void migrateDefaultShortcuts(Settings& settings);
// The development server's address becomes the production one.
void migrateAccountAddress(Settings& settings);
// "pointer" becomes "orb", once ("orbCursorDefault").
void migrateOrbCursor(Settings& settings, Preferences& preferences);
// "orb" and "pointer" become "arrow", "mono" becomes "aurora", once
// ("arrowCursorDefault").
void migrateArrowCursor(Settings& settings, Preferences& preferences);
// Engines this system cannot run are replaced by its defaults.
void migrateEngines(Settings& settings, bool onDeviceModelAvailable);

} // namespace vimsel
