#include "library/lessons/LessonCoding.h"

#include "store/JsonCoding.h"

#include <QJsonDocument>

namespace vimsel {

namespace {

void putOptional(QJsonObject& object, const char* key, const std::optional<QString>& value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

void putOptional(QJsonObject& object, const char* key, const std::optional<double>& value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

QJsonObject encodeStep(const LessonStep& step)
{
    QJsonObject object{{QStringLiteral("kind"), LessonStep::rawValue(step.kind)}, {QStringLiteral("text"), step.text}};
    putOptional(object, "label", step.label);
    putOptional(object, "role", step.role);
    putOptional(object, "relX", step.relX);
    putOptional(object, "relY", step.relY);
    putOptional(object, "keys", step.keys);
    putOptional(object, "typed", step.typed);
    putOptional(object, "direction", step.direction);
    putOptional(object, "picture", step.picture);
    return object;
}

QJsonObject encodeLesson(const Lesson& lesson)
{
    QJsonObject object{
        {QStringLiteral("id"), lesson.id},
        {QStringLiteral("name"), lesson.name},
        {QStringLiteral("appName"), lesson.appName},
        {QStringLiteral("task"), lesson.task},
        {QStringLiteral("steps"), json::writeArray(lesson.steps, encodeStep)},
        {QStringLiteral("created"), json::referenceSeconds(lesson.created)},
    };
    putOptional(object, "bundleID", lesson.bundleID);
    return object;
}

// An optional string or number: absent and null read as none.
template <typename Read, typename Out>
bool readInto(const QJsonValue& value, Read read, Out& out)
{
    if (value.isNull() || value.isUndefined())
        return true;
    auto inner = read(value);
    if (!inner)
        return false;
    out = std::move(inner);
    return true;
}

std::optional<LessonStep> decodeStep(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    std::optional<QString> kind;
    std::optional<QString> text;
    LessonStep step;
    // One pass over the keys; unknown ones are ignored.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString key = it.key();
        const QJsonValue field = it.value();
        bool read = true;
        if (key == QLatin1String("kind"))
            kind = json::readString(field);
        else if (key == QLatin1String("text"))
            text = json::readString(field);
        else if (key == QLatin1String("label"))
            read = readInto(field, json::readString, step.label);
        else if (key == QLatin1String("role"))
            read = readInto(field, json::readString, step.role);
        else if (key == QLatin1String("relX"))
            read = readInto(field, json::readDouble, step.relX);
        else if (key == QLatin1String("relY"))
            read = readInto(field, json::readDouble, step.relY);
        else if (key == QLatin1String("keys"))
            read = readInto(field, json::readString, step.keys);
        else if (key == QLatin1String("typed"))
            read = readInto(field, json::readString, step.typed);
        else if (key == QLatin1String("direction"))
            read = readInto(field, json::readString, step.direction);
        else if (key == QLatin1String("picture"))
            read = readInto(field, json::readString, step.picture);
        if (!read)
            return std::nullopt;
    }
    if (!kind || !text)
        return std::nullopt;
    const std::optional<LessonStep::Kind> parsed = LessonStep::fromRawValue(*kind);
    if (!parsed)
        return std::nullopt;
    step.kind = *parsed;
    step.text = std::move(*text);
    return step;
}

std::optional<Lesson> decodeLesson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<QUuid> id = json::readUuid(object.value(QStringLiteral("id")));
    const std::optional<QString> name = json::readString(object.value(QStringLiteral("name")));
    const std::optional<QString> appName = json::readString(object.value(QStringLiteral("appName")));
    const std::optional<QString> task = json::readString(object.value(QStringLiteral("task")));
    const std::optional<QDateTime> created = json::readDate(object.value(QStringLiteral("created")));
    std::optional<QList<LessonStep>> steps =
        json::readArray<LessonStep>(object.value(QStringLiteral("steps")), decodeStep);
    if (!id || !name || !appName || !task || !created || !steps)
        return std::nullopt;
    Lesson lesson;
    lesson.id = json::uuidText(*id);
    lesson.name = *name;
    lesson.appName = *appName;
    lesson.task = *task;
    lesson.steps = std::move(*steps);
    lesson.created = *created;
    if (!readInto(object.value(QStringLiteral("bundleID")), json::readString, lesson.bundleID))
        return std::nullopt;
    return lesson;
}

} // namespace

QByteArray LessonCoding::encode(const QList<Lesson>& lessons)
{
    return QJsonDocument(json::writeArray(lessons, encodeLesson)).toJson(QJsonDocument::Indented);
}

std::optional<QList<Lesson>> LessonCoding::decode(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return json::readArray<Lesson>(QJsonValue(document.array()), decodeLesson);
}

} // namespace vimsel
