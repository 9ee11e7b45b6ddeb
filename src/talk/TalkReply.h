#pragma once

#include "cloud/AIError.h"
#include "talk/api/TalkAI.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace vimsel {

// The one entry through which a Talk turn gets its answer: the account's
// Talk service when online and signed in, else the on-device model when it
// is usable; a cloud request that fails for want of a network before
// anything arrived is answered on this computer instead. Keeps no state
// between calls. Main thread.
class TalkReply final : public TalkAI {
public:
    using TextHandler = std::function<void(const QString&)>;

    struct Services {
        // Starts the reachability monitor when needed and reads it.
        std::function<bool()> online;
        std::function<bool()> canUseAI;
        // Whether the on-device language model can answer now.
        std::function<bool()> onDeviceUsable;
        // The cloud request (TalkStream::stream).
        std::function<QCoro::Task<AIResult<QString>>(Turn, QList<Connector>, bool deeper, bool fast,
                                                     std::function<void()> onSearch, TextHandler onText)>
            stream;
        // The instructions of the on-device answer ("assistant.talk.offline").
        std::function<QString()> offlineInstructions;
        // The on-device answer, streaming its text; fails with kind offline.
        std::function<QCoro::Task<Result>(QString instructions, QString prompt, TextHandler onText)> answerOffline;
        std::function<void()> prewarm;
        std::function<void(const QString&)> log;
    };

    explicit TalkReply(Services services);
    const Services& services() const { return m_services; }

    QCoro::Task<Result> reply(Turn turn, QList<Connector> connectors, bool deeper, bool fast,
                              std::function<void()> onSearch, TextHandler onText) override;
    void prewarmOffline() override;

    // The failure a caller sees for an error of the cloud request.
    static Failure failure(const AIError& error);

private:
    QCoro::Task<Result> answerHere(QString prompt, TextHandler onText);

    Services m_services;
};

} // namespace vimsel
