#pragma once

#include "actions/agents/AgentHost.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QObject>

#include <optional>

namespace vimsel {

class AgentSession;
class BrowserBridge;
class BrowserFiles;

// The browser agent: reads the page of its own tab through the companion
// extension, asks the cloud AI for one command at a time, asks first
// before risky ones, and stops after 25 steps or three failures in a row.
// Main thread.
class BrowserAgentLoop : public QObject {
    Q_OBJECT
public:
    struct Services {
        AgentHost* host = nullptr;
        BrowserBridge* bridge = nullptr;
        BrowserFiles* files = nullptr;
    };

    static constexpr int stepLimit = 25;
    static inline const QString noPage = QStringLiteral("(no page open yet: start with open)");

    explicit BrowserAgentLoop(Services services, QObject* parent = nullptr);

    QCoro::Task<> run(QString task, int run);

    // The request text of a step: the page fenced as information only.
    static QString requestText(const QString& page, const QString& task);
    // A reference's text form: a string as it is, a number written out.
    static QString referenceText(const QJsonValue& ref);

private:
    void endRun(AgentSession& session);
    void takenOver(int run);
    void stoppedInBrowser(int run);

    Services m_services;
    // The run whose stop handler the bridge holds.
    std::optional<int> m_handlerRun;
};

} // namespace vimsel
