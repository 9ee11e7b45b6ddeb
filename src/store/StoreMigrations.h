#pragma once

#include <QList>
#include <QVariantMap>

namespace vimsel {

class Preferences;
struct Recording;
struct Settings;

// The one-time updates the store applies to loaded settings, in this order.
// Each step that has run once leaves a mark (the shortcut defaults version,
// a preference) so that it does nothing on later launches.

// Brings `customShortcuts` up to the current defaults, step by step from the
// stored `shortcutDefaultsVersion` to 6.
void migrateDefaultShortcuts(Settings& settings);
// The development server's address becomes the production one.
void migrateAccountAddress(Settings& settings);
// The once-only steps below read their marks in `preferences` and add what
// they set to `marks`, which the caller writes in one go.
// "pointer" becomes "orb", once ("orbCursorDefault").
void migrateOrbCursor(Settings& settings, const Preferences& preferences, QVariantMap& marks);
// "orb" and "pointer" become "arrow", "mono" becomes "aurora", once
// ("arrowCursorDefault").
void migrateArrowCursor(Settings& settings, const Preferences& preferences, QVariantMap& marks);
// Records pinned by a move of the recordings folder made before the past
// folders were kept: the folders they name become past folders
// ("pastRecordingsFolders", written once, even empty) only when the app
// made or the user chose each (it holds the app's mark, Recording::
// markFolder()), and it is absolute and clean, a real folder with no link
// on the way, the user's own and outside the system's folders. A folder
// that only a record names is never one.
void seedPastRecordingsFolders(const QList<Recording>& recordings, const Preferences& preferences, QVariantMap& marks);
// Engines this system cannot run are replaced by its defaults.
void migrateEngines(Settings& settings, bool onDeviceModelAvailable);

} // namespace vimsel
