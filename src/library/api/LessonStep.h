#pragma once

#include <QString>

#include <optional>

namespace vimsel {

// One recorded step of a lesson.
struct LessonStep {
    enum class Kind { click, hover, type, keys, scroll, wait };

    Kind kind = Kind::click;
    QString text;
    std::optional<QString> label;

    // "click", "hover", "type", "keys", "scroll", "wait".
    static QString rawValue(Kind kind);
    static std::optional<Kind> fromRawValue(const QString& raw);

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

} // namespace vimsel
