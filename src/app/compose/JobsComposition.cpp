/*
 * Builds the background jobs and, in a second class, the cards that show them. JobsComposition
 * gathers hooks from the cloud account, the settings, the connectors and the helpers, then makes
 * the agent runner and the job list that works on it. Job events reach the cards and the assistant
 * through functions asked at each call, because either may be absent at that moment.
 * JobCardsComposition takes the finished job list, registers the screen steps with it and makes
 * the notice and the question card, which share one voice.
 */
#include "app/compose/JobsComposition.h"

#include "app/compose/ConnectorsComposition.h"
#include "app/compose/HelpersComposition.h"

#include "cloud/VimselCloud.h"
#include "connectors/ConnectorSkills.h"
#include "jobs/AgentHome.h"
#include "jobs/AgentLocator.h"
#include "jobs/AgentRunner.h"
#include "jobs/BackgroundJobs.h"
#include "jobs/JobNotice.h"
#include "jobs/ScreenStepCardLook.h"
#include "jobs/ScreenStepRequest.h"
#include "jobs/question/JobQuestionCard.h"
#include "jobs/question/SpokenNotices.h"
#include "kit/OutsideText.h"
#include "notch/NotchCardPresenter.h"
#include "notch/NotchRim.h"
#include "notch/NotchSurface.h"
#include "notch/CardStack.h"
#include "platform/SafeFileOpener.h"
#include "platform/SpeechSynthesizer.h"
#include "screen/Companion.h"
#include "store/DiagnosticLog.h"
#include "dictation/KeyCaps.h"
#include "store/Memory.h"
#include "app/QuietPolicy.h"
#include "store/Store.h"
#include "talk/SystemVoiceChoice.h"
#include "talk/TalkAssistant.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace vimsel {

