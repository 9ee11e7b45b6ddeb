#pragma once

#include "store/VocabEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vimsel {

// What is left of a model's rewrite of dictated text: trimmed, without the
// transcript tags and markers of the prompt, a leading "Here is the cleaned
// text:" preamble, a code fence the dictation did not have, or quotation
// marks the dictation did not open with.
QString cleanModelOutput(const QString& answer, const QString& dictated);

// Whether the cleaned text may replace the dictated text: its length is in
// proportion and most of its longer words were said (or are vocabulary).
bool cleanupLooksFaithful(const QString& cleaned, const QString& dictated, const QList<VocabEntry>& vocabulary);

// The words of a text for the faithfulness test: lower case (in canonical
// composed form), dots removed, split at every character that is neither a
// letter, a digit nor "'".
QStringList promptWords(const QString& text);

} // namespace vimsel
