#pragma once

#include "jobs/Job.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QUuid>

#include <functional>

namespace vimsel {

// The agent's JSON-lines events of each running job, turned into changes of
// the job. Main thread only.
class AgentEventStream {
public:
    // A longer line is dropped whole.
    static constexpr qsizetype lineLimit = 8 * 1024 * 1024;
    static constexpr qsizetype stepTextLimit = 80;
    static constexpr qsizetype toolNameLimit = 60;

    struct Sink {
        std::function<void(const QUuid&, const std::function<void(Job&)>&)> update;
        // The agent service reported a failure.
        std::function<void(const QString&)> noteFailure;
    };

    explicit AgentEventStream(Sink sink);

    // Bytes of the job's current run; complete lines become events.
    void receive(const QUuid& job, const QByteArray& bytes);
    // Drops the job's unfinished line.
    void forget(const QUuid& job);
    void handleEvent(const QJsonObject& event, const QUuid& job);
    qsizetype bufferedBytes(const QUuid& job) const;

private:
    struct Buffer {
        // The unfinished last line.
        QByteArray bytes;
        // Inside a line over the limit: everything up to its line feed goes.
        bool dropping = false;
    };
    void handleLine(const QUuid& job, QByteArrayView line);

    Sink m_sink;
    QHash<QUuid, Buffer> m_buffers;
};

} // namespace vimsel
