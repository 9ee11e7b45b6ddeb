#pragma once

#include "store/DictationEnums.h"
#include "store/VocabEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace vimsel {

// The clean-up that needs no model, and the floor of every AI path: fillers
// out, spoken punctuation in, repeated words once, the vocabulary, spacing,
// then capitals and a final mark by the writing style.
QString basicTidy(const QString& text, WritingStyle style, const QList<VocabEntry>& vocabulary);

// Its steps, in the order basicTidy runs them.
QString removeFillers(const QString& text);
QString applySpokenPunctuation(const QString& text);
QString collapseRepeatedWords(const QString& text);
QString fixSpacing(const QString& text);
QString finishSentences(const QString& text, WritingStyle style);
QString capitalizeSentences(const QString& text);
// The very casual ending: a final "." goes, "..." stays.
QString dropFinalSinglePeriod(const QString& text);
// Whether the text ends with "a.m.", "e.g.", "mr." and the like.
bool endsWithAbbreviation(const QString& text);

// The 23 words that make a last sentence a question.
const QStringList& questionWords();
// Pattern and what replaces each match, in the order they are applied.
const QList<std::pair<QString, QString>>& spokenPunctuation();

} // namespace vimsel
