/*
 * Builds the Talk assistant on demand and ties it to the areas around it. provide() only stores a
 * factory; when that is called, makeAssistant fills one large table of functions for hearing,
 * speaking, drawing, turns and guides, gives it to a new TalkAssistant, and then makes the turn,
 * writer, jobs, agents and drafter that those functions reach. Since the table comes first, its
 * hooks look such targets up when they run and cope with finding none. The caller owns the
 * assistant; this object keeps guarded pointers to it and its helpers, and owns the ears, prompt
 * extras, agents and drafter.
 */
#include "app/compose/TalkComposition.h"

#include "actions/documents/ActiveDocument.h"
#include "actions/guides/GuideControl.h"
#include "actions/guides/GuideStepLines.h"
#include "actions/guides/LessonPlayer.h"
#include "actions/reply/ReplyDispatcher.h"
#include "actions/sketch/SketchLines.h"
#include "app/compose/ActionsComposition.h"
#include "app/compose/CardsComposition.h"
#include "app/compose/CloudComposition.h"
#include "app/compose/GuidesComposition.h"
#include "app/compose/HelpersComposition.h"
#include "app/compose/SkillsComposition.h"
#include "app/compose/LibraryComposition.h"
#include "app/compose/JobsComposition.h"
#include "app/compose/LateTargets.h"
#include "app/compose/PanelsComposition.h"
#include "app/compose/ScreenComposition.h"
#include "app/compose/VoiceComposition.h"
#include "cards/AnswerCard.h"
#include "cards/ResultCardModel.h"
#include "cards/SuggestionStripCard.h"
#include "cloud/AccountTranscriber.h"
#include "cloud/VimselCloud.h"
#include "connectors/ConnectorSkills.h"
#include "jobs/BackgroundJobs.h"
#include "kit/OffMainThread.h"
#include "library/lessons/SavedLessons.h"
#include "panels/CaptionBar.h"
#include "panels/PanelSet.h"
#include "screen/Companion.h"
#include "screen/BoardCanvas.h"
#include "screen/MarkOverlay.h"
#include "screen/PenBoard.h"
#include "screen/ScreenReader.h"
#include "screen/TypedQuestionPanel.h"
#include "speech/AudioDevice.h"
#include "speech/ConversationListener.h"
#include "speech/DescribedError.h"
#include "speech/MicTrouble.h"
#include "speech/MicrophoneCapture.h"
#include "speech/OnDeviceSpeech.h"
#include "speech/RecognizerTranscriber.h"
#include "dictation/KeyCaps.h"
#include "dictation/MusicLibrary.h"
#include "store/Memory.h"
#include "store/Preferences.h"
#include "app/QuietPolicy.h"
#include "store/Store.h"
#include "talk/JobTalk.h"
#include "talk/JobsFromTalk.h"
#include "talk/PromptExtras.h"
#include "talk/TalkAssistant.h"
#include "talk/TalkLinePerformer.h"
#include "talk/TalkReply.h"
#include "talk/TalkTurn.h"
#include "panels/TypedReply.h"
#include "platform/FrontApps.h"
#include "voice/SoundCuePlayer.h"
#include "talk/WriteFromTalk.h"
#include "actions/agents/DesktopAgents.h"
#include "actions/agents/ReplyDrafter.h"
#include "voice/VoicePace.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QLocale>
#include <QTimer>

#include <algorithm>

