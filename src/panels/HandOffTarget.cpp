/*
 * Holds the fixed list of applications a hand-off can go to and finds one by a spoken name.
 * installed() filters the list by what is on the machine, and named() searches that result, so its
 * order settles ties.
 */
#include "panels/HandOffTarget.h"

#include "panels/HandOffApps.h"

#include <QPair>

namespace vimsel {

const QList<HandOffTarget>& HandOffTarget::catalog()
{
    static const QList<HandOffTarget> targets{
        {QStringLiteral("com.anthropic.claudefordesktop"), QStringLiteral("Claude"), false},
        {QStringLiteral("com.openai.chat"), QStringLiteral("ChatGPT"), false},
        {QStringLiteral("com.openai.codex"), QStringLiteral("Codex"), false},
        {QStringLiteral("com.todesktop.230313mzl4w4u92"), QStringLiteral("Cursor"), true},
        {QStringLiteral("com.microsoft.VSCode"), QStringLiteral("VS Code"), true},
        {QStringLiteral("dev.zed.Zed"), QStringLiteral("Zed"), true},
        {QStringLiteral("com.mitchellh.ghostty"), QStringLiteral("Ghostty"), true},
        {QStringLiteral("dev.warp.Warp-Stable"), QStringLiteral("Warp"), true},
        {QStringLiteral("com.googlecode.iterm2"), QStringLiteral("iTerm"), true},
        {QStringLiteral("com.apple.Terminal"), QStringLiteral("Terminal"), true},
    };
    return targets;
}

// Narrower than takesPath: Cursor, VS Code and Zed take a path too but are not terminals.
bool HandOffTarget::isTerminalName(const QString& name)
{
    static const QStringList terminals{QStringLiteral("Ghostty"), QStringLiteral("Warp"), QStringLiteral("iTerm"),
                                       QStringLiteral("Terminal")};
    return terminals.contains(name);
}

QList<HandOffTarget> HandOffTarget::installed(HandOffApps& apps)
{
    // Two lists keep the catalog's order within each group: with Claude idle and Zed and Warp
    // running, the result is Zed, Warp, Claude.
    QList<HandOffTarget> running;
    QList<HandOffTarget> idle;
    for (const HandOffTarget& target : catalog()) {
        if (!apps.isInstalled(target.id))
            continue;
        (apps.running(target.id) ? running : idle).append(target);
    }
    return running + idle;
}

std::optional<HandOffTarget> HandOffTarget::named(const QString& spoken, const QList<HandOffTarget>& installed)
{
    static const QList<QPair<QString, QString>> aliases{
        {QStringLiteral("claude code"), QStringLiteral("Terminal")},
        {QStringLiteral("codex cli"), QStringLiteral("Terminal")},
        {QStringLiteral("vscode"), QStringLiteral("VS Code")},
        {QStringLiteral("chat gpt"), QStringLiteral("ChatGPT")},
    };
    QString name = spoken.toLower();
    // Aliases come before the name searches: "Claude Code" becomes "terminal" here, while the
    // containment search below would find Claude in it.
    for (const auto& [alias, target] : aliases) {
        if (name.contains(alias)) {
            name = target.toLower();
            break;
        }
    }
    // "terminal" means the first installed terminal of any kind, so a running Ghostty wins over an
    // idle Terminal.
    if (name == QLatin1String("terminal")) {
        for (const HandOffTarget& target : installed) {
            if (target.takesPath && isTerminalName(target.name))
                return target;
        }
    }
    for (const HandOffTarget& target : installed) {
        if (target.name.toLower() == name)
            return target;
    }
    // Last, a name inside a longer phrase: "the cursor app" finds Cursor. If a phrase holds two
    // names, the one earlier in the installed list wins.
    for (const HandOffTarget& target : installed) {
        if (name.contains(target.name.toLower()))
            return target;
    }
    return std::nullopt;
}

} // namespace vimsel
