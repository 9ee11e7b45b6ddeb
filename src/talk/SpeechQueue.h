#pragma once

#include "platform/SpeechSynthesizer.h"
#include "talk/LinePace.h"
#include "talk/SpokenFlag.h"
#include "voice/api/LineSpeaker.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

// The queue of the assistant's spoken lines: each goes to the natural voice
// when one is available, else to the system voice, and reports when it
// starts, how far it has been heard (in characters of its text) and when it
// ends. Lines can be held back and released or dropped together. Main thread.
class SpeechQueue : public QObject {
    Q_OBJECT
public:
    using Reveal = std::function<void(const QUuid& lineID, int characters)>;
    using MakeUtterance = std::function<platform::SpeechSynthesizer::Utterance(const QString& text)>;
    // Runs `work` after `seconds` on the main thread (replaceable in tests).
    using After = std::function<void(double seconds, std::function<void()> work)>;

    struct Line {
        QString text;
        QUuid lineID;
        std::function<void()> onStart;
        Reveal onReveal;
        std::function<void()> onFinish;
    };

    // Lines the natural voice may hold queued; the system voice keeps the
    // same bound on its utterances.
    static constexpr int limit = 24;
    static constexpr double startWatchdog = 0.6;

    SpeechQueue(platform::SpeechSynthesizer& synthesizer, MakeUtterance makeUtterance, After after = {},
                QObject* parent = nullptr);

    // The natural voice, which hands back the lines it cannot play.
    void setNaturalVoice(LineSpeaker* voice);
    // Every line accepted from then on is reported to `pace`.
    void setPace(LinePace pace) { m_pace = std::move(pace); }

    void speak(Line line);
    void speak(const QString& text, const QUuid& lineID) { speak(Line{text, lineID, {}, {}, {}}); }
    void speak(const QString& text, const QUuid& lineID, std::function<void()> onStart)
    {
        speak(Line{text, lineID, std::move(onStart), {}, {}});
    }
    // Sets `done` once the line has finished or was refused.
    void speak(const QString& text, const QUuid& lineID, Reveal onReveal, std::shared_ptr<SpokenFlag> done);

    // The text as the voices say it: product and brand words respelled,
    // whole words only, case-sensitive.
    static QString pronounced(const QString& text);

    bool isSpeaking() const;
    bool isHolding() const { return m_held.has_value(); }
    int trackedCount() const { return int(m_tracked.size()); }

    void hold();
    void dropHeld();
    void releaseHeld();
    // Drops held lines, forgets every line in flight (running its start when
    // it had not started, then its finish), clears onIdle, and silences both
    // voices at once.
    void stopAll();

    std::function<void()> onIdle;

private:
    void play(Line line);
    // `line.text` is what the voice says; reveals count its characters.
    void playOnSystemVoice(Line line);
    void takeStarted(quint64 id);
    void takeRange(quint64 id, int from, int length);
    void takeFinished(quint64 id);
    void checkIdle();

    struct Timing {
        QUuid lineID;
        QString text; // what the voice speaks
        std::function<void(int position)> onReveal;
        std::function<void()> onFinish;
    };

    platform::SpeechSynthesizer& m_synthesizer;
    MakeUtterance m_makeUtterance;
    After m_after;
    LineSpeaker* m_natural = nullptr;
    LinePace m_pace;
    QSet<quint64> m_tracked;
    QHash<quint64, std::function<void()>> m_starts;
    QHash<quint64, Timing> m_timings;
    std::optional<QList<Line>> m_held;
};

} // namespace vimsel
