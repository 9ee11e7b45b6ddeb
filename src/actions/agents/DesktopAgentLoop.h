#pragma once

#include "actions/agents/AgentHost.h"
#include "store/Connector.h"
#include "talk/TalkContext.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointF>

#include <functional>
#include <optional>

namespace vimsel {

class AgentActions;
class AgentSession;

// The desktop agent: looks at the screen, asks the cloud AI for the next
// action, asks first before risky ones, acts through synthetic input and
// looks again, for at most 20 steps, while the take-over watch hands the
// desktop back at the user's first touch. Main thread.
class DesktopAgentLoop : public QObject {
    Q_OBJECT
public:
    struct Services {
        AgentHost* host = nullptr;
        AgentActions* actions = nullptr;
        // The display under the pointer, long side 1568 px; throws
        // std::exception with the words for the user.
        std::function<QCoro::Task<ScreenShot>()> capture;
        std::function<void(const ScreenShot&)> keepShot;
        std::function<QCoro::Task<>(QList<Connector> enabled)> refreshConnectorSignIns;
        // The label of the accessibility element under a point, awaited: the
        // program in front may be slow to answer.
        std::function<QCoro::Task<std::optional<QString>>(QPointF point)> hitLabel;
        std::function<bool()> terminalInFront;
        // The focused window's title and text, awaited; none when unreadable.
        std::function<QCoro::Task<std::optional<QString>>()> frontWindowText;
    };

    static constexpr int stepLimit = 20;
    static constexpr int longSide = 1568;
    static constexpr double settleSeconds = 0.9;

    explicit DesktopAgentLoop(Services services, QObject* parent = nullptr);

    QCoro::Task<> run(QString task, int run);

    // A failed step says so after its type ("[open_app failed]").
    static QString historyLine(int step, const QString& say, const QJsonValue& type, bool done = true);

private:
    void takenOver(int run);
    QCoro::Task<bool> needsConsent(const QJsonObject& reply, const QJsonObject& action, const QString& say,
                                   const QString& label) const;

    Services m_services;
};

} // namespace vimsel
