#pragma once

#include "store/ThreadFoldAI.h"

#include <QList>
#include <QPair>
#include <QTimer>

#include <QCoro/QCoroSignal>

namespace vimsel::test {

// The summary AI for tests: records each request and answers with `reply`.
// With `hold` set, answers wait until release().
class FakeThreadFoldAI final : public ThreadFoldAI {
public:
    bool signedIn = true;
    bool hold = false;
    QString prompt = QStringLiteral("Fold the turns into the summary.");
    Reply reply{QStringLiteral("The user planned a trip."), QString()};
    QList<QPair<QString, QString>> requests; // system, user

    bool canUseAI() const override { return signedIn; }
    QString instructions() const override { return prompt; }
    QCoro::Task<Reply> complete(QString system, QString user) override
    {
        requests.append({system, user});
        if (hold)
            co_await qCoro(&m_release, &QTimer::timeout);
        co_return reply;
    }

    // Lets held answers go on the next turn of the event loop.
    void release()
    {
        hold = false;
        m_release.setSingleShot(true);
        m_release.start(0);
    }

private:
    QTimer m_release;
};

} // namespace vimsel::test
