#include "jobs/question/JobQuestionCard.h"

#include "jobs/api/NoticeVoice.h"
#include "jobs/Job.h"
#include "kit/AgeLabel.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "kit/surface/NotchCardPanel.h"
#include "kit/surface/NotchStack.h"
#include "store/DiagnosticLog.h"
#include "voice/api/SoundCues.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace vimsel {

JobQuestionCard::JobQuestionCard(platform::Clock& clock, Services services, QObject* parent)
    : QObject(parent), m_clock(clock), m_services(std::move(services))
{
}

JobQuestionCard::~JobQuestionCard()
{
    if (m_listening && hookFilled(bool(m_services.heardHook), "jobs: the question card", "heard hook"))
        *m_services.heardHook = nullptr;
    if (m_panel && hookFilled(bool(m_services.stack), "jobs: the question card", "stack"))
        m_services.stack->dismiss(m_panel.get());
}

QWindow* JobQuestionCard::panel() const
{
    return m_panel.get();
}

bool JobQuestionCard::holds(const QUuid& jobID) const
{
    if (m_current && m_current->jobID == jobID)
        return true;
    return std::any_of(m_queued.cbegin(), m_queued.cend(), [&](const Item& item) { return item.jobID == jobID; });
}

void JobQuestionCard::show(const Job& job, const JobQuestion& question)
{
    if (holds(job.id) || m_queued.size() >= queueLimit)
        return;
    const Item item{QUuid::createUuid(), job.id, Graphemes::left(job.title, titleLimit), question,
                    std::clamp(job.questionsAsked, 1, 3)};
    if (!m_current) {
        present(item);
        return;
    }
    m_queued.append(item);
    Q_EMIT changed();
    showPanel();
}

void JobQuestionCard::present(const Item& item)
{
    m_current = item;
    m_typed.clear();
    m_failed = false;
    openVoiceWindow();
    Q_EMIT changed();
    showPanel();
    if (hookFilled(bool(m_services.showBubble), "jobs: the question card", "show bubble"))
        m_services.showBubble(item.question.ask, true);
    if (hookFilled(bool(m_services.cues), "jobs: the question card", "cues"))
        m_services.cues->play(SoundCues::Cue::needsYou, 0.7);
    if (hookFilled(bool(m_services.traceRim), "jobs: the question card", "trace rim"))
        m_services.traceRim(2);
    QPointer<JobQuestionCard> self(this);
    const QUuid id = item.id;
    m_voice = m_clock.after(readAloudDelay, [self, id] {
        if (!self || !self->m_current || self->m_current->id != id)
            return;
        const Item spoken = *self->m_current;
        self->speak(spoken);
    });
}

void JobQuestionCard::openVoiceWindow()
{
    std::function<void(QString)>* hook = m_services.heardHook;
    if (!hook || *hook)
        return;
    m_listening = true;
    m_voiceUntil = m_clock.now() + voiceSeconds;
    QPointer<JobQuestionCard> self(this);
    *hook = [self](QString words) {
        if (self)
            self->submit(words);
    };
    m_window = m_clock.after(voiceSeconds, [self] {
        if (!self)
            return;
        self->closeVoiceWindow();
        Q_EMIT self->changed();
        self->showPanel();
    });
    tickCountdown();
}

void JobQuestionCard::tickCountdown()
{
    if (!m_listening) {
        m_second.reset();
        return;
    }
    QPointer<JobQuestionCard> self(this);
    m_second = m_clock.after(1.0, [self] {
        if (!self)
            return;
        Q_EMIT self->changed();
        self->tickCountdown();
    });
}

void JobQuestionCard::closeVoiceWindow()
{
    m_window.reset();
    m_second.reset();
    if (m_listening && hookFilled(bool(m_services.heardHook), "jobs: the question card", "heard hook"))
        *m_services.heardHook = nullptr;
    m_listening = false;
    m_voiceUntil.reset();
}

void JobQuestionCard::showPanel()
{
    if (!m_current || !hookFilled(bool(m_services.stack), "jobs: the question card", "stack"))
        return;
    if (!m_panel && hookFilled(bool(m_services.engine), "jobs: the question card", "engine")) {
        m_panel = std::make_unique<NotchCardPanel>(
            *m_services.engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Jobs/question/qml/JobQuestionView.qml")),
            QVariantMap{{QStringLiteral("card"), QVariant::fromValue(this)}}, true);
        // Shown under the notch without taking the keyboard; a click into
        // the answer field focuses it.
        m_panel->setProperty("_q_showWithoutActivating", true);
        QPointer<NotchCardPanel> panel(m_panel.get());
        NotchStack* stack = m_services.stack;
        m_panel->setOnResize([panel, stack](const QSizeF& size) {
            if (panel)
                stack->resize(panel, size);
        });
    }
    if (!m_panel)
        return;
    m_services.stack->present(m_panel.get(), NotchStack::Slot::Step,
                              OutsideText::isolated(m_current->jobTitle) + QStringLiteral(" asks"), {},
                              m_services.stack->fittingSize(m_panel.get()));
}

