#pragma once

#include <QString>

namespace vimsel {

// Why a job did not end done, in the user's words, and the one way on.
struct JobFailure {
    enum class Action { runAgain, signIn };

    QString kind;
    QString headline;
    QString line;
    Action action = Action::runAgain;

    bool operator==(const JobFailure&) const = default;
};

} // namespace vimsel
