#include "library/api/Lesson.h"

#include "kit/Graphemes.h"

#include <algorithm>

namespace vimsel {

namespace {

QString cut(const QString& text, int limit)
{
    return Graphemes::left(text.trimmed(), limit);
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
    out.text = cut(text, textLimit);
    out.label = cut(label, labelLimit);
    out.typed = cut(typed, typedLimit);
    out.relX = unit(relX);
    out.relY = unit(relY);
    if (picture && *picture != pictureName(position))
        out.picture.reset();
    return out;
}

Lesson Lesson::sanitized() const
{
    Lesson out = *this;
    out.name = cut(name, nameLimit);
    out.appName = cut(appName, appNameLimit);
    out.bundleID = cut(bundleID, bundleIDLimit);
    out.task = cut(task, taskLimit);
    out.steps = steps.mid(0, stepLimit);
    for (int i = 0; i < out.steps.size(); ++i)
        out.steps[i] = out.steps[i].sanitized(i);
    return out;
}

} // namespace vimsel
