#include "jobs/JobNotice.h"

namespace vimsel {

JobNotice::JobNotice(NoticeVoice& voice, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_voice(voice)
    , m_hooks(std::move(hooks))
{
    m_questionVoice.setSingleShot(true);
    connect(&m_questionVoice, &QTimer::timeout, this, [this] {
        if (!m_hooks.assistantIdle || m_hooks.assistantIdle())
            m_voice.speak(m_questionText);
    });
}

void JobNotice::speakResult(const Job& job)
{
    if (!(m_hooks.speakAnswers && m_hooks.speakAnswers()) || job.status != Job::Status::done)
        return;
    if (m_hooks.quietOnCalls && m_hooks.quietOnCalls() && m_hooks.onCall && m_hooks.onCall())
        return;
    const std::optional<Outcome> outcome = m_hooks.parseOutcome ? m_hooks.parseOutcome(job.summary) : std::nullopt;
    const QString text = outcome ? outcome->outcome : QStringLiteral("Finished ") + job.title + u'.';
    const QString question = outcome && outcome->question ? outcome->question->trimmed() : QString();
    if (question.isEmpty()) {
        m_voice.speak(text);
        return;
    }
    if (m_hooks.showBubble)
        m_hooks.showBubble(question);
    if (m_hooks.playNeedsYou)
        m_hooks.playNeedsYou(cueVolume);
    m_questionText = text.contains(question) ? text : text + u' ' + question;
    m_questionVoice.start(questionDelayMs);
}

} // namespace vimsel
