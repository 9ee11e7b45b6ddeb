#pragma once

#include <QtQml/qqmlextensionplugin.h>

// Every area's QML module, linked into the program statically. Included
// once by the program's main() and by each test of the composed app, so
// that both load the same modules.
Q_IMPORT_QML_PLUGIN(Vimsel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_ActionsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SpeechPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_NotchPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_ScreenPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_PanelsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_IslandPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_CardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_JobsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_ResultsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_UpdatesPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SketchesPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_JobPagePlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SettingsUiPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_MeetingsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_MeetingsUiPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_RecordingsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_HelpersPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_ServerPlugin)
