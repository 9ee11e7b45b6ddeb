#pragma once

#include "talk/TalkLineSplitter.h"
#include "talk/TalkTurn.h"

#include <functional>

namespace vimsel {

// Performs a streamed Talk reply line by line: each whole line goes to its
// performer as written, or, with the simple services, is parsed and its
// spoken text said, a sticky line handed to the sticky cards and the rest
// only logged. One per assistant, main thread.
class TalkLinePerformer {
public:
    struct Services {
        std::function<void(TalkRun&, const QString& text)> say;
        std::function<void(const QString& json)> sticky;  // a [STICKY] line's payload
        std::function<void(const QString&)> log;
    };

    using LineHandler = std::function<void(TalkRun&, const QString& line)>;

    // Without a log, what is not performed goes to the diagnostics log.
    explicit TalkLinePerformer(Services services);
    explicit TalkLinePerformer(LineHandler perform) : m_perform(std::move(perform)) {}

    // `TalkTurn::Reply::receive` and `finish`.
    void receive(TalkRun& run, const QString& piece);
    void finish(TalkRun& run);

private:
    TalkLineSplitter& splitterFor(const TalkRun& run);
    void perform(TalkRun& run, const QStringList& lines);

    Services m_services;
    LineHandler m_perform;
    int m_run = 0;
    TalkLineSplitter m_splitter;
};

} // namespace vimsel
