#pragma once

#include "jobs/Job.h"

#include "store/Helper.h"

#include <QString>

namespace vimsel {

// The texts a job run starts from.
class JobPrompts {
public:
    static constexpr qsizetype notesLimit = 3000;
    static constexpr qsizetype earlierWorkLimit = 2000;

    // The helper's block, followed by nothing.
    static QString helperBlock(const Helper& helper, const QString& memory);
    // The user's own notes and the list of earlier jobs, each block marked
    // as information; "" when there is neither.
    static QString earlierWork(const QString& userNotes, const QString& workList);
    static constexpr qsizetype workLogLinesKept = 8;
    static constexpr qsizetype workLogLineLimit = 240;

    // One job line of WORK.md, cut, with its angle brackets made harmless
    // and its folder named by its full path (helpers' runs below
    // `helpersPath`, other jobs below `jobsRoot`).
    static QString expandWorkLogLine(const QString& line, const QString& helpersPath, const QString& jobsRoot);
    // The last job lines of WORK.md, expanded, oldest first, one a line.
    static QString workLogList(const QString& workLog, const QString& helpersPath, const QString& jobsRoot);
    // A new job: helper block (when given, then two line feeds), earlier
    // work, the task and the screen line.
    static QString start(const QString& helperBlock, const QString& earlierWork, const QString& brief,
                         const QString& screenLine);
    // A follow-up that resumes the agent's thread.
    static QString resume(const QString& message);
    // A follow-up that starts a fresh thread in the same folder.
    static QString fresh(const QString& helperBlock, const QString& earlierWork, const Job& job,
                         const QString& message);
    // What the job is told about the user's answer (empty = skipped).
    static QString answer(const JobQuestion& question, const QString& text);
};

} // namespace vimsel
