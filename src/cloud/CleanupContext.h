#pragma once

#include "cloud/PromptTemplates.h"
#include "store/DictationEnums.h"
#include "store/VocabEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// What the dictation clean-up and Command Mode prompts are made from, built
// for each take.
struct CleanupContext {
    WritingStyle style = WritingStyle::casual;
    // The target application's name and identifier.
    QString appName;
    QString bundleID;
    QList<VocabEntry> vocabulary;
    // The language as words, e.g. "English".
    QString languageName;
    std::optional<QString> customInstructions;

    // Bundle-identifier prefixes of code editors and terminals, in the order
    // they are tested.
    static const QStringList& codeEditorPrefixes();
    // Whether `bundleID` (or its Linux id) is a code editor or terminal.
    static bool isCodeEditor(const QString& bundleID);

    // The system prompt of a dictation clean-up.
    QString dictationPrompt(const PromptTemplates& templates = PromptTemplates::builtIn()) const;
    // The system prompt of a Command Mode request.
    QString commandPrompt(bool hasSelection, const PromptTemplates& templates = PromptTemplates::builtIn()) const;
};

} // namespace vimsel
