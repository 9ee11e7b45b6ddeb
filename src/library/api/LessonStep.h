#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace vimsel {

// One recorded step of a lesson.
struct LessonStep {
    enum class Kind { click, hover, type, keys, scroll, wait };

    static constexpr int textLimit = 300;
    static constexpr int labelLimit = 120;
    static constexpr int typedLimit = 500;

    LessonStep() = default;
    LessonStep(Kind kind, QString text, std::optional<QString> label = std::nullopt)
        : kind(kind), text(std::move(text)), label(std::move(label))
    {
    }

    Kind kind = Kind::click;
    QString text;
    std::optional<QString> label;
    // The accessibility role of the element acted on ("AXButton").
    std::optional<QString> role;
    // The element's centre in its window, as fractions 0…1 of the window's
    // width and height from its top-left corner.
    std::optional<double> relX;
    std::optional<double> relY;
    // A key step's combination as stored text ("cmd+shift+k").
    std::optional<QString> keys;
    std::optional<QString> typed;
    std::optional<QString> direction;
    // "step-<position from 1>.jpg" in the lesson's picture folder.
    std::optional<QString> picture;

    // "click", "hover", "type", "keys", "scroll", "wait".
    static QString rawValue(Kind kind);
    static std::optional<Kind> fromRawValue(const QString& raw);
    // The picture name a step at `position` (from 0) may carry.
    static QString pictureName(int position);
    static bool isPictureName(QStringView name, int position);

    // Trimmed and cut to the limits; a picture name that is not this
    // position's own is dropped, relX and relY clamped to 0…1.
    LessonStep sanitized(int position) const;
    void sanitize(int position);

    bool operator==(const LessonStep&) const = default;
};

inline QString LessonStep::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::click:
        return QStringLiteral("click");
    case Kind::hover:
        return QStringLiteral("hover");
    case Kind::type:
        return QStringLiteral("type");
    case Kind::keys:
        return QStringLiteral("keys");
    case Kind::scroll:
        return QStringLiteral("scroll");
    case Kind::wait:
        return QStringLiteral("wait");
    }
    return QStringLiteral("click");
}

inline std::optional<LessonStep::Kind> LessonStep::fromRawValue(const QString& raw)
{
    for (Kind kind : {Kind::click, Kind::hover, Kind::type, Kind::keys, Kind::scroll, Kind::wait})
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

inline QString LessonStep::pictureName(int position)
{
    return QStringLiteral("step-%1.jpg").arg(position + 1);
}

inline bool LessonStep::isPictureName(QStringView name, int position)
{
    if (!name.startsWith(u"step-") || !name.endsWith(u".jpg"))
        return false;
    const QStringView number = name.mid(5, name.size() - 9);
    bool read = false;
    // Digits only, as pictureName writes them: no sign, no leading zero.
    return !number.isEmpty() && number.front() != u'0' && number.front() != u'+' && number.front() != u'-'
        && number.toInt(&read) == position + 1 && read;
}

} // namespace vimsel
