#pragma once

#include "library/api/Lesson.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <optional>

namespace vimsel {

// The saved lessons ("lessons.json" and their step pictures). Main thread.
class LessonStore {
public:
    virtual ~LessonStore() = default;
    // The lesson with a spoken name, or none.
    virtual std::optional<Lesson> find(const QString& spokenName) const = 0;
    // Adds the lesson (replacing one with its id, or its name ignoring case)
    // and writes its staged pictures and the file; false when writing
    // failed, the lesson staying in the list until the app quits.
    virtual bool save(const Lesson& lesson) = 0;
    // Keeps the part `crop` (fractions of the screenshot, top-left origin)
    // of a screenshot for a step of the lesson being recorded.
    virtual void stagePicture(const QByteArray& jpeg, int step, const QRectF& crop) = 0;
};

} // namespace vimsel
