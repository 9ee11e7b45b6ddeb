#include "jobs/Job.h"

#include "kit/Graphemes.h"
#include "kit/Utf16Cut.h"
#include "store/JsonCoding.h"

#include <QJsonDocument>
#include <QLocale>

#include <algorithm>

#include <array>

namespace vimsel {

namespace {

constexpr std::array<std::pair<Job::Status, const char16_t*>, 4> statusNames{{
    {Job::Status::working, u"working"},
    {Job::Status::done, u"done"},
    {Job::Status::failed, u"failed"},
    {Job::Status::stopped, u"stopped"},
}};

std::optional<Job::Status> readStatus(const QJsonValue& value)
{
    const auto text = json::readString(value);
    return text ? Job::statusNamed(*text) : std::nullopt;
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

// A whole number within qint64, clamped to 0...limit.
std::optional<int> readCount(const QJsonValue& value, int limit)
{
    const auto number = json::readInt64(value);
    if (!number)
        return std::nullopt;
    return int(std::clamp<qint64>(*number, 0, limit));
}

// JSON string escapes; everything else, surrogate pairs included, as UTF-8.
void writeText(QByteArray& out, const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': escaped += u"\\\""; break;
        case u'\\': escaped += u"\\\\"; break;
        case u'\n': escaped += u"\\n"; break;
        case u'\r': escaped += u"\\r"; break;
        case u'\t': escaped += u"\\t"; break;
        case u'\b': escaped += u"\\b"; break;
        case u'\f': escaped += u"\\f"; break;
        default:
            if (c.unicode() < 0x20)
                escaped += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QChar(u'0'));
            else
                escaped += c;
        }
    }
    out += '"';
    out += escaped.toUtf8();
    out += '"';
}

void writeDate(QByteArray& out, const QDateTime& date)
{
    out += QByteArray::number(json::referenceSeconds(date), 'g', QLocale::FloatingPointShortest);
}

void writeKey(QByteArray& out, const char* key)
{
    out += '"';
    out += key;
    out += "\":";
}

void writeStrings(QByteArray& out, const QStringList& list)
{
    out += '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            out += ',';
        writeText(out, list.at(i));
    }
    out += ']';
}

void writeQuestion(QByteArray& out, const JobQuestion& question)
{
    out += '{';
    writeKey(out, "ask");
    writeText(out, question.ask);
    out += ',';
    writeKey(out, "answers");
    writeStrings(out, question.answers);
    out += ',';
    writeKey(out, "why");
    writeText(out, question.why);
    out += ',';
    writeKey(out, "asked");
    writeDate(out, question.asked);
    out += '}';
}

void writeJob(QByteArray& out, const Job& job)
{
    out += '{';
    writeKey(out, "id");
    writeText(out, json::uuidText(job.id));
    out += ',';
    writeKey(out, "title");
    writeText(out, job.title);
    out += ',';
    writeKey(out, "brief");
    writeText(out, job.brief);
    out += ',';
    writeKey(out, "folderName");
    writeText(out, job.folderName);
    out += ',';
    writeKey(out, "status");
    writeText(out, Job::statusName(job.status));
    out += ',';
    writeKey(out, "started");
    writeDate(out, job.started);
    if (job.finished) {
        out += ',';
        writeKey(out, "finished");
        writeDate(out, *job.finished);
    }
    if (job.nudged) {
        out += ',';
        writeKey(out, "nudged");
        out += *job.nudged ? "true" : "false";
    }
    out += ',';
    writeKey(out, "steps");
    out += '[';
    for (qsizetype i = 0; i < job.steps.size(); ++i) {
        if (i > 0)
            out += ',';
        out += '{';
        writeKey(out, "text");
        writeText(out, job.steps.at(i).text);
        out += ',';
        writeKey(out, "state");
        writeText(out, job.steps.at(i).state);
        out += '}';
    }
    out += ']';
    out += ',';
    writeKey(out, "note");
    writeText(out, job.note);
    if (job.summary) {
        out += ',';
        writeKey(out, "summary");
        writeText(out, *job.summary);
    }
    out += ',';
    writeKey(out, "outputs");
    writeStrings(out, job.outputs);
    if (job.helperID) {
        out += ',';
        writeKey(out, "helperID");
        writeText(out, json::uuidText(*job.helperID));
    }
    out += ',';
    writeKey(out, "screenStepsRequested");
    out += QByteArray::number(job.screenStepsRequested);
    if (job.threadID) {
        out += ',';
        writeKey(out, "threadID");
        writeText(out, *job.threadID);
    }
    out += ',';
    writeKey(out, "questionsAsked");
    out += QByteArray::number(job.questionsAsked);
    if (job.question) {
        out += ',';
        writeKey(out, "question");
        writeQuestion(out, *job.question);
    }
    out += '}';
}

} // namespace

