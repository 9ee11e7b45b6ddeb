#pragma once

#include "kit/Latch.h"
#include "platform/OnDeviceModel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace vimsel::test {

// An on-device model whose availability the test sets and whose sessions
// play scripted answers: each new session takes the next script. Records
// the sessions made, their prompts and the prewarms.
class FakeOnDeviceModel final : public platform::OnDeviceModel {
public:
    struct Script {
        QStringList snapshots;
        // Thrown after the snapshots: "overflow" for the context window,
        // any other text for a plain failure; empty for none.
        QString failure;
        // Shared: the stream waits here after its snapshots until opened.
        std::shared_ptr<Latch> holdAfter;
    };

    struct Made {
        QString instructions;
        double temperature = 0;
        QString prompt;
    };

    Availability answer = Availability::available;
    QList<Script> scripts;
    QList<Made> made;
    // Snapshots read by the caller (it answered true or false).
    int snapshotsTaken = 0;
    int prewarms = 0;

    Availability availability() const override { return answer; }

    std::unique_ptr<Session> makeSession(const QString& instructions, double temperature) override
    {
        if (!isAvailable())
            return nullptr;
        made.append({instructions, temperature, {}});
        Script script = scripts.isEmpty() ? Script{} : scripts.takeFirst();
        return std::make_unique<ScriptedSession>(this, int(made.size()) - 1, std::move(script));
    }

    void prewarm() override { ++prewarms; }

private:
    class ScriptedSession final : public Session {
    public:
        ScriptedSession(FakeOnDeviceModel* model, int index, Script script)
            : m_model(model), m_index(index), m_script(std::move(script))
        {
        }

        QCoro::Task<> respond(QString prompt, Snapshot onSnapshot) override
        {
            m_model->made[m_index].prompt = prompt;
            for (const QString& snapshot : m_script.snapshots) {
                ++m_model->snapshotsTaken;
                if (!onSnapshot(snapshot))
                    co_return;
            }
            if (m_script.holdAfter)
                co_await m_script.holdAfter->wait();
            if (m_script.failure == QLatin1String("overflow"))
                throw ContextWindowExceeded();
            if (!m_script.failure.isEmpty())
                throw std::runtime_error(m_script.failure.toStdString());
        }

    private:
        FakeOnDeviceModel* m_model;
        int m_index;
        Script m_script;
    };
};

} // namespace vimsel::test
