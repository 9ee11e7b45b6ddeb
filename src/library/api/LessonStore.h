#pragma once

#include "library/api/Lesson.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// The saved lessons ("lessons.json" and their step pictures), newest
// first. Main thread.
class LessonStore {
public:
    virtual ~LessonStore() = default;
    // The lesson with a spoken name, or none.
    virtual std::optional<Lesson> find(const QString& spokenName) const = 0;
    // Adds the lesson (replacing one with its id, or its name ignoring case)
    // and writes the file; false when writing failed, the lesson staying in
    // the list until the app quits.
    virtual bool save(const Lesson& lesson) = 0;
    // Keeps the part `crop` (fractions of the screenshot, top-left origin)
    // of a screenshot for a step of the lesson being recorded.
    virtual void stagePicture(const QByteArray& jpeg, int step, const QRectF& crop) = 0;

    virtual QList<Lesson> lessons() const { return {}; }
    // The lessons' names, newest first.
    QStringList names() const
    {
        QStringList out;
        for (const Lesson& lesson : lessons())
            out << lesson.name;
        return out;
    }
    // Removes the lesson and, once the file is written, its pictures; false
    // when writing failed (the lesson is gone until the app quits).
    virtual bool deleteLesson(const QString& id)
    {
        (void)id;
        return false;
    }
    // Forgets every staged picture: a new guide starts.
    virtual void clearStaged() {}
    // Writes the staged pictures into the lesson's picture folder, the one
    // staged for guide step `firstStep` on its first step, and forgets them;
    // the lesson comes back normalised with its pictures named.
    virtual Lesson attachPictures(const Lesson& lesson, int firstStep)
    {
        (void)firstStep;
        return lesson.sanitized();
    }
    // The checked picture file of the step at `position`, or none.
    virtual std::optional<QString> picturePath(const Lesson& lesson, int position) const
    {
        (void)lesson;
        (void)position;
        return std::nullopt;
    }
    // That picture, read through the safe reader and checked again once
    // decoded; none when it is missing or refused.
    virtual std::optional<QImage> loadPicture(const Lesson& lesson, int position) const
    {
        (void)lesson;
        (void)position;
        return std::nullopt;
    }
};

} // namespace vimsel
