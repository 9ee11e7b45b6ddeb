#pragma once

#include "store/DictationEnums.h"
#include "store/VocabEntry.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

// A placeholder name and the text that takes its place.
using PromptVariables = QHash<QString, QString>;

// The instruction texts given to language models, each named by a dotted
// id ("dictation.head"). The built-in table is sealed into the program
// when it is built and opened once, on first use; a table that does not
// open stays empty and every template renders as empty text. Rendering
// never reads inserted values again, so outside text cannot add
// placeholders. Any thread.
class PromptTemplates {
public:
    using Table = QHash<QString, QString>;

    static constexpr qsizetype vocabularyLimit = 150;

    PromptTemplates() = default;
    explicit PromptTemplates(Table table);

    // The table sealed into the program.
    static const PromptTemplates& builtIn();
    // Opens a sealed table: a JSON object whose values are all strings.
    // None when the box is too short, does not open or holds anything else.
    static std::optional<Table> open(QByteArrayView sealed, QByteArrayView key);

    const Table& table() const { return m_table; }
    bool contains(const QString& id) const { return m_table.contains(id); }

    // The template `id` with each placeholder ("{name}") whose name is a key
    // of `variables` replaced by its value; unknown placeholders and an
    // unclosed "{" stay as written. Without variables the text is returned
    // unchanged. A missing template gives empty text.
    QString render(const QString& id, const PromptVariables& variables = {}) const;
    // The same rule applied to any text.
    static QString fill(const QString& text, const PromptVariables& variables);

    // "style.formal", "style.casual" or "style.veryCasual", rendered.
    QString styleText(WritingStyle style) const;
    // The vocabulary part of the clean-up prompts: the first 150 entries,
    // each its term or its "vocab.heard" wording; empty for no entries.
    QString vocabularyBlock(const QList<VocabEntry>& vocabulary) const;
    // The user message of a Command Mode request; a selection, even an
    // empty one, gives "command.prompt.selection".
    QString commandPrompt(const QString& instruction, const std::optional<QString>& selection) const;

private:
    Table m_table;
};

} // namespace vimsel
