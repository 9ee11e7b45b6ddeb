#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vimsel {

// What jobs read and write in a job folder and in the agent's sessions,
// never through a link the agent could plant. An empty job folder (a job
// whose stored name reaches none) reads and writes nothing.
class JobFiles {
public:
    static constexpr qsizetype screenTextLimit = 60000;
    static constexpr qsizetype screenTextLimitWithHeading = 61000;
    static constexpr qint64 sessionMaxAgeSeconds = 1209600;
    static constexpr int sessionWalkLimit = 20000;
    static constexpr int removalWalkLimit = 200000;

    // Writes tmp/screen.md and tmp/screen.jpg; the prompt line naming what
    // was written, or none.
    static std::optional<QString> saveScreenContext(const QString& jobFolder, const QByteArray& picture,
                                                    const QString& text);
    // tmp/screen.md (empty when missing) and tmp/screen.jpg (empty when
    // missing), read through the job's tmp/ folder.
    static std::pair<QString, QByteArray> readScreenContext(const QString& jobFolder);

    // Appends `line` to tmp/user-notes.md, creating it 0600; a link, a
    // non-regular file or a linked tmp/ refuses.
    static bool appendNote(const QString& jobFolder, const QByteArray& line);

    // Removes tmp/<name> of the job folder, never through a linked tmp/.
    static bool removeFromTmp(const QString& jobFolder, const char* name);

    // The names of the files and folders in the job's output/ (a link by
    // what it reaches), or none when it cannot be read; an output/ that is a
    // link counts as absent.
    static std::optional<QStringList> listOutput(const QString& jobFolder);

    // The job's output/ when it is a folder of its own, not a link.
    static std::optional<QString> outputFolder(const QString& jobFolder);
    // The regular file `name` in the job's output/, never outside it.
    static std::optional<QUrl> outputFileURL(const QString& jobFolder, const QString& name);

    // Whether a session log of the agent thread exists under `sessions`.
    static bool sessionExists(const QString& sessionsFolder, const QString& threadID);
    // Removes the regular .jsonl files below `sessionsFolder` last changed
    // before `cutOff`; links are never followed and folders stay.
    static void removeOldSessions(const QString& sessionsFolder, const QDateTime& cutOff);
    // Removes the session logs older than 14 days, on a worker.
    static void pruneSessions(const QString& sessionsFolder, const QDateTime& now);
};

} // namespace vimsel
