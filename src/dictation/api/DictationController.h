#pragma once

#include "dictation/api/HotkeyMonitor.h"
#include "store/DictationEnums.h"
#include "store/Shortcut.h"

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
    // A take is recording or processing.
    bool isBusy() const
    {
        const Phase::Kind kind = phase().kind;
        return kind == Phase::Kind::recording || kind == Phase::Kind::processing;
    }

    virtual void handle(const HotkeyMonitor::Event& event) = 0;
    virtual void begin(DictationMode mode, bool handsFree) = 0;
    virtual void finish() = 0;
    virtual void pasteLast() = 0;
    // A short text in the dictation island for a reading time.
    virtual void showMessage(const QString& text, bool isProblem) = 0;

Q_SIGNALS:
    void phaseChanged();
    void handsFreeChanged();
    void lastResultChanged();
};

} // namespace vimsel
