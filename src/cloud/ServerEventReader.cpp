#include "cloud/ServerEventReader.h"

#include "cloud/JsonText.h"

#include <QJsonDocument>
#include <QJsonParseError>


namespace vimsel {

namespace {

QByteArrayView trimBlanks(QByteArrayView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (text[from] == ' ' || text[from] == '\t'))
        ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t'))
        --to;
    return text.sliced(from, to - from);
}

std::optional<QJsonObject> parseObject(QByteArrayView payload)
{
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(payload.data(), payload.size()), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

ServerEventReader::ServerEventReader(std::function<void(const QString&)> onDelta,
                                     std::function<void()> onSearch)
    : m_onDelta(std::move(onDelta))
    , m_onSearch(std::move(onSearch))
{
}

ServerEventReader::State ServerEventReader::feed(QByteArrayView bytes)
{
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    if (m_skipLineFeed && size > 0) {
        m_skipLineFeed = false;
        if (data[0] == '\n')
            at = 1;
    }
    while (at < size && m_state == State::reading) {
        qsizetype end = at;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        if (end == size) {
            m_partial.append(data + at, size - at);
            break;
        }
        const QByteArrayView piece(data + at, end - at);
        if (m_partial.isEmpty()) {
            handleLine(piece);
        } else {
            m_partial.append(piece);
            const QByteArray line = std::move(m_partial);
            m_partial = QByteArray();
            handleLine(line);
        }
        at = end + 1;
        if (data[end] == '\r') {
            if (at < size) {
                if (data[at] == '\n')
                    ++at;
            } else {
                m_skipLineFeed = true;
            }
        }
    }
    return m_state;
}

ServerEventReader::State ServerEventReader::finish()
{
    m_partial.clear();
    if (m_state == State::reading)
        fail(QString::fromLatin1(cutOffMessage));
    return m_state;
}

CloudResult<QString> ServerEventReader::result() const
{
    switch (m_state) {
    case State::done:
        return m_final.value_or(m_answer);
    case State::failed:
        return CloudFailure::server(502, m_failure);
    case State::reading:
        break;
    }
    return CloudFailure::server(502, QString::fromLatin1(cutOffMessage));
}

QString ServerEventReader::describePrompt(const QJsonObject& prompt)
{
    auto part = [&prompt](const char* key) {
        return plainJsonText(prompt.value(QLatin1String(key)));
    };
    return QStringLiteral("talk: prompt ") + part("profile") + QStringLiteral(" v") + part("version")
        + QStringLiteral(" core v") + part("core_version");
}

void ServerEventReader::handleLine(QByteArrayView line)
{
    if (line.startsWith("event:")) {
        const QByteArrayView name = trimBlanks(line.sliced(6));
        if (name == "delta")
            m_event = Event::delta;
        else if (name == "search")
            m_event = Event::search;
        else if (name == "done")
            m_event = Event::done;
        else if (name == "error")
            m_event = Event::error;
        else
            m_event = Event::none;
        return;
    }
    if (line.startsWith("data:") && m_event != Event::none)
        handleData(line.sliced(5));
}

void ServerEventReader::handleData(QByteArrayView payload)
{
    if (m_event == Event::search && !m_onSearch)
        return;
    const std::optional<QJsonObject> object = parseObject(payload);
    if (!object)
        return;
    switch (m_event) {
    case Event::delta: {
        const QJsonValue text = object->value(QLatin1String("text"));
        if (!text.isString())
            return;
        const QString piece = text.toString();
        m_answer += piece;
        if (m_onDelta)
            m_onDelta(piece);
        return;
    }
    case Event::search:
        m_onSearch();
        return;
    case Event::done: {
        const QJsonValue prompt = object->value(QLatin1String("prompt"));
        if (prompt.isObject())
            m_promptLine = describePrompt(prompt.toObject());
        const QJsonValue text = object->value(QLatin1String("text"));
        if (text.isString())
            m_final = text.toString();
        m_state = State::done;
        return;
    }
    case Event::error: {
        const QJsonValue error = object->value(QLatin1String("error"));
        const QJsonValue message = object->value(QLatin1String("message"));
        if (error.isString() && error.toString() != QLatin1String("refusal"))
            fail(error.toString());
        else if (message.isString())
            fail(message.toString());
        else
            fail(QStringLiteral("stream failed"));
        return;
    }
    case Event::none:
        return;
    }
}

void ServerEventReader::fail(QString message)
{
    m_failure = std::move(message);
    m_state = State::failed;
}

} // namespace vimsel
