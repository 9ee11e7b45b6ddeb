#pragma once

#include "library/api/LessonStep.h"

#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

// A guide kept to be played again.
struct Lesson {
    QString id;
    QString name;
    QString appName;
    // The app's desktop-entry id (lessons made here), or a stored bundle id.
    std::optional<QString> bundleID;
    QString task;
    QList<LessonStep> steps;

    bool operator==(const Lesson&) const = default;
};

} // namespace vimsel
