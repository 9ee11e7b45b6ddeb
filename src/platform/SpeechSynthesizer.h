#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace vimsel::platform {

// The system voice: speaks utterances one after another and reports, on the
// main thread and always after the call that caused them, when each starts
// to sound, which stretch of its text is about to be heard, and when it has
// finished or was cancelled. Main thread only.
class SpeechSynthesizer : public QObject {
    Q_OBJECT
public:
    struct Voice {
        QString identifier;
        QString name;
        QString language; // lower-case, such as "en-us" or "de"
        int priority = 5; // lower is preferred among voices of one language
        bool operator==(const Voice&) const = default;
    };

    struct Utterance {
        QString text;
        QString voice;   // a Voice identifier; empty: the default voice
        double rate = 1; // a multiple of the voice's default rate
    };

    using QObject::QObject;

    // Queues `utterance`; the id names it in the signals.
    virtual quint64 speak(const Utterance& utterance) = 0;
    // Stops at once: every queued utterance reports finished as cancelled.
    virtual void stopSpeaking() = 0;
    virtual bool isSpeaking() const = 0;
    // The installed voices, one entry for each language a voice speaks.
    virtual QList<Voice> voices() const = 0;

Q_SIGNALS:
    void started(quint64 id);
    // `from` and `length` in UTF-16 units of the utterance's text.
    void willSpeakRange(quint64 id, int from, int length);
    void finished(quint64 id, bool cancelled);
};

} // namespace vimsel::platform
