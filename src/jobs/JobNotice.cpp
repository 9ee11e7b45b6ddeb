#include "jobs/JobNotice.h"

#include "jobs/api/ResultDeck.h"
#include "jobs/BackgroundJobs.h"
#include "kit/OutsideText.h"
#include "kit/surface/NotchLife.h"
#include "kit/surface/NotchPresenter.h"
#include "store/DiagnosticLog.h"

#include <algorithm>

namespace vimsel {

JobNotice::JobNotice(NoticeVoice& voice, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_voice(voice)
    , m_hooks(std::move(hooks))
{
    if (hookFilled(bool(m_hooks.deck), "jobs: a notice", "deck"))
        connect(m_hooks.deck, &ResultDeck::changed, this, &JobNotice::deckChanged);
}

JobNotice::~JobNotice()
{
    m_questionVoice.reset();
    if (hookFilled(bool(m_hooks.notch), "jobs: a notice", "notch"))
        m_hooks.notch->dismiss(this);
}

QUrl JobNotice::view()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Jobs/qml/JobNoticeCard.qml"));
}

platform::Clock& JobNotice::clock() const
{
    return m_hooks.clock ? *m_hooks.clock : platform::Clock::system();
}

void JobNotice::speakResult(const Job& job)
{
    if (!(m_hooks.speakAnswers && m_hooks.speakAnswers()) || job.status != Job::Status::done)
        return;
    if (m_hooks.quietOnCalls && m_hooks.quietOnCalls() && m_hooks.onCall && m_hooks.onCall())
        return;
    const std::optional<Outcome> outcome = m_hooks.parseOutcome ? m_hooks.parseOutcome(job.summary) : std::nullopt;
    const QString text =
        outcome ? outcome->outcome : QStringLiteral("Finished ") + OutsideText::isolated(job.title) + u'.';
    const QString question = outcome && outcome->question ? outcome->question->trimmed() : QString();
    if (question.isEmpty()) {
        m_voice.speak(text);
        return;
    }
    if (hookFilled(bool(m_hooks.showBubble), "jobs: a notice", "show bubble"))
        m_hooks.showBubble(question);
    if (hookFilled(bool(m_hooks.playNeedsYou), "jobs: a notice", "play needs you"))
        m_hooks.playNeedsYou(cueVolume);
    const QString spoken = text.contains(question) ? text : text + u' ' + question;
    m_questionVoice.reset();
    QPointer<JobNotice> self(this);
    m_questionVoice = clock().after(questionDelayMs / 1000.0, [self, spoken] {
        if (!self)
            return;
        self->m_questionVoice.reset();
        if (!self->m_hooks.assistantIdle || self->m_hooks.assistantIdle())
            self->m_voice.speak(spoken);
    });
}

void JobNotice::deckChanged()
{
    if (m_job && m_hooks.deck && m_hooks.deck->isSeen(ResultDeck::resultKey(BackgroundJobs::snapshot(*m_job))))
        dismiss();
    else
        Q_EMIT changed();
}

void JobNotice::show(const Job& job, bool speak)
{
    m_job = job;
    if (hookFilled(bool(m_hooks.deck), "jobs: a notice", "deck"))
        m_hooks.deck->show(job.id);
    if (m_deckModel)
        m_deckModel->deleteLater();
    if (hookFilled(bool(m_hooks.makeDeckView), "jobs: a notice", "make deck view")) {
        QPointer<JobNotice> self(this);
        m_deckModel = m_hooks.makeDeckView(job.id, [self] {
            if (self)
                self->dismiss();
        }, this);
    }
    if (hookFilled(bool(m_hooks.cues), "jobs: a notice", "cues"))
        m_hooks.cues->play(job.status == Job::Status::done ? SoundCues::Cue::done : SoundCues::Cue::notice, 1.0);
    if (NotchPresenter* notch = m_hooks.notch) {
        QPointer<JobNotice> self(this);
        notch->presentTakingKeys(this, view(), NotchPresenter::Slot::Notice, job.title, [self] {
            if (self)
                self->dismiss();
        });
        // A newer job's show starts a fresh life in place of the old one.
        if (m_life)
            m_life->deleteLater();
        m_life = new NotchLife(lifeSeconds, afterHoverSeconds,
                               [self] {
                                   if (self)
                                       self->dismiss();
                               },
                               this);
        if (notch->hovered())
            m_life->setHeld(true);
        notch->addLife(this, m_life);
    }
    if (hookFilled(bool(m_hooks.traceRim), "jobs: a notice", "trace rim"))
        m_hooks.traceRim(1);
    Q_EMIT changed();
    if (speak)
        speakResult(job);
}

void JobNotice::dismiss()
{
    m_questionVoice.reset();
    if (hookFilled(bool(m_hooks.notch), "jobs: a notice", "notch"))
        m_hooks.notch->dismiss(this);
    if (m_life)
        m_life->deleteLater();
    m_life = nullptr;
    m_job.reset();
    if (m_deckModel)
        m_deckModel->deleteLater();
    Q_EMIT changed();
}

std::optional<JobNotice::Shown> JobNotice::currentJob() const
{
    QList<Shown> list;
    const QList<JobSnapshot> cards = m_hooks.deck ? m_hooks.deck->cards() : QList<JobSnapshot>();
    if (m_job && std::none_of(cards.cbegin(), cards.cend(), [&](const JobSnapshot& card) { return card.id == m_job->id; }))
        list.append({m_job->id, m_job->title});
    for (const JobSnapshot& card : cards)
        list.append({card.id, card.title});
    if (list.isEmpty())
        return std::nullopt;
    const int index = m_hooks.deck ? m_hooks.deck->index() : 0;
    return list.at(std::clamp<qsizetype>(index, 0, list.size() - 1));
}

QString JobNotice::title() const
{
    const std::optional<Shown> shown = currentJob();
    return shown && m_job ? shown->title : QString();
}

bool JobNotice::handleKey(int key)
{
    if (!m_job)
        return false;
    const std::optional<Shown> shown = currentJob();
    if (!shown)
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The card's main action; the notice closes once it brought
        // something up, and stays for a job that runs again.
        if (hookFilled(bool(m_hooks.deck), "jobs: a notice", "deck")) {
            QPointer<JobNotice> self(this);
            m_hooks.deck->openPage(shown->id, [self] {
                if (self)
                    self->dismiss();
            });
        } else {
            dismiss();
        }
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // Putting the notice's own result away closes it (deckChanged).
        if (hookFilled(bool(m_hooks.deck), "jobs: a notice", "deck"))
            m_hooks.deck->markSeen(shown->id);
        else
            dismiss();
        return true;
    case Qt::Key_Escape:
        dismiss();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (hookFilled(bool(m_hooks.deck), "jobs: a notice", "deck"))
            m_hooks.deck->step(key == Qt::Key_Left ? -1 : 1);
        Q_EMIT changed();
        return true;
    default:
        return false;
    }
}

} // namespace vimsel
