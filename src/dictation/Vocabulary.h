#pragma once

#include "store/VocabEntry.h"

#include <QList>
#include <QString>

namespace vimsel {

// The user's spellings: each entry's sounds-like variants, then the term
// itself in other capitals, become the term, as whole words in any case.
QString applyVocabulary(const QString& text, const QList<VocabEntry>& vocabulary);

// Every whole-word match of `word` (any case, no word character directly
// before or after) replaced by `replacement` as written.
QString replaceWholeWord(const QString& word, const QString& replacement, const QString& text);

// `text` without spaces and tabs at both ends; line breaks stay.
QString trimSpaces(const QString& text);

} // namespace vimsel