// The hooks keep raw pointers to the cloud and the memory, so both must outlive the jobs. The
// order of the steps counts: each hook struct is filled, also by the connectors and helpers,
// before the object built from it, and the runner comes before the jobs, which take a reference to
// it. The members are declared so that the jobs are destroyed first, while the opener, runner and
// locator still exist.
JobsComposition::JobsComposition(const Needs& needs)
{
    // The agent program answers its version check on a worker, so that the
    // first job need not wait for it.
    m_locator = std::make_unique<AgentLocator>(
        AgentLocator::defaultCandidates(QDir::homePath(), QCoreApplication::applicationDirPath()),
        AgentHome::prepareLater(needs.dataFolder));
    m_locator->warmUp();
    VimselCloud* cloud = &needs.cloud;
    Memory* memory = &needs.memory;
    const std::function<JobCardsComposition*()> cards = needs.cards;
    BackgroundJobs::Hooks jobs;
    jobs.canUseAgent = [cloud] { return cloud->canUseAgent(); };
    jobs.outcomeAsks = needs.outcomeAsks;
    jobs.findAgent = [locator = m_locator.get()] { return locator->find(); };
    jobs.connectors = [] { return Store::shared().settings().connectors; };
    // A job's output file or its output folder, through the safe opener:
    // nothing that can run is handed to the default application.
    m_opener = std::make_unique<platform::SafeFileOpener>(needs.fileLauncher);
    // The last part of the path decides: "/a/output" is shown as a folder, while
    // "/a/output/report.pdf" is opened as file "report.pdf" in folder "/a/output".
    jobs.openPath = [this](const QString& path) {
        const QFileInfo target(path);
        if (target.fileName() == QLatin1String("output"))
            return m_opener->showFolder(path);
        return m_opener->openFile(target.path(), target.fileName());
    };
    // The setting is read at each call, so with memory switched off the next call gives empty
    // notes and leaves the profile unread.
    jobs.userNotes = [memory] {
        return Store::shared().settings().memoryEnabled ? memory->readProfile() : QString();
    };
    // Without an account the limit is one job.
    jobs.parallelJobs = [cloud] { return cloud->account() ? cloud->account()->parallelJobs : 1; };
    // The question card comes with the notch, after the jobs.
    jobs.showQuestion = [cards](const Job& job, const JobQuestion& question) {
        if (JobCardsComposition* made = cards())
            made->questionCard().show(job, question);
    };
    jobs.closeQuestion = [cards](const QUuid& job) {
        if (JobCardsComposition* made = cards())
            made->questionCard().close(job);
    };
    needs.connectors.fillJobHooks(jobs);
    needs.helpers.fillJobHooks(jobs);
    AgentRunner::Hooks runner;
    needs.connectors.fillRunnerHooks(runner);
    // Connectors that have no guidance give an empty string.
    runner.connectorGuidance = [](const QList<Connector>& connectors) {
        return ConnectorSkills::guidance(connectors).value_or(QString());
    };
    runner.signedIn = [cloud] { return cloud->hasAccount(); };
    runner.storedToken = [cloud] { return cloud->storedToken(); };
    runner.apiBase = [] { return Store::shared().settings().cloudURL; };
    runner.agentModel = [cloud] { return cloud->agentModels(); };
    runner.noteAgentFailure = [cloud](const QString& text) { cloud->noteAgentFailure(text); };
    // The finished job's result: Talk may take it into a spoken turn; the
    // notice shows it either way.
    jobs.talkAboutFinishedJob = [existing = needs.existingAssistant](const Job& job) {
        AssistantController* assistant = existing();
        return assistant && assistant->talkAboutFinishedJob(BackgroundJobs::snapshot(job));
    };
    jobs.showNotice = [cards](const Job& job, bool speak) {
        if (JobCardsComposition* made = cards())
            made->notice().show(job, speak);
    };
    // The pointer goes in as a parameter and not as a capture: parameters are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension. Nobody waits for the task, and its result is dropped.
    jobs.refreshAccount = [cloud] {
        [](QPointer<VimselCloud> live) -> QCoro::Task<> {
            if (live)
                (void)co_await live->refreshAccount();
        }(QPointer<VimselCloud>(cloud));
    };
    // The runner's hooks are moved away here, so they must be complete by now.
    m_runner = std::make_unique<AgentRunner>(needs.dataFolder, std::move(runner));
    m_jobs = std::make_unique<BackgroundJobs>(needs.dataFolder, *m_runner, jobs);
}

// Must stand where the held types are complete, since the header only forward-declares them.
JobsComposition::~JobsComposition() = default;

void JobsComposition::provide(AppServices& s)
{
    s.jobs.manager = m_jobs.get();
}

