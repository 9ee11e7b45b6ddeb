#pragma once

#include "store/Skill.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace vimsel {

// Text helpers of the settings pages that edit lists in a text field.
namespace ListText {

// The pieces between commas and whitespace of any kind, in order; empty
// pieces dropped.
QStringList splitListItems(const QString& text);

// The lines in order, empty lines dropped and nothing trimmed. A break is
// LF, VT, FF, CR, NEL, LS or PS; CR LF counts as one.
QStringList splitLines(const QString& text);

// One title per use, in the set's own order: "Talk and walkthroughs",
// "Agent", "Dictation style".
QStringList skillUseTitles(const QSet<Skill::Use>& uses);

} // namespace ListText

} // namespace vimsel
