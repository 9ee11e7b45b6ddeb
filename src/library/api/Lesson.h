#pragma once

#include "library/api/LessonStep.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

// A guide kept to be played again.
struct Lesson {
    static constexpr int nameLimit = 80;
    static constexpr int appNameLimit = 100;
    static constexpr int bundleIDLimit = 200;
    static constexpr int taskLimit = 400;
    static constexpr int stepLimit = 60;

    // Upper-case UUID text; also names the lesson's picture folder.
    QString id;
    QString name;
    QString appName;
    // The app's desktop-entry id (lessons made here), or a stored bundle id.
    std::optional<QString> bundleID;
    QString task;
    QList<LessonStep> steps;
    QDateTime created;

    // Every text trimmed and cut to its limit, the first 60 steps each
    // normalised for its position.
    Lesson sanitized() const;
    // The same, in place.
    void sanitize();

    bool operator==(const Lesson&) const = default;
};

} // namespace vimsel
