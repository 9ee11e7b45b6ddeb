#pragma once

#include "store/DictationEnums.h"
#include "dictation/KeyCaps.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// The first row of the tray menu: what Vimsel is doing and which keys to
// press, with the keys drawn as key caps.
class MenuStatusLine {
public:
    struct Part {
        enum class Kind { text, keys, recording };
        Kind kind = Kind::text;
        QString text;      // of a text part
        QStringList keys;  // of a keys part, one per key cap

        static Part ofText(QString text) { return {Kind::text, std::move(text), {}}; }
        static Part ofKeys(QStringList keys) { return {Kind::keys, {}, std::move(keys)}; }
        static Part recordingDot() { return {Kind::recording, {}, {}}; }
        bool operator==(const Part&) const = default;
    };

    struct Inputs {
        bool meetingRecording = false;
        bool meetingPaused = false;
        double meetingElapsed = 0;
        std::optional<QString> appHint;
        bool dictationRecording = false;
        bool handsFree = false;
        TriggerKey triggerKey = TriggerKey::fnControl;
        // The key caps of the Talk shortcut; empty when it has none.
        QStringList talkKeyCaps;
    };

    // The parts for the state; the first matching state decides.
    static QList<Part> parts(const Inputs& inputs);
    // Text parts as they are, key caps joined with " ", the dot left out,
    // all joined with " ".
    static QString plainText(const QList<Part>& parts);
};

// "4:05" under an hour, else "1:02:03"; negative counts as 0.
QString menuElapsedText(double seconds);

} // namespace vimsel
