#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

namespace vimsel::platform {

// The decoder can only ever hear the words its language model knows, yet it
// keeps every entry of the pronunciation dictionary: half of the US-English
// one is words the model lacks. These cut the dictionary to the model's words.
namespace LanguageModelWords {

// The words of a binary (trie) language model, from the word list at its end;
// empty when the file is not one or its list cannot be read.
QSet<QByteArray> read(const QString& languageModel);

// The lines of the dictionary whose word (less a "(2)" variant mark) is one
// of `words`; empty when the dictionary cannot be read.
QByteArray dictionaryFor(const QString& dictionary, const QSet<QByteArray>& words);

} // namespace LanguageModelWords

} // namespace vimsel::platform
