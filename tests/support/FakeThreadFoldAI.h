#pragma once

#include "kit/CopyOf.h"
#include "store/ThreadFoldAI.h"

#include <QList>
#include <QPair>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <limits>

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
        if (hold) {
            // Awaits the timer itself: an awaited timeout signal would bind
            // its private-signal argument, a null pointer, to a reference.
            if (!m_release.isActive())
                m_release.start(std::numeric_limits<int>::max());
            co_await m_release;
        }
        co_return copyOf(reply);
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
