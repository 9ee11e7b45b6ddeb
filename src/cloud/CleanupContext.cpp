/*
 * Builds the system prompts for dictation clean-up and Command Mode by rendering template sections
 * into a list and joining them with newlines. The order of the appends is therefore the order of
 * the prompt. Both prompts add a code section when the target application matches the editor
 * prefix list, and a vocabulary block when there is one.
 */
#include "cloud/CleanupContext.h"

#include "platform/AppIds.h"

namespace vimsel {

const QStringList& CleanupContext::codeEditorPrefixes()
{
    // Built on the first call and kept, so the returned reference stays valid. An entry ending in
    // a dot, such as "com.jetbrains.", stands for a family of identifiers.
    static const QStringList prefixes{
        QStringLiteral("com.microsoft.VSCode"),  QStringLiteral("com.todesktop.230313mzl4w4u92"),
        QStringLiteral("com.apple.dt.Xcode"),    QStringLiteral("com.apple.Terminal"),
        QStringLiteral("com.googlecode.iterm2"), QStringLiteral("dev.warp.Warp"),
        QStringLiteral("com.exafunction.windsurf"), QStringLiteral("dev.zed.Zed"),
        QStringLiteral("com.jetbrains."),        QStringLiteral("com.mitchellh.ghostty"),
        QStringLiteral("com.sublimetext."),      QStringLiteral("com.panic.Nova"),
    };
    return prefixes;
}

bool CleanupContext::isCodeEditor(const QString& bundleID)
{
    for (const QString& prefix : codeEditorPrefixes()) {
        if (platform::AppIds::matchesPrefix(bundleID, prefix))
            return true;
    }
    return false;
}

QString CleanupContext::dictationPrompt(const PromptTemplates& templates) const
{
    QStringList parts;
    parts.append(templates.render(QStringLiteral("dictation.head"),
                                  {{QStringLiteral("language"), languageName},
                                   {QStringLiteral("style"), templates.styleText(style)},
                                   {QStringLiteral("app"), appName}}));
    if (isCodeEditor(bundleID))
        parts.append(templates.render(QStringLiteral("dictation.code")));
    const QString vocabularyText = templates.vocabularyBlock(vocabulary);
    // An empty block is left out, since joining it would put a blank line in the prompt.
    if (!vocabularyText.isEmpty())
        parts.append(vocabularyText);
    // Unset and empty instructions are treated alike; text of blanks alone still adds the section.
    if (customInstructions && !customInstructions->isEmpty())
        parts.append(templates.render(QStringLiteral("dictation.custom"), {{QStringLiteral("custom"), *customInstructions}}));
    // The tail stays last, after the user's own instructions.
    parts.append(templates.render(QStringLiteral("dictation.tail")));
    return parts.join(QLatin1Char('\n'));
}

// Unlike the dictation prompt, this one uses neither languageName nor customInstructions.
QString CleanupContext::commandPrompt(bool hasSelection, const PromptTemplates& templates) const
{
    QStringList parts;
    parts.append(templates.render(hasSelection ? QStringLiteral("command.selection") : QStringLiteral("command.request")));
    parts.append(templates.render(QStringLiteral("command.app"),
                                  {{QStringLiteral("app"), appName}, {QStringLiteral("style"), templates.styleText(style)}}));
    if (isCodeEditor(bundleID))
        parts.append(templates.render(QStringLiteral("command.code")));
    const QString vocabularyText = templates.vocabularyBlock(vocabulary);
    if (!vocabularyText.isEmpty())
        parts.append(vocabularyText);
    return parts.join(QLatin1Char('\n'));
}

} // namespace vimsel
