#include "library/api/Lesson.h"

#include "kit/Graphemes.h"

#include <algorithm>

namespace vimsel {

namespace {

QString cut(const QString& text, int limit)
{
    const QString trimmed = text.trimmed();
    // No more UTF-16 units than the limit: no more characters either.
    return trimmed.size() <= limit ? trimmed : Graphemes::left(trimmed, limit);
}

std::optional<QString> cut(const std::optional<QString>& text, int limit)
{
    if (!text)
        return std::nullopt;
    return cut(*text, limit);
}

std::optional<double> unit(std::optional<double> value)
{
    if (!value)
        return std::nullopt;
    return std::clamp(*value, 0.0, 1.0);
}

} // namespace

LessonStep LessonStep::sanitized(int position) const
{
    LessonStep out = *this;
    out.sanitize(position);
    return out;
}

void LessonStep::sanitize(int position)
{
    text = cut(text, textLimit);
    label = cut(label, labelLimit);
    typed = cut(typed, typedLimit);
    relX = unit(relX);
    relY = unit(relY);
    if (picture && !isPictureName(*picture, position))
        picture.reset();
}

Lesson Lesson::sanitized() const
{
    Lesson out = *this;
    out.sanitize();
    return out;
}

void Lesson::sanitize()
{
    name = cut(name, nameLimit);
    appName = cut(appName, appNameLimit);
    bundleID = cut(bundleID, bundleIDLimit);
    task = cut(task, taskLimit);
    if (steps.size() > stepLimit)
        steps.resize(stepLimit);
    for (int i = 0; i < steps.size(); ++i)
        steps[i].sanitize(i);
}

} // namespace vimsel
