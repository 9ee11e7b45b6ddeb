#pragma once

#include "updates/ReleaseNotes.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace vimsel {

// A release as the update window shows it.
struct UpdateRelease {
    QString version;
    QString build;
    std::optional<QDateTime> date;
    // Absent while they load or when they never came.
    std::optional<ReleaseNotes> notes;
    bool notesFailed = false;
    // Not installed from here: the user can only open its page.
    bool informationOnly = false;
    std::optional<QUrl> infoURL;

    friend bool operator==(const UpdateRelease&, const UpdateRelease&) = default;

    // "1.6.3 (640)", or the version alone when the build is empty or the same.
    QString versionLabel() const
    {
        if (build.isEmpty() || build == version)
            return version;
        return version + QStringLiteral(" (") + build + QLatin1Char(')');
    }
};

} // namespace vimsel
