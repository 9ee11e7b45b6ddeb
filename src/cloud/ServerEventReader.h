#pragma once

#include "cloud/CloudResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel {

// Reads the server-sent events of a streamed AI reply as its bytes arrive.
// Lines end at LF, CR or CR LF; each complete line is handled at once, so a
// piece of the answer is handed on as soon as its line end is in. Only
// "event:" and "data:" lines mean anything; the data of "delta", "search",
// "done" and "error" events is one JSON object.
class ServerEventReader {
public:
    enum class State { reading, done, failed };

    static constexpr const char* cutOffMessage = "The answer was cut off. Try again.";

    // `onDelta` gets each piece of text; `onSearch` (when set) is called for
    // each data line of a "search" event.
    explicit ServerEventReader(std::function<void(const QString&)> onDelta,
                               std::function<void()> onSearch = {});

    // Handles every complete line of `bytes`; once the stream is done or
    // failed the rest is ignored.
    State feed(QByteArrayView bytes);
    // The bytes ended. A last line without its line end is dropped; a stream
    // that is still reading has been cut off.
    State finish();

    State state() const { return m_state; }
    // Done: the answer ("done" text, else the pieces joined). Failed: the
    // 502 failure of the "error" event or of the cut.
    CloudResult<QString> result() const;
    // The running answer: every piece so far.
    const QString& answer() const { return m_answer; }
    // "talk: prompt ..." when the "done" event named its prompt.
    const std::optional<QString>& promptLine() const { return m_promptLine; }

    // The text of the "prompt" object of a "done" event, for the log.
    static QString describePrompt(const QJsonObject& prompt);

private:
    enum class Event { none, delta, search, done, error };

    void handleLine(QByteArrayView line);
    void handleData(QByteArrayView payload);
    void fail(QString message);

    std::function<void(const QString&)> m_onDelta;
    std::function<void()> m_onSearch;
    State m_state = State::reading;
    Event m_event = Event::none;
    QByteArray m_partial;
    QByteArray m_scratch;
    bool m_skipLineFeed = false;
    QString m_answer;
    std::optional<QString> m_final;
    QString m_failure;
    std::optional<QString> m_promptLine;
};

} // namespace vimsel
