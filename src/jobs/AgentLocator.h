#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// Finds the agent program. A candidate counts when it resolves to a regular
// executable owned by root or by the user, neither it nor its folder is
// writable by group or others, and its "--version" (run with a bare
// environment, 5 s at most) names "codex-cli" at `minimumVersion` or later.
// The files are checked on every call; the version answer is kept per file
// identity.
class AgentLocator {
public:
    static constexpr int minimumVersion[3] = {0, 169, 0};
    static constexpr int versionTimeoutMs = 5000;

    explicit AgentLocator(QStringList candidates);
    // Our own copy (libexec/vimsel/codex beside the program), then the
    // user's and the system's install folders.
    static QStringList defaultCandidates(const QString& homeFolder, const QString& programFolder);
    static AgentLocator& shared();

    // The resolved path of the first candidate that counts.
    std::optional<QString> find();
    // Asks every candidate once on a worker so that find() need not wait.
    void warmUp();

    // Whether a "--version" output names a good enough version.
    static bool acceptsVersionOutput(const QByteArray& output);

private:
    struct Identity {
        qint64 device = 0;
        qint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0;
        qint64 changed = 0;
        bool operator==(const Identity&) const = default;
    };
    struct Answer {
        Identity identity;
        bool good = false;
    };

    // The resolved path and its identity when the file itself may be run.
    static std::optional<std::pair<QString, Identity>> checkFile(const QString& candidate);
    static bool askVersion(const QString& path);

    QStringList m_candidates;
    QMutex m_lock;
    QHash<QString, Answer> m_answers;
};

// The agent program's path, or none: background jobs are offered only with one.
std::optional<QString> findCodexExecutable();

} // namespace vimsel
