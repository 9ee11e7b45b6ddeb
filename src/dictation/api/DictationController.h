#pragma once

#include "dictation/api/HotkeyMonitor.h"
#include "store/DictationEnums.h"
#include "store/Shortcut.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace vimsel {

// The dictation state machine and the island's short messages.
class DictationController : public QObject {
    Q_OBJECT

public:
    struct Phase {
        enum class Kind { message, idle, recording, processing };
        Kind kind = Kind::idle;
        QString text; // of a message

        static Phase idle() { return {Kind::idle, {}}; }
        static Phase recording() { return {Kind::recording, {}}; }
        static Phase processing() { return {Kind::processing, {}}; }
        static Phase message(QString text) { return {Kind::message, std::move(text)}; }
        bool operator==(const Phase&) const = default;
    };

    using QObject::QObject;

    virtual Phase phase() const = 0;
    // On during a hands-free take.
    virtual bool handsFree() const = 0;
    // The last inserted dictation.
    virtual std::optional<QString> lastResult() const = 0;
    virtual DictationMode mode() const { return DictationMode::dictation; }
    // Recent microphone levels, newest last.
    virtual QList<float> levels() const { return {}; }
    // The words recognised so far in the current take.
    virtual QString liveText() const { return {}; }
    // Set for a short time after a take's text went in.
    virtual bool inserted() const { return false; }
    // In command mode, the sentences of the selection when known.
    virtual std::optional<int> selectionSentences() const { return std::nullopt; }
    // The current message reports a problem.
    virtual bool messageIsProblem() const { return false; }
    // Seconds since the current take began; 0 without one.
    virtual double takeSeconds() const { return 0; }
    // The name of the app the text goes into, when known.
    virtual std::optional<QString> targetAppName() const { return std::nullopt; }
    // Other sound was turned down for the take.
    virtual bool otherSoundLowered() const { return false; }
    // A take is recording or processing.
    bool isBusy() const
    {
        const Phase::Kind kind = phase().kind;
        return kind == Phase::Kind::recording || kind == Phase::Kind::processing;
    }

    virtual void handle(const HotkeyMonitor::Event& event) = 0;
    virtual void begin(DictationMode mode, bool handsFree) = 0;
    virtual void finish() = 0;
    // Ends a recording take without inserting; unless `silently`, says "Cancelled".
    virtual void cancel(bool silently) { (void)silently; }
    virtual void pasteLast() = 0;
    // A short text in the dictation island for a reading time.
    virtual void showMessage(const QString& text, bool isProblem) = 0;

Q_SIGNALS:
    void phaseChanged();
    void handsFreeChanged();
    void lastResultChanged();
    void modeChanged();
    void levelsChanged();
    void liveTextChanged();
    void insertedChanged();
    void selectionSentencesChanged();
    void messageIsProblemChanged();
};

} // namespace vimsel
