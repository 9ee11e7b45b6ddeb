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

// Reads an optional string or number into `out`; false when present with
// the wrong type.
template <typename Read, typename Out>
bool readOptional(const QJsonObject& object, const char* key, Read read, Out& out)
{
    auto value = json::readOptional(object.value(QLatin1String(key)), read);
    if (!value)
        return false;
    out = *value;
    return true;
}

std::optional<LessonStep> decodeStep(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<QString> kind = json::readString(object.value(QStringLiteral("kind")));
    const std::optional<QString> text = json::readString(object.value(QStringLiteral("text")));
    if (!kind || !text)
        return std::nullopt;
    LessonStep step;
    const std::optional<LessonStep::Kind> parsed = LessonStep::fromRawValue(*kind);
    if (!parsed)
        return std::nullopt;
    step.kind = *parsed;
    step.text = *text;
    const bool read = readOptional(object, "label", json::readString, step.label)
        && readOptional(object, "role", json::readString, step.role)
        && readOptional(object, "relX", json::readDouble, step.relX)
        && readOptional(object, "relY", json::readDouble, step.relY)
        && readOptional(object, "keys", json::readString, step.keys)
        && readOptional(object, "typed", json::readString, step.typed)
        && readOptional(object, "direction", json::readString, step.direction)
        && readOptional(object, "picture", json::readString, step.picture);
    if (!read)
        return std::nullopt;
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
    if (!readOptional(object, "bundleID", json::readString, lesson.bundleID))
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
