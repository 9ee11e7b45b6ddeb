#pragma once

#include "settingsui/SkillEditorModel.h"

#include <QList>
#include <QSet>
#include <QString>

namespace vimsel {

namespace platform {
class WindowList;
}

// The applications with a window now, by app id and display name, other
// than this process and those in `excluding`; each once, sorted by name
// ignoring case in the user's locale.
QList<SkillEditorModel::AppChoice> runningAppChoices(platform::WindowList& windows, const QSet<QString>& excluding);

} // namespace vimsel
