#include "jobs/AgentEventStream.h"

#include "jobs/JobFailureText.h"
#include "jobs/JobUpdates.h"
#include "kit/Graphemes.h"
#include "store/DiagnosticLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace vimsel {

namespace {

// Members are looked up by Latin-1 names: the parsed keys compare against
// them more cheaply than against UTF-16 ones.
QString stringMember(const QJsonObject& object, QLatin1String key, const QString& fallback = QString())
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : fallback;
}

// The last line that holds more than spaces and tabs, untrimmed.
QString lastLine(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0) {
        const qsizetype feed = text.lastIndexOf(u'\n', end - 1);
        const QStringView line = QStringView(text).sliced(feed + 1, end - feed - 1);
        for (const QChar c : line) {
            if (c != u' ' && c != u'\t')
                return line.toString();
        }
        end = feed < 0 ? 0 : feed;
    }
    return {};
}

QList<Job::Step> todoSteps(const QJsonValue& items)
{
    QList<Job::Step> steps;
    if (items.isArray()) {
        const QJsonArray array = items.toArray();
        const bool allObjects =
            std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return v.isObject(); });
        if (allObjects) {
            for (const QJsonValue& entry : array) {
                const QJsonObject object = entry.toObject();
                if (!object.value(QLatin1String("text")).isString())
                    continue;
                const QJsonValue completed = object.value(QLatin1String("completed"));
                const bool done = completed.isBool() && completed.toBool();
                steps.append({Graphemes::left(object.value(QLatin1String("text")).toString(),
                                              AgentEventStream::stepTextLimit),
                              done ? QStringLiteral("completed") : QStringLiteral("pending")});
            }
        }
    }
    for (Job::Step& step : steps) {
        if (step.state == u"pending") {
            step.state = QStringLiteral("in_progress");
            break;
        }
    }
    return steps;
}

} // namespace

AgentEventStream::AgentEventStream(Sink sink)
    : m_sink(std::move(sink))
{
}

void AgentEventStream::receive(const QUuid& job, const QByteArray& bytes)
{
    Buffer& buffer = m_buffers[job];
    const auto keep = [&buffer](QByteArrayView more) {
        if (!buffer.dropping)
            buffer.bytes.append(more);
        if (buffer.bytes.size() > lineLimit) {
            buffer.bytes.clear();
            buffer.dropping = true;
        }
    };
    qsizetype start = 0;
    // The line carried over ends in this chunk: only its end is copied.
    if (!buffer.bytes.isEmpty() || buffer.dropping) {
        const qsizetype feed = bytes.indexOf('\n');
        if (feed < 0) {
            keep(bytes);
            return;
        }
        keep(QByteArrayView(bytes).first(feed));
        if (!buffer.dropping)
            handleLine(job, buffer.bytes);
        buffer.bytes.clear();
        buffer.dropping = false;
        start = feed + 1;
    }
    // The chunk's own lines are read where they lie.
    for (qsizetype feed = bytes.indexOf('\n', start); feed >= 0; feed = bytes.indexOf('\n', start)) {
        handleLine(job, QByteArrayView(bytes).sliced(start, feed - start));
        start = feed + 1;
    }
    if (start < bytes.size())
        keep(QByteArrayView(bytes).sliced(start));
}

void AgentEventStream::forget(const QUuid& job)
{
    m_buffers.remove(job);
}

qsizetype AgentEventStream::bufferedBytes(const QUuid& job) const
{
    return m_buffers.value(job).bytes.size();
}

void AgentEventStream::handleLine(const QUuid& job, QByteArrayView line)
{
    if (line.size() > lineLimit)
        return;
    QJsonParseError error{};
    // The buffer outlives the parse: no copy of the line.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(line.data(), line.size()), &error);
    if (error.error == QJsonParseError::NoError && document.isObject())
        handleEvent(document.object(), job);
}

void AgentEventStream::handleEvent(const QJsonObject& event, const QUuid& job)
{
    auto update = [&](const std::function<void(Job&)>& change) { m_sink.update(job, change); };
    const QString type = stringMember(event, QLatin1String("type"));
    if (type == u"thread.started") {
        const QString thread = stringMember(event, QLatin1String("thread_id"));
        if (!thread.isEmpty())
            update([&](Job& j) { JobUpdates::setThreadID(j, thread); });
    }
    const QJsonValue itemValue = event.value(QLatin1String("item"));
    if (itemValue.isObject()) {
        const QJsonObject item = itemValue.toObject();
        const QString kind = stringMember(item, QLatin1String("type"));
        if (kind == u"agent_message") {
            if (const QJsonValue value = item.value(QLatin1String("text")); value.isString()) {
                const QString text = value.toString();
                const QString line = lastLine(text);
                update([&](Job& j) { JobUpdates::setAgentMessage(j, line, type, text); });
            }
        } else if (kind == u"todo_list") {
            const QList<Job::Step> steps = todoSteps(item.value(QLatin1String("items")));
            update([&](Job& j) { j.steps = steps; });
        } else if (kind == u"command_execution") {
            if (const QJsonValue value = item.value(QLatin1String("command"));
                type == u"item.started" && value.isString()) {
                const QString command = value.toString();
                update([&](Job& j) { JobUpdates::setRunningCommand(j, command); });
            }
        } else if (kind == u"web_search") {
            if (const QJsonValue value = item.value(QLatin1String("query")); value.isString()) {
                const QString query = value.toString();
                update([&](Job& j) { JobUpdates::setSearching(j, query); });
            }
        } else if (kind == u"mcp_tool_call") {
            const QString server = stringMember(item, QLatin1String("server"), QStringLiteral("connector"));
            const QString tool = item.value(QLatin1String("tool")).isString()
                                     ? Graphemes::left(item.value(QLatin1String("tool")).toString(), toolNameLimit)
                                     : QStringLiteral("?");
            const QString label = server == u"vimsel-apps" ? QStringLiteral("connected apps") : server;
            if (type == u"item.started") {
                update([&](Job& j) { JobUpdates::setUsingTool(j, label, tool); });
            } else if (type == u"item.completed") {
                const QString status = stringMember(item, QLatin1String("status"), QStringLiteral("?"));
                diagnosticLog(QStringLiteral("job tool: ") + server + u'/' + tool + u' ' + status);
                if (status == u"failed")
                    update([&](Job& j) { JobUpdates::setToolFailed(j, label, tool); });
            }
        }
    }
    if (type == u"turn.completed") {
        update(JobUpdates::markTurnCompleted);
    } else if (type == u"turn.failed" || type == u"error") {
        const QJsonValue errorValue = event.value(QLatin1String("error"));
        QString text;
        if (errorValue.isObject() && errorValue.toObject().value(QLatin1String("message")).isString())
            text = errorValue.toObject().value(QLatin1String("message")).toString();
        else if (event.value(QLatin1String("message")).isString())
            text = event.value(QLatin1String("message")).toString();
        else
            text = QStringLiteral("The job's AI stopped.");
        if (type == u"error" && text.startsWith(u"Reconnecting"))
            return;
        if (hookFilled(bool(m_sink.noteFailure), "jobs: the agent events", "note failure"))
            m_sink.noteFailure(text);
        const QString summary = jobFailureText(text);
        update([&](Job& j) { JobUpdates::markTurnFailed(j, summary); });
    }
}

} // namespace vimsel
