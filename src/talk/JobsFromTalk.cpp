/*
 * Starts jobs asked for in conversation and reports finished ones. A finished job enters through
 * talkAboutFinishedJob, which declines it, queues it in m_announcements or opens an event turn;
 * the queue later calls back into the same method. The event turn is a coroutine that recognises
 * its own turn by comparing a reserved number with talkRun and eventTurn after each wait. If it
 * brings no answer, the job falls back to speakResult.
 */
#include "talk/JobsFromTalk.h"

#include "jobs/api/AgentInstall.h"
#include "kit/OutsideText.h"
#include "store/DiagnosticLog.h"

#include <QPointer>

namespace vimsel {

namespace {

using Kind = AssistantController::State::Kind;

// A missing hook yields the fallback, so each call decides what absence means: without canUseAgent
// a job is refused, while without speakAnswers talking stays allowed.
template <typename R, typename... Args>
R call(const std::function<R(Args...)>& f, R fallback, Args... args)
{
    return f ? f(args...) : fallback;
}

} // namespace

// The announcement hooks capture this and look up m_services when called. That member is declared
// before m_announcements, so it is already filled when the queue is built.
JobsFromTalk::JobsFromTalk(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_announcements(
          JobAnnouncements::Services{
              [this] { return assistantFree(); },
              [this] { return call(m_services.speaking, false); },
              [this](const JobTalk::Job& job) { return talkAboutFinishedJob(job); },
              [this](const JobTalk::Job& job) {
                  if (hookFilled(bool(m_services.speakResult), "talk: the jobs", "speak result"))
                      m_services.speakResult(job);
              },
              [this](double seconds, std::function<void()> work) { m_services.after(seconds, std::move(work)); }},
          this)
{
}

QString JobsFromTalk::eventQuestion(const QString& title)
{
    return QStringLiteral("(Vimsel) The background job \"") + OutsideText::line(title)
        + QStringLiteral("\" just finished.");
}

JobStartOutcome JobsFromTalk::startBackgroundJob(const QString& title, const QString& brief,
                                                 const std::optional<Helper>& helper,
                                                 const std::optional<Screen>& screen)
{
    const Services& s = m_services;
    const auto refuse = [&s](const QString& line) {
        if (s.say)
            s.say(line);
        return JobStartOutcome::refused(line);
    };
    if (!call(s.canUseAgent, false))
        return refuse(signedOutSentence());
    if (!call(s.agentFound, false))
        return refuse(AgentInstall::missingSentence());
    if (const JobLoad load = call(s.load, JobLoad()); load.full())
        return refuse(load.refusal());
    // Tried last, so that none of the refusals above can leave a started job behind. The chip,
    // bubble and state change below follow only on success.
    if (!s.startJob || !s.startJob(title, brief, helper, screen))
        return refuse(notMadeSentence());
    if (s.showLaunchChip)
        s.showLaunchChip(helper
                             ? OutsideText::isolated(helper->name) + QStringLiteral(": ") + OutsideText::isolated(title)
                             : OutsideText::isolated(title));
    if (s.showBubble)
        s.showBubble(helper ? OutsideText::isolated(helper->name) + QStringLiteral(" is on it: ")
                                  + OutsideText::isolated(title)
                            : QStringLiteral("Started: ") + OutsideText::isolated(title));
    // An answer on show stays.
    if (s.state().kind != Kind::answer)
        s.setState(State::of(Kind::answer, QStringLiteral("Working on \u201c") + OutsideText::isolated(title)
                                               + QStringLiteral("\u201d in the background. Rest the pointer at the "
                                                                "top of the screen to watch it.")));
    return JobStartOutcome::ofStart();
}

bool JobsFromTalk::assistantFree() const
{
    return !call(m_services.turnRunning, false) && !call(m_services.speaking, false);
}

bool JobsFromTalk::talkAboutFinishedJob(const JobTalk::Job& job)
{
    const Services& s = m_services;
    // False hands the job back to the caller; when the caller is the announcement queue, it speaks
    // the job's own line instead.
    if (call(s.guideLive, false) || !call(s.speakAnswers, true) || call(s.shouldStayQuiet, false)
        || !call(s.canUseAI, false))
        return false;
    const Kind kind = s.state().kind;
    const bool stateFree = kind == Kind::idle || kind == Kind::answer || kind == Kind::walkthrough
        || kind == Kind::agentFailed || kind == Kind::message;
    // The state can be taken even when no turn runs and nothing is spoken. A job that the queue
    // has just removed then goes to its back and begins its retries anew, and true keeps the queue
    // from speaking it as well.
    if (!assistantFree() || !stateFree) {
        m_announcements.enqueue(job);
        return true;
    }
    if (s.dismiss)
        s.dismiss();
    if (s.takeFrontApp)
        s.takeFrontApp();
    s.setState(State::of(Kind::thinking, QStringLiteral("Looking at the result\u2026")));
    const int answered = call(s.answered, 0);
    // The number the coming turn will have. With talkRun at 6 this reserves 7; talkRun stays at 6
    // while the page is read and is 7 once the turn has opened.
    const int number = s.talkRun() + 1;
    // Must precede eventTurn, which gives up after reading the page unless this number still
    // stands.
    s.setEventTurn(number);
    eventTurn(job, number, answered);
    return true;
}

// Runs on after talkAboutFinishedJob has returned, so the job is taken by value; a reference could
// dangle after the first wait. The object may also be destroyed during a wait, which is why self
// is tested before members are used again.
QCoro::Task<> JobsFromTalk::eventTurn(JobTalk::Job job, int number, int answeredBefore)
{
    QPointer<JobsFromTalk> self(this);
    QString page;
    if (m_services.readPage && !job.folder.isEmpty())
        page = co_await m_services.readPage(job.folder);
    if (!self)
        co_return;
    // Another turn began meanwhile.
    if (m_services.eventTurn() != number || m_services.talkRun() + 1 != number)
        co_return;
    if (hookFilled(bool(m_services.performEventTurn), "talk: the jobs", "perform event turn"))
        co_await m_services.performEventTurn(eventQuestion(job.title), JobTalk::finishedEvent(job, page));
    if (!self)
        co_return;
    // A turn that never opened (signed out meanwhile) leaves no event turn behind.
    const bool neverOpened = m_services.eventTurn() == number && m_services.talkRun() + 1 == number;
    if (neverOpened)
        m_services.setEventTurn(std::nullopt);
    // A turn that gave no answer leaves the job to its notice.
    const bool current = neverOpened || m_services.talkRun() == number;
    // An unchanged count means that no answer was given since the turn was set up. For number 7, a
    // talkRun of 8 shows that a later turn has begun, and the line is left unsaid.
    if (call(m_services.answered, 0) == answeredBefore && current
        && hookFilled(bool(m_services.speakResult), "talk: the jobs", "speak result"))
        m_services.speakResult(job);
}

} // namespace vimsel