void JobQuestionCard::speak(const Item& item)
{
    if (!m_services.speakAnswers || !m_services.speakAnswers())
        return;
    if (m_services.assistantIdle && !m_services.assistantIdle())
        return;
    if (m_services.stayQuiet && m_services.stayQuiet())
        return;
    if (hookFilled(bool(m_services.voice), "jobs: the question card", "voice"))
        m_services.voice->speak(OutsideText::isolated(item.jobTitle) + QStringLiteral(" needs you. ")
                                + item.question.ask);
}

void JobQuestionCard::submit(const QString& text)
{
    if (!m_current)
        return;
    const QString cleaned = cleanQuestionText(QJsonValue(text), JobQuestion::replyLimit);
    if (cleaned.isEmpty())
        return;
    answer(*m_current, cleaned);
}

void JobQuestionCard::sendTyped()
{
    submit(m_typed);
}

void JobQuestionCard::skip()
{
    if (m_current)
        answer(*m_current, QString());
}

void JobQuestionCard::answer(const Item& item, const QString& text)
{
    const bool taken = hookFilled(bool(m_services.answer), "jobs: the question card", "answer")
        && m_services.answer(item.jobID, text);
    if (taken) {
        if (hookFilled(bool(m_services.log), "jobs: the question card", "log"))
            m_services.log(text.isEmpty() ? QStringLiteral("job question skipped")
                                          : QStringLiteral("job question answered (%1 chars)").arg(Graphemes::count(text)));
        advance();
        return;
    }
    m_failed = true;
    if (!text.isEmpty() && blankField(m_typed))
        m_typed = text;
    Q_EMIT changed();
    showPanel();
}

void JobQuestionCard::advance()
{
    m_voice.reset();
    closeVoiceWindow();
    if (hookFilled(bool(m_services.showBubble), "jobs: the question card", "show bubble"))
        m_services.showBubble(QString(), false);
    m_failed = false;
    m_typed.clear();
    if (!m_queued.isEmpty()) {
        const Item next = m_queued.takeFirst();
        present(next);
        return;
    }
    m_current.reset();
    Q_EMIT changed();
    if (m_panel && hookFilled(bool(m_services.stack), "jobs: the question card", "stack"))
        m_services.stack->dismiss(m_panel.get());
}

void JobQuestionCard::close(const QUuid& jobID)
{
    const qsizetype before = m_queued.size();
    m_queued.removeIf([&](const Item& item) { return item.jobID == jobID; });
    if (m_current && m_current->jobID == jobID) {
        advance();
        return;
    }
    if (m_queued.size() != before) {
        Q_EMIT changed();
        showPanel();
    }
}

void JobQuestionCard::setTyped(const QString& text)
{
    if (text == m_typed)
        return;
    m_typed = text;
    Q_EMIT changed();
}

bool JobQuestionCard::blankField(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

QString JobQuestionCard::kindText() const
{
    return m_current ? QStringLiteral("Question · %1 of 3").arg(m_current->number) : QString();
}

QString JobQuestionCard::trailing() const
{
    if (!m_current)
        return {};
    if (waiting() > 0)
        return QStringLiteral("%1 more waiting").arg(waiting());
    if (m_current->number > 2)
        return QStringLiteral("Last question");
    return timeAgoLabel(m_current->question.asked, m_services.now());
}

QString JobQuestionCard::asksLine() const
{
    return m_current ? OutsideText::isolated(m_current->jobTitle) + QStringLiteral(" asks:") : QString();
}

QString JobQuestionCard::ask() const
{
    return m_current ? m_current->question.ask : QString();
}

QString JobQuestionCard::why() const
{
    return m_current ? m_current->question.why : QString();
}

QStringList JobQuestionCard::choices() const
{
    return m_current ? m_current->question.answers : QStringList();
}

QString JobQuestionCard::placeholder() const
{
    return choices().isEmpty() ? QStringLiteral("Your answer") : QStringLiteral("Or type an answer");
}

QString JobQuestionCard::sendLabel() const
{
    return m_failed ? QStringLiteral("Send again") : QStringLiteral("Send");
}

bool JobQuestionCard::canSend() const
{
    return !blankField(m_typed);
}

JobQuestionCard::Status JobQuestionCard::status() const
{
    if (m_failed)
        return Status::failure;
    if (m_listening)
        return Status::voiceHint;
    if (!blankField(m_typed))
        return Status::closedNote;
    return Status::none;
}

QString JobQuestionCard::statusName() const
{
    switch (status()) {
    case Status::failure:
        return QStringLiteral("failure");
    case Status::voiceHint:
        return QStringLiteral("voiceHint");
    case Status::closedNote:
        return QStringLiteral("closedNote");
    case Status::none:
        break;
    }
    return {};
}

QString JobQuestionCard::statusText() const
{
    switch (status()) {
    case Status::failure:
        return failureText;
    case Status::closedNote:
        return closedText;
    case Status::voiceHint:
    case Status::none:
        break;
    }
    return {};
}

QString JobQuestionCard::countdown() const
{
    if (!m_voiceUntil)
        return {};
    const double left = std::max(0.0, std::round(*m_voiceUntil - m_clock.now()));
    return QStringLiteral("%1 s").arg(qint64(left));
}

QStringList JobQuestionCard::caps() const
{
    return m_services.talkKeyCaps ? m_services.talkKeyCaps() : QStringList();
}

} // namespace vimsel
