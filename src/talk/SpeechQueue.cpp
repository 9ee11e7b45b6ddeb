/*
 * Respells lines for the ear and sends each to the natural voice or the system voice, relaying
 * when it starts, how far it has got and when it ends. A line goes through speak and play; for the
 * system voice, playOnSystemVoice files its callbacks in tables keyed by utterance id, where the
 * synthesizer's signals look them up. Start and finish callbacks leave their table before they
 * run, so two signals for one line cannot run them twice. During a hold, lines wait in m_held and
 * go through speak again on release.
 */
#include "talk/SpeechQueue.h"

#include "kit/Graphemes.h"
#include "store/DiagnosticLog.h"
#include "talk/RevealScale.h"

#include <QPointer>
#include <QRegularExpression>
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
    // A held line is only kept: it is counted, respelled and voiced when
    // it is released.
    if (m_held) {
        m_held->append(std::move(line));
        return;
    }
    // Only a line that is really going out is wrapped; a held one comes back through here on
    // release, so the pace sees it once.
    if (m_pace.isSet())
        std::tie(line.onStart, line.onFinish) = m_pace.wrap(std::move(line.onStart), std::move(line.onFinish));
    const QString voiced = pronounced(line.text);
    // Progress is counted in the respelled text, but the listener wants positions in the caption.
    // "Ask Vapi" has 8 characters and is voiced as "Ask Vappy" with 9, so both lengths are kept
    // for scaledReveal.
    if (line.onReveal && voiced != line.text) {
        const int voicedLength = int(Graphemes::count(voiced));
        const int captionLength = int(Graphemes::count(line.text));
        line.onReveal = [reveal = std::move(line.onReveal), voicedLength, captionLength](const QUuid& id, int n) {
            reveal(id, scaledReveal(n, voicedLength, captionLength));
        };
    }
    line.text = voiced;
    play(std::move(line));
}

QString SpeechQueue::pronounced(const QString& text)
{
    struct Fix {
        QRegularExpression word;
        QString spoken;
    };
    static const QList<Fix> fixes = [] {
        const std::pair<const char*, const char*> rows[] = {
            {"Vapi", "Vappy"},           {"Vimsel", "Vim sel"},     {"GoHighLevel", "Go High Level"},
            {"ElevenLabs", "Eleven Labs"}, {"SaaS", "sass"},        {"Synthflow", "Synth flow"},
            {"n8n", "n eight n"},        {"Supabase", "Soopa base"}, {"Vercel", "Ver sell"},
            {"Calendly", "Calend lee"},  {"Zapier", "Zay pier"},
        };
        QList<Fix> compiled;
        for (const auto& [word, spoken] : rows) {
            // The word is escaped and must stand between word boundaries: "Vapi's" is respelled,
            // "Vapis" is not.
            QRegularExpression pattern(QStringLiteral("\\b") + QRegularExpression::escape(QString::fromUtf8(word))
                                       + QStringLiteral("\\b"));
            if (pattern.isValid())
                compiled.append({std::move(pattern), QString::fromUtf8(spoken)});
        }
        return compiled;
    }();
    QString voiced = text;
    for (const Fix& fix : fixes)
        voiced.replace(fix.word, fix.spoken); // the spoken form is taken literally
    return voiced;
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
    // A line handed back was already respelled and paced, so it skips speak. With the queue gone,
    // its start and finish still run, so whoever waits for them is released.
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
    const bool natural = m_natural && m_natural->isAvailable();
    // The bound applies to the voice that would take the line: with 24 queued, the next is
    // refused. Its start and finish run at once, so its caller is not left waiting.
    if ((natural ? m_natural->queuedLines() : int(m_tracked.size())) >= limit) {
        diagnosticLog(QStringLiteral("voice: queue limit reached"));
        if (line.onStart)
            line.onStart();
        if (line.onFinish)
            line.onFinish();
        return;
    }
    if (natural) {
        LineSpeaker::Line spoken;
        spoken.text = line.text;
        spoken.lineID = line.lineID;
        spoken.onStart = std::move(line.onStart);
        if (line.onReveal)
            spoken.onReveal = [reveal = std::move(line.onReveal), id = line.lineID](int n) { reveal(id, n); };
        // The line's own finish comes before the idle check, so a follow-up line it queues keeps
        // onIdle from running.
        spoken.onFinish = [self = QPointer(this), finish = std::move(line.onFinish)] {
            if (finish)
                finish();
            if (self)
                self->checkIdle();
        };
        m_natural->speak(std::move(spoken));
        return;
    }
    playOnSystemVoice(std::move(line));
}

void SpeechQueue::playOnSystemVoice(Line line)
{
    const platform::SpeechSynthesizer::Utterance utterance = m_makeUtterance(line.text);
    const quint64 id = m_synthesizer.speak(utterance);
    m_tracked.insert(id);
    // A missing start is stored as a no-op, because stopAll calls the stored functions without
    // testing them.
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
    // Only a line with nothing tracked ahead of it is watched, since later ones rightly wait their
    // turn. Without a start signal within 0.6 s the start runs anyway, and a late signal then
    // finds nothing.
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
    // Progress runs from the beginning of the text to the end of the range: from 4 with length 5
    // in "Ask Vappy" reports 9.
    timing->onReveal(int(Graphemes::count(timing->text.left(from + length))));
}

void SpeechQueue::takeFinished(quint64 id)
{
    // A line that ends without a start signal still starts first.
    if (auto start = m_starts.take(id))
        start();
    if (m_timings.contains(id)) {
        const Timing timing = m_timings.take(id);
        // The last report is the full length, also when the voice sent no ranges.
        if (timing.onReveal)
            timing.onReveal(int(Graphemes::count(timing.text)));
        timing.onFinish();
    }
    // The id leaves the set only after the callbacks, so a line queued by onFinish keeps the queue
    // busy. After stopAll the id is unknown and onIdle is not reached.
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
    // The hold must end before the loop, or speak would put the lines straight back into it.
    m_held.reset();
    if (lines.isEmpty()) {
        if (!isSpeaking() && onIdle)
            onIdle();
        return;
    }
    for (const Line& line : lines)
        speak(line);
}

void SpeechQueue::stopAll()
{
    // The tables are emptied before the voices stop, so finish signals caused by the stop find no
    // entries, and lines queued by the callbacks below are not wiped.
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
