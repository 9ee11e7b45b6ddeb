#pragma once

#include "talk/api/AssistantController.h"

#include <QRegularExpression>

#include <utility>

namespace vimsel {

// The numbered agent runs: each run keeps its caller's completion with
// it, and only the newest run is current. Stopping a run leaves it current
// (its own endings still speak) but no longer live. Main thread.
class AgentRuns {
public:
    using Completion = AssistantController::AgentCompletion;

    // A new current run; a completion still pending is answered with false
    // and "replaced by another task".
    int begin(Completion completion)
    {
        if (Completion earlier = std::exchange(m_completion, {}))
            earlier(false, QStringLiteral("replaced by another task"));
        m_completion = std::move(completion);
        m_stopped = false;
        return ++m_current;
    }

    int current() const { return m_current; }
    bool isCurrent(int run) const { return run == m_current; }
    bool isLive(int run) const { return run == m_current && !m_stopped; }
    void stop(int run)
    {
        if (run == m_current)
            m_stopped = true;
    }
    void stopCurrent() { m_stopped = true; }

    // A final line that tells of a run that did not get there is no success.
    static bool isSuccessLine(const QString& line)
    {
        static const QRegularExpression unsuccessful(
            QStringLiteral(R"(\b(stopped|took over|couldn't|can't|won't)\b)"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        return !unsuccessful.match(line).hasMatch();
    }

    // The run's completion, once: none for an older run.
    Completion take(int run) { return run == m_current ? std::exchange(m_completion, {}) : Completion(); }

private:
    int m_current = 0;
    bool m_stopped = false;
    Completion m_completion;
};

} // namespace vimsel