// The voice is built first because the notice and the question card both use it; declared first,
// it is also destroyed last. The hooks capture pointers to the jobs, the notch, the cues and the
// companion, which must outlive the cards.
JobCardsComposition::JobCardsComposition(const Needs& needs)
{
    platform::SpeechSynthesizer* synthesizer = &needs.noticeSynthesizer;
    SpokenNotices::Choice choice;
    // Voices and system locale are looked up again for each text; an empty identifier means that
    // no voice was chosen.
    choice.voiceFor = [synthesizer](const QString& text) {
        const auto voice = SystemVoiceChoice(synthesizer->voices(), QLocale::system().name()).voiceFor(text);
        return voice ? voice->identifier : QString();
    };
    choice.speechSpeed = [] { return Store::shared().settings().speechSpeed; };
    m_noticeVoice = std::make_unique<SpokenNotices>(*synthesizer, choice);

    BackgroundJobs* jobs = &needs.jobs;
    NotchSurface* notch = &needs.notch;
    SoundCues* cues = &needs.cues;
    Companion* companion = &needs.companion;
    ScreenStepRequest::Hooks steps;
    // None stands for an unknown job, as distinct from a known job with zero steps requested.
    steps.storedCount = [jobs](const QUuid& id) -> std::optional<int> {
        const std::optional<Job> job = jobs->job(id);
        return job ? std::optional<int>(job->screenStepsRequested) : std::nullopt;
    };
    steps.deliver = [jobs](const QUuid& id, const QString& outcome, const QString& ask) {
        return jobs->deliverScreenStepOutcome(id, outcome, ask);
    };
    // Reads m_screenSteps and m_screenStepCard at call time, since both are built only after this
    // hook. The job's title is isolated before it joins the fixed words. A quiet call still
    // presents the card but skips the sound and the rim.
    steps.showCard = [this, notch, cues](bool quiet) {
        const auto& item = m_screenSteps->current();
        notch->presenter().present(m_screenStepCard.get(),
                                   QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Jobs/qml/ScreenStepCard.qml")),
                                   NotchPresenter::Slot::Step,
                                   item ? OutsideText::isolated(item->jobTitle) + QStringLiteral(" needs a step")
                                        : QString(),
                                   {});
        if (quiet)
            return;
        cues->play(SoundCues::Cue::needsYou, 1.0);
        notch->rim().trace(2);
    };
    steps.hideCard = [this, notch] { notch->presenter().dismiss(m_screenStepCard.get()); };
    steps.openSettings = [show = needs.showSettings] { show(SettingsNavigation::Tab::assistant); };
    m_screenSteps = std::make_unique<ScreenStepRequest>(platform::Clock::system(), steps);
    m_screenStepCard = std::make_unique<ScreenStepCardLook>(*m_screenSteps);
    // Registered only once the request and its card both exist, so that a step asked for by a job
    // has a card to present.
    jobs->setScreenSteps(m_screenSteps.get());

    JobNotice::Hooks notice;
    notice.speakAnswers = [] { return Store::shared().settings().speakAnswers; };
    notice.quietOnCalls = [] { return Store::shared().settings().quietOnCalls; };
    notice.onCall = needs.onCall;
    notice.showBubble = [companion](const QString& question) { companion->showBubble(question, true); };
    notice.playNeedsYou = [cues](double volume) { cues->play(SoundCues::Cue::needsYou, volume); };
    // No assistant counts as an idle one.
    notice.assistantIdle = [existing = needs.existingAssistant] {
        const AssistantController* assistant = existing();
        return !assistant || assistant->isIdle();
    };
    notice.notch = &notch->presenter();
    notice.cues = cues;
    notice.traceRim = [notch](int times) { notch->rim().trace(times); };
    notice.parseOutcome = needs.parseOutcome;
    notice.deck = &needs.deck;
    notice.deckView = needs.deckView;
    notice.makeDeckView = needs.makeDeckView;
    m_notice = std::make_unique<JobNotice>(*m_noticeVoice, notice);

    JobQuestionCard::Services card;
    card.stack = &notch->stack();
    card.engine = &needs.engine;
    card.answer = [jobs](const QUuid& job, const QString& text) { return jobs->answer(job, text); };
    // The address of Talk's handler itself, not a copy of what it holds now, so the card sees
    // whatever is set there later.
    card.heardHook = &TalkAssistant::heardTextHandler();
    card.showBubble = [companion](const QString& text, bool readingTime) { companion->showBubble(text, readingTime); };
    card.cues = cues;
    card.traceRim = [notch](int times) { notch->rim().trace(times); };
    card.voice = m_noticeVoice.get();
    card.speakAnswers = [] { return Store::shared().settings().speakAnswers; };
    // Asks for Talk's current assistant directly, where the notice goes through existingAssistant;
    // here too, none counts as idle.
    card.assistantIdle = [] {
        const TalkAssistant* assistant = TalkAssistant::current();
        return !assistant || assistant->isIdle();
    };
    card.stayQuiet = [] { return shouldStayQuiet(); };
    card.talkKeyCaps = [] { return talkKeyCaps(Store::shared().settings()); };
    card.log = [](const QString& line) { diagnosticLog(line); };
    m_questionCard = std::make_unique<JobQuestionCard>(platform::Clock::system(), card);
}

JobCardsComposition::~JobCardsComposition() = default;

} // namespace vimsel
