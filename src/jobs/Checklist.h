#pragma once

#include "jobs/Job.h"

#include <QByteArray>
#include <QList>

namespace vimsel {

// tmp/checklist.md as the agent keeps it: "- [x] text" or "* [ ] text".
class Checklist {
public:
    static constexpr qint64 maxFileBytes = 32000;
    static constexpr qsizetype linesLookedAt = 100;
    static constexpr qsizetype textLimit = 80;

    // The items, the first pending one in progress.
    static QList<Job::Step> read(const QByteArray& bytes);

    // A file's bytes and the items read from them.
    struct Read {
        QByteArray bytes;
        QList<Job::Step> steps;
    };
};

} // namespace vimsel