namespace vimsel {

// What Talk reads of a background job (newest first in the block).
JobTalk::Job TalkComposition::talkJob(const JobSnapshot& snapshot, const QString& folder)
{
    JobTalk::Job job;
    job.title = snapshot.title;
    // Converts by number, so the two status enums must keep the same order. The compiler checks
    // nothing here: a value inserted into one of them alone would shift every status after it.
    job.status = JobTalk::Status(int(snapshot.status));
    job.finished = snapshot.finishedAt;
    job.summary = snapshot.summary;
    job.outputs = snapshot.outputs;
    job.folder = folder;
    return job;
}


// Copying the needs copies mostly references, so the areas behind them have to outlive this object
// and the hooks it hands out.
TalkComposition::TalkComposition(const Needs& needs)
    : m_needs(needs)
{
}

TalkComposition::~TalkComposition() = default;

// Null before makeAssistant has run and again once the owner has destroyed the assistant, so
// callers should test it each time and not keep the plain pointer.
TalkAssistant* TalkComposition::assistant() const
{
    return m_talkAssistant;
}

TalkTurn* TalkComposition::turn() const
{
    return m_talkTurn;
}

ReplyDispatcher* TalkComposition::replyDispatcher() const
{
    return m_replyDispatcher;
}

JobsFromTalk* TalkComposition::jobsFromTalk() const
{
    return m_jobsFromTalk;
}

WriteFromTalk* TalkComposition::writer() const
{
    return m_writer;
}

// Unlike the assistant, the agents are owned here, so they stay after the assistant has gone,
// until this object ends or makeAssistant replaces them.
DesktopAgents* TalkComposition::agents() const
{
    return m_agents.get();
}

ReplyDrafter* TalkComposition::drafter() const
{
    return m_drafter.get();
}

// Nothing is built yet: the factory runs makeAssistant only when it is called. It captures this,
// so the composition must live as long as the slot can be used.
void TalkComposition::provide(AppServices& s)
{
    s.talk.makeAssistant = [this](Store& store) { return makeAssistant(store); };
    // A talk action without a shortcut gives an empty list, not a missing value.
    s.talk.talkKeyCaps = [](const Settings& settings) {
        return shortcutKeyCaps(ShortcutAction::talk, settings).value_or(QStringList());
    };
}

// Works in a fixed order: ears, service table, prompt extras, assistant, turn, then whatever takes
// the assistant and the turn. Ownership of the assistant passes to the caller.
std::unique_ptr<AssistantController> TalkComposition::makeAssistant(Store& store)
{
    // The assistant and its listeners get plain pointers to these three objects, so they are kept
    // as members and must outlive every use the assistant makes of them.
    m_talkEars = std::make_unique<RecognizerTranscriber>(m_needs.speech);
    m_talkRecorder = std::make_unique<MicrophoneCapture>();
    m_talkCloudEars = std::make_unique<AccountTranscriber>(m_needs.cloud.cloud());

    TalkAssistant::Services services;
    QPointer<Store> weakStore(&store);
    // The store is held by a guarded pointer; once it is gone, default settings are returned.
    services.settings = [weakStore] { return weakStore ? weakStore->settings() : Settings(); };
    services.preferences = &Preferences::shared();
    services.stopNotchTour = m_needs.stopNotchTour;

    TalkAssistant::Ears& ears = services.ears;
    ears.recognizer = m_talkEars.get();
    ears.recorder = m_talkRecorder.get();
    // Engine and language are read anew for each call, so a changed setting counts from the next
    // take; without a store they keep their defaults. The captures live in the stored function and
    // not in the running coroutine, so that function must stay alive until a started call has
    // ended.
    ears.cloudLanguage = [this, weakStore](QString locale) -> QCoro::Task<std::optional<QString>> {
        TranscriptionLanguageSettings language;
        language.canUseAI = m_needs.cloud.cloud().canUseAI();
        if (weakStore) {
            language.engine = weakStore->settings().transcriptionEngine;
            language.whisperLanguage = weakStore->settings().whisperLanguage;
        }
        co_return co_await transcriptionLanguageCode(m_needs.speech, language, std::move(locale));
    };
    ears.onDeviceAuthorized = [this](QString locale) -> QCoro::Task<bool> {
        co_return co_await onDeviceModelInstalled(m_needs.speech, std::move(locale));
    };
    // The cloud reports failure as a value, while this hook reports it by throwing: an error
    // becomes a DescribedError with the cloud's description, and only success returns text.
    ears.cloudTranscribe = [this](QByteArray wav, QString language, QString prompt) -> QCoro::Task<QString> {
        auto heard = co_await m_needs.cloud.cloud().transcribe(std::move(wav), std::move(language), std::move(prompt));
        if (!heard)
            throw DescribedError(heard.error().description());
        co_return heard.value();
    };
    ears.inputDeviceUIDs = [] {
        QStringList uids;
        for (const InputDeviceEntry& device : listInputDevices())
            uids << device.uid;
        return uids;
    };
    // Each call makes a new listener the caller owns, but all of them share the speech service and
    // the one cloud transcriber kept in m_talkCloudEars.
    ears.makeListener = [this] {
        ConversationListener::Services listening;
        listening.speech = &m_needs.speech;
        listening.cloud = m_talkCloudEars.get();
        return std::make_unique<ConversationListener>(listening);
    };
    ears.outputIsHeadphones = [] { return outputIsHeadphones(); };
    MicTrouble* micTrouble = &m_needs.micTrouble;
    ears.noteSilentTake = [micTrouble] { micTrouble->noteSilentTake(); };
    ears.clearSilentTakes = [micTrouble] { micTrouble->clearSilences(); };

    TalkAssistant::Output& output = services.output;
    output.systemVoice = &m_needs.systemVoice;
    output.naturalVoice = &m_needs.voice.naturalSpeaker();
    output.outputIsSilent = [] { return outputIsSilent(); };
    output.shouldStayQuiet = [] { return shouldStayQuiet(); };
    SoundCues* cues = &m_needs.voice.cues();
    output.playCue = [cues](SoundCues::Cue cue) { cues->play(cue, 1.0); };
    // Captions go to the caption bar when it is at the bottom, else to the
    // cursor's bubble, else to the assistant's message.
    CaptionBar& captionBar = m_needs.panels.panels().captionBar();
    output.captionBar.show = [&captionBar](QString text) { captionBar.show(text); };
    output.captionBar.reveal = [&captionBar](int count) { captionBar.reveal(count); };
    output.captionBar.finish = [&captionBar](double seconds) { captionBar.finish(seconds); };
    output.captionBar.showWhole = [&captionBar](QString text) { captionBar.showWhole(text); };
    output.cursor = &m_needs.screen.companion();
    // Only the text goes on; the optional number is dropped because notify has no place for it.
    output.showBubble = [this](const QString& text, std::optional<double>) { m_needs.notify(text); };
    output.systemLanguage = [] { return QLocale::system().name(); };
    output.pace.lineQueued = [] { return VoicePace::shared().lineQueued(); };
    output.pace.lineStarted = [](int generation) { VoicePace::shared().lineStarted(generation); };
    output.pace.lineFinished = [](int generation, bool started) {
        VoicePace::shared().lineFinished(generation, started);
    };

    // The pen while talking: out at key-down, away with its marks kept.
    PenBoard* board = &m_needs.screen.board();
    TalkAssistant::Drawing& drawing = services.drawing;
    drawing.isDrawing = [board] { return board->isDrawing(); };
    drawing.hasMarks = [board] { return board->hasMarks(); };
    drawing.penOut = [board] { board->penOut(true); };
    drawing.penAwayKeep = [board] { board->penAway(0, true); };
    drawing.clear = [board] { board->clear(); };
    // The board may have no canvas yet, which counts as zero strokes.
    drawing.meaningfulStrokes = [board] {
        return board->canvas() ? int(board->canvas()->meaningfulStrokes().size()) : 0;
    };

    TalkAssistant::Turns& turns = services.turns;
    // The assistant, its turn, writer, jobs, agents and reply dispatcher are
    // made below, after the hooks that reach them.
    LateTargets& late = m_needs.late;
    // The members passed here are filled only further down or later, so what is kept is a function
    // and not a pointer. Each hook calls it when it runs and tests the result; storing the
    // pointer's present value would leave the hook with nothing.
    const auto talking = late.reach(QStringLiteral("talk.assistant"), m_talkAssistant);
    const auto turn = late.reach(QStringLiteral("talk.turn"), m_talkTurn);
    const auto writer = late.reach(QStringLiteral("talk.writer"), m_writer);
    const auto jobs = late.reach(QStringLiteral("talk.jobsFromTalk"), m_jobsFromTalk);
    const auto agents = late.reach(QStringLiteral("talk.agents"), m_agents);
    const auto dispatcher = late.reach(QStringLiteral("talk.replyDispatcher"), m_replyDispatcher);
    turns.canUseAgent = [this] { return m_needs.cloud.cloud().canUseAgent(); };
    turns.morningPaperBrief = m_needs.morningPaperBrief;
    turns.browserLastPoll = [this] { return m_needs.browserBridge.lastPollAt(); };
    // Starts only when both the agents and the assistant exist. The run number is read from the
    // assistant at the start, and it is by such a number that the host hooks in makeAgents ask
    // whether a run is live, cancel it or finish it.
    turns.runDesktopAgent = [agents, talking](const QString& task) {
        DesktopAgents* running = agents();
        TalkAssistant* assistant = talking();
        if (running && assistant)
            running->runDesktop(task, assistant->agentRun());
    };
    turns.runBrowserAgent = [agents, talking](const QString& task) {
        DesktopAgents* running = agents();
        TalkAssistant* assistant = talking();
        if (running && assistant)
            running->runBrowser(task, assistant->agentRun());
    };
    turns.stopAgent = [agents] {
        if (DesktopAgents* running = agents())
            running->stopWatch();
    };
    turns.recordAgentExchange = [this](const QString& question, const QString& answer) {
        m_needs.cloud.memory().record(question, answer, std::nullopt, std::nullopt, std::nullopt);
    };
    turns.addProfileNote = [this](const QString& note) { m_needs.cloud.memory().addProfileNote(note); };
    turns.resetThread = [this] { m_needs.cloud.memory().thread().reset(); };
    // Joins the keys of the talk shortcut with spaces, so the caps Ctrl and Space read "Ctrl
    // Space". No store or no shortcut gives an empty string.
    turns.holdHintTrigger = [weakStore] {
        if (!weakStore)
            return QString();
        const auto caps = shortcutKeyCaps(ShortcutAction::talk, weakStore->settings());
        return caps ? caps->join(QLatin1Char(' ')) : QString();
    };
    // A question is dropped without a word when either the assistant or its turn is missing, as
    // the hold is read from one and the other performs it.
    turns.performTurn = [talking, turn](const QString& question) {
        TalkAssistant* assistant = talking();
        TalkTurn* current = turn();
        if (!assistant || !current)
            return;
        // Typed words come from no hold.
        const std::optional<int> hold
            = assistant->typedNext() ? std::nullopt : std::optional<int>(assistant->listenGeneration());
        // A spoken question carries the listen generation as its hold, for example 7, and a typed
        // one carries none. This hook leaves the two arguments between them unset.
        current->perform(question, std::nullopt, std::nullopt, hold);
    };
    // The app in front at key-down is the turn's target too; Vimsel's own
    // windows (the typed-question card) leave the last target standing.
    turns.frontAppID = [this, turn] {
        // More than a getter: with another app in front it also stores that app as the turn's
        // target, which prefetchContext reads afterwards. With one of our own windows in front,
        // found by process id, or no app at all, it returns the standing target's id and stores
        // nothing; with no target either, the result is empty.
        TalkTurn* current = turn();
        const std::optional<platform::FrontApps::App> front = m_needs.frontApps.frontmost();
        if (!front || front->pid == QCoreApplication::applicationPid())
            return current && current->targetApp() ? current->targetApp()->appID : QString();
        if (current)
            current->setTargetApp(*front);
        return front->appID;
    };
    turns.writeFromTalk = [writer](const QString& words) {
        if (WriteFromTalk* writing = writer())
            writing->write(words);
    };
    // Uses the target app the turn holds at this moment, so frontAppID has to run first for a
    // prefetch to be about the app now in front.
    turns.prefetchContext = [turn](int generation, bool early) {
        if (TalkTurn* current = turn())
            current->prefetch(generation, current->targetApp(), std::nullopt, early);
    };
    turns.prewarmOffline = [this] { m_needs.actions.talkReply().prewarmOffline(); };
    turns.dropPrefetch = [turn] {
        if (TalkTurn* current = turn())
            current->dropPrefetch();
    };
    turns.hideSuggestionStrip = [this] {
        m_needs.cards.suggestionStrip().hide();
    };
    turns.replyStreaming = [turn] {
        TalkTurn* current = turn();
        return current && current->isStreaming();
    };
    // Closing an answer takes its marks, cards and the boards still waiting.
    turns.clearScreenMarks = [this] { m_needs.screen.overlay().clear(); };
    // Waiting boards are cancelled before the cards close. The dispatcher may be missing, and the
    // cards close all the same.
    turns.dismissCards = [this, dispatcher] {
        if (ReplyDispatcher* lines = dispatcher())
            lines->cancelWaitingBoards();
        m_needs.cards.answerCard().close();
        m_needs.cards.resultCard().close();
    };
    turns.setAttachments = [turn](QList<QUrl> files) {
        if (TalkTurn* current = turn())
            current->filesDropped(files);
    };
    turns.showTypedQuestion = [this] { m_needs.screen.typedQuestion().show(); };
    turns.offerInterruptedQuestion = [turn] {
        if (TalkTurn* current = turn())
            current->offerInterruptedQuestion();
    };
    // Gathers the turn's present screen, elements and last material into one value; without a turn
    // there is no material.
    turns.screenMaterial = [turn]() -> std::optional<PromptExtras::ScreenMaterial> {
        TalkTurn* current = turn();
        if (!current)
            return std::nullopt;
        return PromptExtras::screenMaterial(current->screen(), current->elements(), std::nullopt,
                                            current->lastMaterial());
    };
    // Without the jobs object the caller is told that jobs are not ready, and nothing starts.
    turns.startBackgroundJob = [jobs](QString title, QString brief, std::optional<Helper> helper, QByteArray picture,
                                      std::optional<QString> text) {
        JobsFromTalk* starting = jobs();
        if (!starting)
            return JobStartOutcome::notReady();
        // Stays unset unless there is a picture or a text. A text that is present but empty still
        // makes a screen, with an empty string, while an empty picture and no text make none.
        std::optional<JobsFromTalk::Screen> screen;
        if (!picture.isEmpty() || text)
            screen = JobsFromTalk::Screen{picture, text.value_or(QString())};
        return starting->startBackgroundJob(title, brief, helper, screen);
    };
    // The job's folder is not taken from the snapshot but asked of the jobs area by id, then
    // joined with it in talkJob. False means that the talk did not start, also when there is no
    // jobs object.
    turns.talkAboutFinishedJob = [this, jobs](const JobSnapshot& job) {
        JobsFromTalk* talkingOver = jobs();
        return talkingOver && talkingOver->talkAboutFinishedJob(talkJob(job, m_needs.jobs.jobs().folder(job.id)));
    };

    // These are functions and not values, so memory, sticky cards, lessons and helpers are read
    // afresh when a prompt is put together.
    PromptExtras::Sources extras;
    extras.memorySection = [this] { return m_needs.cloud.memory().promptSection(); };
    extras.memorySections = [this] { return m_needs.cloud.memory().promptSections(); };
    extras.stickyCards = [this] { return m_needs.panels.panels().stickyCards().contextText(); };
    extras.connectors = [weakStore] { return weakStore ? weakStore->settings().connectors : QList<Connector>(); };
    SavedLessons* lessons = &m_needs.library.lessons();
    extras.lessonNames = [lessons] { return lessons->names(); };
    HelperStore* helpers = &m_needs.helpers.store();
    extras.helperRoster = [helpers] { return helpers->roster(); };
    SkillsComposition* skills = &m_needs.skills;
    // Translates the prompt's use into the skill's own enum. Everything besides talk and agent is
    // treated as dictation, so a newly added use would get dictation guidance until it has its own
    // branch.
    extras.skillGuidance = [skills](PromptExtras::Use use, std::optional<QString> appID) {
        return skills->guidance(use == PromptExtras::Use::talk    ? Skill::Use::talk
                                : use == PromptExtras::Use::agent ? Skill::Use::agent
                                                                  : Skill::Use::dictation,
                                appID);
    };
    extras.connectorGuidance = [](QList<Connector> enabled) {
        return ConnectorSkills::guidance(enabled).value_or(QString());
    };
    // Has to exist before makeAgents and makeDrafter run, as both copy the plain pointer. It is
    // also declared before those two members, so it is destroyed after them.
    m_promptExtras = std::make_unique<PromptExtras>(extras);

    TalkAssistant::Guide& guide = services.guide;
    // The guide is asked for again in this and the following hooks, because one may start or end
    // between calls and a kept pointer could go stale.
    guide.exists = [this] { return m_needs.guides.guideControl().guide() != nullptr; };
    guide.finished = [this] {
        const GuideSession* running = m_needs.guides.guideControl().guide();
        return running && running->finished;
    };
    guide.hasCurrentStep = [this] {
        const GuideSession* running = m_needs.guides.guideControl().guide();
        return running && running->current.has_value();
    };
    // With no guide running the event is dropped. Back, stuck and skipped keep their meaning, and
    // any other event counts as continued.
    guide.handle = [this](TalkAssistant::Guide::Event event) {
        using Event = TalkAssistant::Guide::Event;
        GuideSession* running = m_needs.guides.guideControl().guide();
        if (!running)
            return;
        const GuideEvent::Kind kind = event == Event::back ? GuideEvent::Kind::back
            : event == Event::stuck                       ? GuideEvent::Kind::stuck
            : event == Event::skipped                     ? GuideEvent::Kind::skipped
                                                          : GuideEvent::Kind::continued;
        running->handle(GuideEvent{kind, {}});
    };
    guide.saveLesson = [this](std::optional<QString> name) { m_needs.guides.lessonPlayer().saveLesson(name); };
    guide.stop = [this] { m_needs.guides.guideControl().stopGuide(); };
    guide.doIt = [this] { m_needs.guides.guideControl().guideDoIt(); };
    guide.pause = [this] {
        if (GuideSession* running = m_needs.guides.guideControl().guide())
            running->pause();
    };
    // Hands the last guide event to the guide control once more; before a first event there is
    // nothing to repeat.
    guide.retry = [this] {
        GuideControl& guides = m_needs.guides.guideControl();
        if (guides.lastGuideEvent())
            guides.handleGuideEvent(*guides.lastGuideEvent());
    };
    // Gives an empty string, not a missing value, when no guide runs.
    guide.card = [this](bool busy) {
        GuideSession* running = m_needs.guides.guideControl().guide();
        return running ? running->card(busy, std::nullopt).text : QString();
    };
    // The timer is tied to the application object and not to the assistant, so the work passed in
    // must itself cope with an assistant that has gone. Seconds are cut to whole milliseconds: 1.5
    // becomes 1500.
    services.clock.after = [](double seconds, std::function<void()> work) {
        QTimer::singleShot(std::chrono::milliseconds(qint64(seconds * 1000)), QCoreApplication::instance(),
                           std::move(work));
    };
    // The table is moved into the assistant here, so every slot has to be filled above this line.
    auto assistant = std::make_unique<TalkAssistant>(std::move(services));
    // Set before the helpers are made, so that a hook they trigger while being built can already
    // find the assistant.
    m_talkAssistant = assistant.get();
    // The turn comes first, since the writer and the jobs take it as an argument and makeAgents
    // copies it from the member; made later, they would hold a null turn for good.
    m_talkTurn = makeTurn(*assistant);
    m_writer = makeWriter(*assistant, m_talkTurn);
    m_jobsFromTalk = makeJobsFromTalk(*assistant, m_talkTurn);
    makeAgents(*assistant);
    makeDrafter(*assistant);
    // The app in front as the typed question opens is its turn's target, as
    // the one in front at a hold's key-down is; the card itself is ours.
    const QPointer<TalkTurn> typedTurn(m_talkTurn);
    // The assistant is the connection's context, so the link ends with it, although the panel
    // belongs to the screen area. The turn has its own guarded pointer and is tested apart.
    QObject::connect(&m_needs.screen.typedQuestion(), &TypedQuestionPanel::typePromptShown, assistant.get(),
                     [this, typedTurn] {
                         const std::optional<platform::FrontApps::App> front = m_needs.frontApps.frontmost();
                         if (typedTurn && front && front->pid != QCoreApplication::applicationPid())
                             typedTurn->setTargetApp(*front);
                     });
    return assistant;
}

} // namespace vimsel
