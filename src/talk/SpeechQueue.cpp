#include "talk/SpeechQueue.h"

#include "kit/Graphemes.h"
#include "store/DiagnosticLog.h"
#include "talk/RevealScale.h"

#include <QPointer>
#include <QTimer>

#include <tuple>

namespace vimsel {

SpeechQueue::SpeechQueue(platform::SpeechSynthesizer& synthesizer, MakeUtterance makeUtterance, After after,
                         QObject* parent)
    : QObject(parent), m_synthesizer(synthesizer), m_makeUtterance(std::move(makeUtterance)),
      m_after(std::move(after))
{
    if (!m_after)
        m_after = [](double seconds, std::function<void()> work) {
            QTimer::singleShot(int(seconds * 1000), std::move(work));
        };
    connect(&m_synthesizer, &platform::SpeechSynthesizer::started, this, &SpeechQueue::takeStarted);
    connect(&m_synthesizer, &platform::SpeechSynthesizer::willSpeakRange, this, &SpeechQueue::takeRange);
    connect(&m_synthesizer, &platform::SpeechSynthesizer::finished, this,
            [this](quint64 id, bool) { takeFinished(id); });
}

void SpeechQueue::speak(Line line)
{
    if (m_pace.isSet())
        std::tie(line.onStart, line.onFinish) = m_pace.wrap(std::move(line.onStart), std::move(line.onFinish));
    if (m_held) {
        m_held->append(std::move(line));
        return;
    }
    play(std::move(line));
}

void SpeechQueue::speak(const QString& text, const QUuid& lineID, Reveal onReveal, std::shared_ptr<SpokenFlag> done)
{
    speak(Line{text, lineID, {}, std::move(onReveal), [done] {
                   if (done)
                       done->done = true;
               }});
}

void SpeechQueue::setNaturalVoice(LineSpeaker* voice)
{
    m_natural = voice;
    if (!voice)
        return;
    voice->setFallback([self = QPointer(this)](LineSpeaker::Line line) {
        if (!self) {
            if (line.onStart)
                line.onStart();
            if (line.onFinish)
                line.onFinish();
            return;
        }
        Line own{line.text, line.lineID, std::move(line.onStart), {}, std::move(line.onFinish)};
        if (line.onReveal)
            own.onReveal = [reveal = std::move(line.onReveal)](const QUuid&, int characters) { reveal(characters); };
        self->playOnSystemVoice(std::move(own));
    });
}

void SpeechQueue::play(Line line)
{
    if (m_natural && m_natural->isAvailable()) {
        LineSpeaker::Line spoken;
        spoken.text = line.text;
        spoken.lineID = line.lineID;
        spoken.onStart = std::move(line.onStart);
        if (line.onReveal)
            spoken.onReveal = [reveal = std::move(line.onReveal), id = line.lineID](int n) { reveal(id, n); };
        spoken.onFinish = [self = QPointer(this), finish = std::move(line.onFinish)] {
            if (finish)
                finish();
            if (self)
                self->checkIdle();
        };
        m_natural->speak(std::move(spoken));
        return;
    }
    if (m_tracked.size() >= limit) {
        diagnosticLog(QStringLiteral("voice: queue limit reached"));
        if (line.onStart)
            line.onStart();
        if (line.onFinish)
            line.onFinish();
        return;
    }
    playOnSystemVoice(std::move(line));
}

void SpeechQueue::playOnSystemVoice(Line line)
{
    // The spoken string is the line as written; reveals scale from it to
    // the caption.
    const QString spoken = line.text;
    const platform::SpeechSynthesizer::Utterance utterance = m_makeUtterance(spoken);
    const quint64 id = m_synthesizer.speak(utterance);
    m_tracked.insert(id);
    m_starts.insert(id, line.onStart ? std::move(line.onStart) : [] {});
    Timing timing;
    timing.lineID = line.lineID;
    timing.text = utterance.text;
    if (line.onReveal) {
        const int spokenLength = int(Graphemes::count(utterance.text));
        const int captionLength = int(Graphemes::count(line.text));
        timing.onReveal = [reveal = std::move(line.onReveal), lineID = line.lineID, spokenLength,
                           captionLength](int position) {
            reveal(lineID, scaledReveal(position, spokenLength, captionLength));
        };
    }
    timing.onFinish = line.onFinish ? std::move(line.onFinish) : [] {};
    m_timings.insert(id, std::move(timing));
    if (m_tracked.size() == 1) {
        m_after(startWatchdog, [self = QPointer(this), id] {
            if (!self)
                return;
            if (auto start = self->m_starts.take(id))
                start();
        });
    }
}

void SpeechQueue::takeStarted(quint64 id)
{
    if (auto start = m_starts.take(id))
        start();
}

void SpeechQueue::takeRange(quint64 id, int from, int length)
{
    const auto timing = m_timings.constFind(id);
    if (timing == m_timings.constEnd() || !timing->onReveal || from < 0 || length < 0 ||
        from + length > timing->text.size())
        return;
    timing->onReveal(int(Graphemes::count(timing->text.left(from + length))));
}

void SpeechQueue::takeFinished(quint64 id)
{
    if (auto start = m_starts.take(id))
        start();
    if (m_timings.contains(id)) {
        const Timing timing = m_timings.take(id);
        if (timing.onReveal)
            timing.onReveal(int(Graphemes::count(timing.text)));
        timing.onFinish();
    }
    if (m_tracked.remove(id) && m_tracked.isEmpty() && !m_held && !(m_natural && m_natural->hasQueuedLines()) &&
        onIdle)
        onIdle();
}

bool SpeechQueue::isSpeaking() const
{
    return (m_held && !m_held->isEmpty()) || !m_tracked.isEmpty() || (m_natural && m_natural->hasQueuedLines());
}

void SpeechQueue::hold()
{
    if (!m_held)
        m_held.emplace();
}

void SpeechQueue::dropHeld()
{
    if (!m_held)
        return;
    m_held.reset();
    if (!isSpeaking() && onIdle)
        onIdle();
}

void SpeechQueue::releaseHeld()
{
    if (!m_held)
        return;
    const QList<Line> lines = std::move(*m_held);
    m_held.reset();
    if (lines.isEmpty()) {
        if (!isSpeaking() && onIdle)
            onIdle();
        return;
    }
    for (const Line& line : lines)
        play(line);
}

void SpeechQueue::stopAll()
{
    m_held.reset();
    m_tracked.clear();
    // A line's start runs exactly once, also when it is cut off first.
    const QHash<quint64, std::function<void()>> starts = std::exchange(m_starts, {});
    const QHash<quint64, Timing> timings = std::exchange(m_timings, {});
    onIdle = nullptr;
    if (m_natural)
        m_natural->stop();
    m_synthesizer.stopSpeaking();
    for (const auto& start : starts)
        start();
    for (const Timing& timing : timings)
        timing.onFinish();
}

void SpeechQueue::checkIdle()
{
    if (!isSpeaking() && onIdle)
        onIdle();
}

} // namespace vimsel
