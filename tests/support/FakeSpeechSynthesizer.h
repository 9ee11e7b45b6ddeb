#pragma once

#include "platform/SpeechSynthesizer.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

namespace vimsel::test {

// A system voice the test plays by hand: records every utterance and stop,
// and reports start, ranges and finish when the test says so. A stop
// reports every queued line as cancelled, later, as the real one does.
class FakeSpeechSynthesizer final : public platform::SpeechSynthesizer {
    Q_OBJECT
public:
    using SpeechSynthesizer::SpeechSynthesizer;

    quint64 speak(const Utterance& utterance) override
    {
        spoken.append(utterance);
        const quint64 id = quint64(spoken.size());
        queued.append(id);
        return id;
    }

    void stopSpeaking() override
    {
        ++stops;
        const QList<quint64> ids = std::exchange(queued, {});
        QMetaObject::invokeMethod(this, [self = QPointer(this), ids] {
            for (const quint64 id : ids)
                if (self)
                    Q_EMIT self->finished(id, true);
        }, Qt::QueuedConnection);
    }

    bool isSpeaking() const override { return !queued.isEmpty(); }
    QList<Voice> voices() const override { return installed; }

    void start(quint64 id) { Q_EMIT started(id); }
    void reach(quint64 id, int from, int length) { Q_EMIT willSpeakRange(id, from, length); }
    void finish(quint64 id)
    {
        queued.removeAll(id);
        Q_EMIT finished(id, false);
    }

    QList<Utterance> spoken;
    QList<quint64> queued;
    QList<Voice> installed;
    int stops = 0;
};

} // namespace vimsel::test