QString Job::statusName(Status status)
{
    for (const auto& [value, name] : statusNames) {
        if (value == status)
            return QString::fromUtf16(name);
    }
    return {};
}

std::optional<Job::Status> Job::statusNamed(const QString& name)
{
    for (const auto& [status, text] : statusNames) {
        if (name == QString::fromUtf16(text))
            return status;
    }
    return std::nullopt;
}

std::pair<int, int> Job::checklistProgress() const
{
    int completed = 0;
    for (const Step& step : steps) {
        if (step.state == u"completed")
            ++completed;
    }
    return {completed, int(steps.size())};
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
    const auto steps = json::readArray<Step>(o.value(u"steps"), readStep);
    const auto note = json::readString(o.value(u"note"));
    const auto summary = json::readOptional(o.value(u"summary"), json::readString);
    const auto outputs = json::readStringList(o.value(u"outputs"));
    const auto helperID = json::readOptional(o.value(u"helperID"), json::readUuid);
    const auto screenSteps = json::readOptional(
        o.value(u"screenStepsRequested"), [](const QJsonValue& v) { return readCount(v, screenStepsLimit); });
    const auto threadID = json::readOptional(o.value(u"threadID"), json::readString);
    const auto asked = json::readOptional(o.value(u"questionsAsked"),
                                          [](const QJsonValue& v) { return readCount(v, questionsLimit); });
    const auto question = json::readOptional(o.value(u"question"), JobQuestion::fromJson);
    if (!id || !title || !brief || !folderName || !status || !started || !finished || !nudged || !steps || !note
        || !summary || !outputs || !helperID || !screenSteps || !threadID || !asked || !question)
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
    job.note = *note;
    job.summary = *summary;
    job.outputs = *outputs;
    job.helperID = *helperID;
    job.screenStepsRequested = screenSteps->value_or(0);
    if (*threadID)
        job.threadID = Graphemes::left(**threadID, threadIDLimit);
    job.questionsAsked = asked->value_or(0);
    job.question = *question;
    return job;
}

void Job::bound()
{
    if (note.size() > noteLimit)
        note = Graphemes::left(note, noteLimit);
    if (summary && summary->size() * 3 > summaryByteLimit) {
        qsizetype bytes = 0;
        qsizetype units = 0;
        for (const QChar c : std::as_const(*summary)) {
            const char16_t unit = c.unicode();
            // A surrogate pair makes four bytes, two for each half.
            const qsizetype size = unit < 0x80 ? 1 : (unit < 0x800 || c.isSurrogate()) ? 2 : 3;
            if (bytes + size > summaryByteLimit)
                break;
            bytes += size;
            ++units;
        }
        if (units < summary->size())
            summary = Utf16Cut::prefix(*summary, units);
    }
}

QByteArray Job::encodeList(const QList<Job>& jobs)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        if (i > 0)
            out += ',';
        writeJob(out, jobs.at(i));
    }
    out += ']';
    return out;
}

std::optional<QList<Job>> Job::decodeList(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return json::readArray<Job>(QJsonValue(document.array()), fromJson);
}

} // namespace vimsel
