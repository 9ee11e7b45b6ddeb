#pragma once

#include <QString>

#include <optional>

namespace vimsel {

// A failed check or install as the update engine reports it: a code, the
// sentence for the log, and for "nothing to install" the reason why.
struct UpdateError {
    enum Code {
        badFeed = 1000,
        noUpdate = 1001,
        feedUnreachable = 1002,
        downloadCut = 2000,
        downloadWrongLength = 2001,
        badArchive = 3000,
        badSignature = 3001,
        installFailed = 4000,
        folderNotReplaceable = 4012,
    };
    // The newest release is made for another system.
    static constexpr int reasonOtherPlatform = 5;

    int code = 0;
    QString description;
    QString recoverySuggestion;
    // With noUpdate: why nothing newer can be installed here.
    std::optional<int> noUpdateReason;
};

} // namespace vimsel
