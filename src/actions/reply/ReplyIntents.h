#pragma once

#include <QString>

namespace vimsel {

// What the user's own words ask for, searched anywhere in the question,
// case-insensitively. Lines that would act after outside content need one
// of these. Patterns are compiled once; any thread.
class ReplyIntents {
public:
    enum class Intent {
        remember,
        skill,
        routine,
        sticky,
        lessonSave,
        lessonReplay,
        music,
        playWord,
        open,
        event,
        save,
        job,
    };

    // A pattern that fails to match (also by running out of its match
    // limit) counts as no match.
    static bool matches(Intent intent, const QString& question);
};

} // namespace vimsel
