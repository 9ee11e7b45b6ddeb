#pragma once

#include "library/api/Lesson.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace vimsel {

// The stored form of the lessons: one JSON array, pretty-printed with
// sorted keys, dates as seconds since 2001, optional fields left out.
class LessonCoding {
public:
    static QByteArray encode(const QList<Lesson>& lessons);
    // None when any lesson fails: a missing or mistyped key, a bad UUID, a
    // kind outside the six. Null reads as absent; unknown keys are ignored.
    static std::optional<QList<Lesson>> decode(const QByteArray& bytes);
};

} // namespace vimsel
