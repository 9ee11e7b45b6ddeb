#pragma once

#include <QString>

// The agent program that background jobs drive, and how a user installs it.
namespace vimsel::AgentInstall {

inline constexpr const char* package = "@openai/codex";
inline constexpr const char* version = "0.169.0";

// The user's own install, into ~/.local/bin where Vimsel looks first.
inline QString command()
{
    return QStringLiteral("npm install -g --prefix ~/.local ") + QLatin1String(package) + u'@'
           + QLatin1String(version);
}

// What Vimsel tells a signed-in user who has no agent program.
inline QString missingSentence()
{
    return QStringLiteral("Background jobs need the Codex agent program, and it isn't installed. Install it with "
                          "\u201c")
           + command() + QStringLiteral("\u201d, then ask again.");
}

} // namespace vimsel::AgentInstall
