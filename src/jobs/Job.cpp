#include "jobs/Job.h"

#include "store/JsonCoding.h"

#include <array>

namespace vimsel {

namespace {

constexpr std::array<std::pair<Job::Status, const char16_t*>, 4> statusNames{{
    {Job::Status::working, u"working"},
    {Job::Status::done, u"done"},
    {Job::Status::failed, u"failed"},
    {Job::Status::stopped, u"stopped"},
}};

QString statusName(Job::Status status)
{
    for (const auto& [value, name] : statusNames) {
        if (value == status)
            return QString::fromUtf16(name);
    }
    return {};
}

std::optional<Job::Status> readStatus(const QJsonValue& value)
{
    const auto text = json::readString(value);
    for (const auto& [status, name] : statusNames) {
        if (text && *text == QString::fromUtf16(name))
            return status;
    }
    return std::nullopt;
}

std::optional<Job::Step> readStep(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const auto text = json::readString(object.value(u"text"));
    const auto state = json::readString(object.value(u"state"));
    if (!value.isObject() || !text || !state)
        return std::nullopt;
    return Job::Step{*text, *state};
}

std::optional<int> readCount(const QJsonValue& value)
{
    const auto number = json::readInt64(value);
    if (!number || *number < 0 || *number > 1000000)
        return std::nullopt;
    return int(*number);
}

} // namespace

std::pair<int, int> Job::checklistProgress() const
{
    int complete = 0;
    for (const Step& step : steps) {
        if (step.state == u"complete")
            ++complete;
    }
    return {complete, int(steps.size())};
}

std::optional<Job> Job::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto id = json::readUuid(o.value(u"id"));
    const auto title = json::readString(o.value(u"title"));
    const auto brief = json::readString(o.value(u"brief"));
    const auto folderName = json::readString(o.value(u"folderName"));
    const auto status = readStatus(o.value(u"status"));
    const auto started = json::readDate(o.value(u"started"));
    const auto finished = json::readOptional(o.value(u"finished"), json::readDate);
    const auto nudged = json::readOptional(o.value(u"nudged"), json::readBool);
    const auto steps = o.contains(u"steps") ? json::readArray<Step>(o.value(u"steps"), readStep)
                                            : std::optional<QList<Step>>(QList<Step>{});
    const auto note = json::readOptional(o.value(u"note"), json::readString);
    const auto summary = json::readOptional(o.value(u"summary"), json::readString);
    const auto outputs = json::readOptional(o.value(u"outputs"), json::readStringList);
    const auto helperID = json::readOptional(o.value(u"helperID"), json::readUuid);
    const auto screenSteps = json::readOptional(o.value(u"screenStepsRequested"), readCount);
    const auto threadID = json::readOptional(o.value(u"threadID"), json::readString);
    const auto asked = json::readOptional(o.value(u"questionsAsked"), readCount);
    const auto question = json::readOptional(o.value(u"question"), JobQuestion::fromJson);
    if (!id || !title || !brief || !folderName || !status || !started || !finished || !nudged
        || !steps || !note || !summary || !outputs || !helperID || !screenSteps || !threadID
        || !asked || !question)
        return std::nullopt;
    Job job;
    job.id = *id;
    job.title = *title;
    job.brief = *brief;
    job.folderName = *folderName;
    job.status = *status;
    job.started = *started;
    job.finished = *finished;
    job.nudged = *nudged;
    job.steps = *steps;
    job.note = note->value_or(QString());
    job.summary = *summary;
    job.outputs = outputs->value_or(QStringList());
    job.helperID = *helperID;
    job.screenStepsRequested = screenSteps->value_or(0);
    job.threadID = *threadID;
    job.questionsAsked = asked->value_or(0);
    job.question = *question;
    return job;
}

QJsonObject Job::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), json::uuidText(id)},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("brief"), brief},
                  {QStringLiteral("folderName"), folderName},
                  {QStringLiteral("status"), statusName(status)},
                  {QStringLiteral("started"), json::referenceSeconds(started)},
                  {QStringLiteral("steps"), json::writeArray(steps, [](const Step& s) {
                       return QJsonObject{{QStringLiteral("text"), s.text}, {QStringLiteral("state"), s.state}};
                   })},
                  {QStringLiteral("note"), note},
                  {QStringLiteral("outputs"), json::stringArray(outputs)},
                  {QStringLiteral("screenStepsRequested"), screenStepsRequested},
                  {QStringLiteral("questionsAsked"), questionsAsked}};
    if (finished)
        o.insert(QStringLiteral("finished"), json::referenceSeconds(*finished));
    if (nudged)
        o.insert(QStringLiteral("nudged"), *nudged);
    if (summary)
        o.insert(QStringLiteral("summary"), *summary);
    if (helperID)
        o.insert(QStringLiteral("helperID"), json::uuidText(*helperID));
    if (threadID)
        o.insert(QStringLiteral("threadID"), *threadID);
    if (question)
        o.insert(QStringLiteral("question"), question->toJson());
    return o;
}

} // namespace vimsel
