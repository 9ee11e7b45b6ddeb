#pragma once

#include "store/Shortcut.h"

#include <QVariantList>

namespace vimsel {

// The parts of a key line ({"word": text} or {"key": text}) that name a
// trigger: the leading word when given, the caption's word ("Double-tap")
// when it has one, then one key cap per key.
QVariantList keyLineParts(const ShortcutTrigger& trigger, const QString& lead = {});

// A word part and a key part of a key line.
QVariantMap keyLineWord(const QString& text);
QVariantMap keyLineKey(const QString& text);

} // namespace vimsel
