/*
 * Builds the three objects that carry a Talk question: the turn that gathers material and asks,
 * the writer for drafts, and the link between talk and background jobs. makeTurn also makes the
 * ReplyDispatcher, and a reply travels in pieces from the turn to a shared TalkLinePerformer,
 * which hands lines to that dispatcher. The three objects need one another but can't all be built
 * first, so they meet through weak pointers and through getters from LateTargets that are asked at
 * the time of use. Each is a child of the assistant and is deleted with it. File and window reads
 * run off the main thread, and their results come back to the turn as tasks.
 */
#include "app/compose/TalkComposition.h"

#include "actions/agents/DesktopAgents.h"
#include "actions/agents/ReplyDrafter.h"
#include "actions/documents/ActiveDocument.h"
#include "actions/guides/GuideControl.h"
#include "actions/guides/GuideStepLines.h"
#include "actions/guides/LessonPlayer.h"
#include "actions/reply/ApplicationFinder.h"
#include "actions/reply/MusicLine.h"
#include "actions/reply/ReplyDispatcher.h"
#include "actions/sketch/SketchLines.h"
#include "app/compose/ActionsComposition.h"
#include "app/compose/BoardsComposition.h"
#include "app/compose/CardsComposition.h"
#include "app/compose/CloudComposition.h"
#include "app/compose/GuidesComposition.h"
#include "app/compose/HelpersComposition.h"
#include "app/compose/JobsComposition.h"
#include "app/compose/LateTargets.h"
#include "app/compose/NotchComposition.h"
#include "app/compose/PanelsComposition.h"
#include "app/compose/ScreenComposition.h"
#include "app/compose/SketchesComposition.h"
#include "app/compose/VoiceComposition.h"
#include "boards/BoardPanels.h"
#include "boards/ModelSubject.h"
#include "boards/ReferencePhotos.h"
#include "cards/AnswerCard.h"
#include "cards/ResultCardModel.h"
#include "cards/SuggestionStripCard.h"
#include "cloud/AccountTranscriber.h"
#include "cloud/VimselCloud.h"
#include "dictation/MusicPlayback.h"
#include "jobs/BackgroundJobs.h"
#include "jobs/JobNotice.h"
#include "kit/BootClockTimer.h"
#include "kit/DesktopEntry.h"
#include "kit/OffMainThread.h"
#include "library/guide/GuidePrompt.h"
#include "notch/LaunchChips.h"
#include "notch/NotchSurface.h"
#include "panels/CaptionBar.h"
#include "panels/DraftCard.h"
#include "panels/PanelSet.h"
#include "panels/TypedReply.h"
#include "platform/AccessibilityTree.h"
#include "platform/AppLauncher.h"
#include "platform/DisplayList.h"
#include "platform/FrontApps.h"
#include "screen/Companion.h"
#include "screen/Grounding.h"
#include "screen/MarkOverlay.h"
#include "screen/PenBoard.h"
#include "screen/ScreenReader.h"
#include "screen/TypedQuestionPanel.h"
#include "screen/api/FocusChecks.h"
#include "sketches/stage/SketchStage.h"
#include "speech/AudioDevice.h"
#include "speech/ConversationListener.h"
#include "speech/DescribedError.h"
#include "speech/MicrophoneCapture.h"
#include "speech/OnDeviceSpeech.h"
#include "speech/RecognizerTranscriber.h"
#include "store/DiagnosticLog.h"
#include "dictation/KeyCaps.h"
#include "store/Memory.h"
#include "store/Preferences.h"
#include "app/QuietPolicy.h"
#include "store/Store.h"
#include "talk/JobTalk.h"
#include "talk/JobsFromTalk.h"
#include "talk/PromptExtras.h"
#include "talk/ScreenTargets.h"
#include "talk/TalkAssistant.h"
#include "talk/TalkLinePerformer.h"
#include "talk/TalkReply.h"
#include "talk/TalkTurn.h"
#include "talk/WriteFromTalk.h"
#include "voice/VoicePace.h"

#include <QCoroTimer>
#include <QLocale>
#include <QTimer>
#include <algorithm>

namespace vimsel {

namespace {

// Called on the reading threads below, so it must work from its argument alone and touch no shared
// state. The truncated flag travels with the text, so a document that was cut stays marked as cut.
TalkPrompt::Document promptDocument(const ActiveDocument::Document& document)
{
    return {document.name, document.text, document.truncated};
}

} // namespace

// Makes the dispatcher on the way and notes it in m_replyDispatcher. That dispatcher reaches the
// turn through m_talkTurn, which can't hold the new turn until this function has returned it. The
// services are filled completely before the TalkTurn is made from them at the end.
TalkTurn* TalkComposition::makeTurn(TalkAssistant& assistant)
{
    using State = AssistantController::State;
    QPointer<TalkAssistant> live(&assistant);
    TalkTurn::Services services;
    TalkTurn::Host& host = services.host;
    // Once the assistant is gone this gives 0 while talkRun gives -1. The two differ, so a run
    // number handed out then doesn't pass for the current run.
    host.openTurn = [live] { return live ? live->openTurn() : 0; };
    host.talkRun = [live] { return live ? live->talkRun() : -1; };
    // Reads the mark and clears it in one go, so it counts for one turn: if the next question was
    // typed, the first call returns true and a second returns false until the mark is set again.
    host.takeTypedNext = [live] {
        const bool typed = live && live->typedNext();
        if (live)
            live->setTypedNext(false);
        return typed;
    };
    host.setAnsweringTyped = [live](bool typed) {
        if (live)
            live->setAnsweringTyped(typed);
    };
    host.answeringTyped = [live] { return live && live->answeringTyped(); };
    host.setEventTurn = [live](std::optional<int> run) {
        if (live)
            live->setEventTurn(run);
    };
    host.state = [live] { return live ? live->state() : State::idle(); };
    host.setState = [live](State state) {
        if (live)
            live->setState(state);
    };
    host.showMessage = [live](QString text) {
        if (live)
            live->showMessage(text, SoundCues::Cue::error);
    };
    host.lastAnswer = [live] { return live ? live->lastAnswer() : std::nullopt; };
    host.dropHeldSpeech = [live] {
        if (live)
            live->speech().dropHeld();
    };
    // The release has to come first, because only then does isSpeaking tell whether anything held
    // has begun to play. If nothing is playing, the assistant is told here that speech is idle, as
    // there is no playback whose end could lead to that.
    host.releaseHeldSpeech = [live] {
        if (!live)
            return;
        live->speech().releaseHeld();
        if (!live->speech().isSpeaking())
            live->speechWentIdle();
    };
    // A 3-D turn holds its speech for the sketch only while sketches can be built.
    SketchLines* sketches = &m_needs.guides.sketchLines();
    host.holdSpeech = [live, sketches] {
        if (live && sketches->canBuild())
            live->speech().hold();
    };
    host.holdingSpeech = [live] { return live && live->speech().isHolding(); };
    host.sleep = [](double seconds) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(qint64(seconds * 1000)));
    };
    host.now = [] { return QDateTime::currentDateTime(); };
    // The live guide the turn continues.
    GuideControl* guideControl = &m_needs.guides.guideControl();
    TalkTurn::Guide& guide = services.guide;
    // The address of the guide serves as its identity. As a number it can be compared with an
    // earlier one, but it doesn't invite the turn to use the guide directly. No guide gives
    // nullopt.
    guide.live = [guideControl]() -> std::optional<quintptr> {
        return guideControl->guide() ? std::optional(quintptr(guideControl->guide())) : std::nullopt;
    };
    guide.generation = [guideControl] { return guideControl->guideGeneration(); };
    // False covers two cases, a guide that isn't finished and no guide at all; live tells them
    // apart.
    guide.finished = [guideControl] { return guideControl->guide() && guideControl->guide()->finished; };
    guide.hasCurrentStep = [guideControl] {
        return guideControl->guide() && guideControl->guide()->current.has_value();
    };
    guide.refreshWalkthrough = [guideControl] { guideControl->refreshWalkthrough(false); };
    guide.reportProblem = [guideControl](QString problem) { guideControl->reportGuideProblem(problem); };
    // A guide turn that gave no step hands its pointed or last line over as
    // one, not spoken again.
    GuideStepLines* stepLines = &m_needs.guides.guideLines();
    guide.presentStep = [stepLines](const TalkRun& run, TalkLine::Step step) {
        return stepLines->handleStepLine(guideTurn(run), std::move(step), false);
    };
    services.preferences = &Preferences::shared();
    services.canUseAI = [this] { return m_needs.cloud.cloud().canUseAI(); };
    services.gathering = &m_needs.screen.gathering();
    services.windows = &m_needs.windows;
    services.displays = &m_needs.displays;
    services.frontApps = &m_needs.frontApps;
    services.dates = &m_needs.dates;
    services.own = [this] { return m_needs.screen.ownTargets(); };
    // No on-device model here: the answer comes from the account or nowhere.
    services.routeLabel = [this] {
        return m_needs.cloud.cloud().canUseAI() ? QStringLiteral("Vimsel AI") : QStringLiteral("Not signed in to Vimsel");
    };
    TalkTurn::Material& material = services.material;
    material.promptList = &ScreenElement::promptList;
    BoardPanels* boards = &m_needs.boards.boards();
    material.boards = [boards] { return boards->contextText(); };
    SketchStage* stage = &m_needs.sketches.stage();
    material.sketches = [stage] { return stage->contextText(); };
    // A 3-D request's subject, and a real photo of it within the turn's wait.
    material.modelSubject = [](QString question) { return modelSubject(question); };
    ReferencePhotos* photos = &m_needs.boards.referencePhotos();
    material.findReferencePhoto = [photos](QString subject) {
        return photos->referencePhoto(std::move(subject), TalkTurn::photoWait);
    };
    GuideControl* guides = &m_needs.guides.guideControl();
    material.guideLine = [guides] { return guides->guide() ? GuidePrompt::liveLine(*guides->guide()) : QString(); };
    // The pointer is taken once, so m_promptExtras has to be filled before makeTurn is called, and
    // must not be replaced while the turn can still use these hooks.
    PromptExtras* extras = m_promptExtras.get();
    material.profileBlock = [extras](std::optional<QString> app) { return extras->profileBlock(app); };
    material.connectors = [extras] { return extras->enabledConnectors(); };
    // Keeps the role and text of each message, in the order in which the memory returns them.
    material.history = [this](int last) {
        QList<std::pair<QString, QString>> history;
        for (const ChatMessage& message : m_needs.cloud.memory().chatHistory(last))
            history.append({message.role, message.text});
        return history;
    };
    // Files are read on threads of their own, each read bounded like the
    // turn's wait for it: at the deadline the read is asked to stop and
    // left behind, so a file that never ends stalls neither the turn nor a
    // pool thread. Window text is read on a pool thread.
    ActiveDocument* documents = &m_needs.actions.activeDocument();
    // The list is returned only after the last file, so it arrives whole or not at all: when
    // droppedWait runs out, the turn goes on with the empty list given here, even if some files
    // had been read by then. The files are captured by value because the read can outlast the call
    // that began it.
    material.readDroppedFiles = [documents](QList<QUrl> files) {
        return offMainThreadWithin<QList<TalkPrompt::Document>>(
            TalkTurn::droppedWait, {}, [documents, files](std::stop_token stop) {
                QList<TalkPrompt::Document> read;
                // The stop request is checked before each file and also handed into the read
                // itself, so both a long list and one long file can be cut short. A file that
                // can't be read is left out and the others are still taken.
                for (const QUrl& file : files)
                    if (!stop.stop_requested())
                        if (const auto document = documents->readText(file.toLocalFile(), 30'000, stop))
                            read << promptDocument(*document);
                return read;
            });
    };
    // Finding the path and reading the file share one wait, documentWait. No path, an unreadable
    // file and a missed deadline all come back as nullopt, so the turn can't tell them apart.
    material.readFrontDocument = [documents](qint64 pid) {
        return offMainThreadWithin<std::optional<TalkPrompt::Document>>(
            TalkTurn::documentWait, std::nullopt,
            [documents, pid](std::stop_token stop) -> std::optional<TalkPrompt::Document> {
                const std::optional<QString> path = documents->frontDocumentPath(pid);
                const auto document = path ? documents->readText(*path, 40'000, stop) : std::nullopt;
                return document ? std::optional(promptDocument(*document)) : std::nullopt;
            });
    };
    // The stop token goes down into selectedFiles, where the reading is done; the loop here only
    // converts what has already been read.
    material.readSelectedFiles = [documents](QString question, QStringList labels, bool fileManager) {
        return offMainThreadWithin<QList<TalkPrompt::Document>>(
            TalkTurn::filesWait, {}, [documents, question, labels, fileManager](std::stop_token stop) {
                QList<TalkPrompt::Document> read;
                for (const ActiveDocument::Document& document :
                     documents->selectedFiles(question, labels, fileManager, 30'000, stop))
                    read << promptDocument(document);
                return read;
            });
    };
    material.recentJobs = [this](QString question) {
        QList<JobSnapshot> snapshots = m_needs.jobs.jobs().jobSnapshots();
        // Newest first, on a local copy of the list. The sort is stable, so jobs with the same
        // start time keep the order the job list gave them: starts of 9:00, 10:00 and 10:00 come
        // out as the two from 10:00 in their old order, then the one from 9:00.
        std::stable_sort(snapshots.begin(), snapshots.end(),
                         [](const JobSnapshot& a, const JobSnapshot& b) { return a.started > b.started; });
        QList<JobTalk::Job> jobs;
        for (const JobSnapshot& snapshot : std::as_const(snapshots))
            jobs << talkJob(snapshot, m_needs.jobs.jobs().folder(snapshot.id));
        // The turn expects plain text, so a missing block becomes an empty string.
        return JobTalk::recentJobsBlock(question, jobs, m_needs.helpers.store().names()).value_or(QString());
    };
    ScreenReader* screen = &m_needs.screen.reader();
    // Keeps the complete flag beside the text, while the dispatcher's readPage makes the same read
    // and keeps the text alone.
    material.readWindowText = [screen](qint64 pid) {
        return offMainThread<TalkPrompt::Page>([screen, pid] {
            const ScreenReading::WindowText text = screen->windowText(pid, 12'000, true, 0.8);
            return TalkPrompt::Page{text.text, text.complete};
        });
    };
    // No cursor bubble yet: the offer of an interrupted question goes to the notice.
    services.showBubble = [this](QString text) { m_needs.notify(text); };
    // Each pair becomes a button: the label is what it shows, and the question is the value it
    // carries. This offer has no sources, so that list is empty.
    services.offer = [this](QStringList suggestions, QList<std::pair<QString, QString>> asks) {
        QList<SuggestionStrip::Action> actions;
        for (const auto& [label, question] : asks) {
            SuggestionStrip::Action action;
            action.label = label;
            action.kind = SuggestionStrip::Action::Kind::ask;
            action.value = question;
            actions.append(action);
        }
        m_needs.cards.suggestionStrip().show(suggestions, actions, {});
    };
    services.reply.send = [this](TalkTurn::Request request, bool deeper, bool fast, std::function<void()> onSearch,
                                 std::function<void(QString)> onText) {
        return TalkTurn::ask(m_needs.actions.talkReply(), std::move(request), deeper, fast, std::move(onSearch), std::move(onText));
    };
    // Every reply line goes through the dispatcher as the model wrote it.
    LateTargets& late = m_needs.late;
    QPointer<ReplyDispatcher> dispatcher = makeReplyDispatcher(assistant, late.reach(QStringLiteral("talk.turn"), m_talkTurn));
    m_replyDispatcher = dispatcher;
    // receive and finish below share this one performer, so the end of a reply is handled by the
    // object that took in its pieces. It lives as long as one of those hooks holds it. The
    // dispatcher is held weakly, and lines that come after it has gone are dropped.
    auto performer = std::make_shared<TalkLinePerformer>([dispatcher](TalkRun& run, const QString& line) {
        if (dispatcher)
            dispatcher->perform(line, run);
    });
    // A new question starts on a clean screen: no marks or cards of the last answer.
    services.reply.clearPreviousAnswer = [this] {
        // Only the marks and the two cards go. Open boards are left alone here, and the pen
        // drawing has a hook of its own, clearDrawing, so the turn can decide separately when that
        // goes.
        m_needs.screen.overlay().clear();
        m_needs.cards.answerCard().close();
        m_needs.cards.resultCard().close();
    };
    PenBoard* board = &m_needs.screen.board();
    services.reply.clearDrawing = [board] { board->clear(); };
    services.reply.receive = [performer](TalkRun& run, QString piece) { performer->receive(run, piece); };
    // The order matters. The performer finishes first, so that lines it still gives out reach the
    // dispatcher before the waiting boards are placed, and reach the sketch and guide lines before
    // those end their turn. Ending the turn happens even when the dispatcher is gone, so neither
    // is left with this run open.
    services.reply.finish = [this, performer, dispatcher](TalkRun& run) {
        performer->finish(run);
        if (dispatcher)
            dispatcher->placeWaitingBoards(run);
        m_needs.guides.sketchLines().endTurn(run.id);
        m_needs.guides.guideLines().endTurn(run.id);
    };
    // Set this late because it needs the dispatcher. host refers into services, so the hook is
    // still in place when the TalkTurn is made from them.
    host.showAnswer = [dispatcher](QString text) {
        if (dispatcher)
            dispatcher->showAnswer(text, {});
    };
    // JobsFromTalk is built with a finished turn, so it can't exist yet. The getter is asked each
    // time a turn closes, and nothing happens while it gives null.
    services.turnClosed = [jobs = late.reach(QStringLiteral("talk.jobsFromTalk"), m_jobsFromTalk)] {
        if (JobsFromTalk* talking = jobs())
            talking->turnClosed();
    };
    services.reply.remember = [this](QString question, QString answer, std::optional<QString> place) {
        m_needs.cloud.memory().record(question, answer, place, std::nullopt, std::nullopt);
    };
    services.reply.showTypedReply = [this](QString question, QString answer) {
        m_needs.panels.typedReply().show(question, answer);
    };
    // Turns what the reply lines asked for into the strip's own types. The kind arrives as a name,
    // and an action whose name kindNamed doesn't know is left out without holding up the rest: of
    // three actions with an unknown second one, the first and third are shown, in that order.
    services.reply.showFollowUps = [this](QStringList suggestions, QList<TalkRun::Action> lineActions,
                                          QList<TalkRun::Source> lineSources) {
        QList<SuggestionStrip::Action> actions;
        for (const TalkRun::Action& line : std::as_const(lineActions)) {
            const std::optional<SuggestionStrip::Action::Kind> kind = SuggestionStrip::Action::kindNamed(line.kind);
            if (!kind)
                continue;
            SuggestionStrip::Action action;
            action.label = line.label;
            action.kind = *kind;
            action.value = line.value;
            actions.append(action);
        }
        QList<SuggestionStrip::Source> sources;
        for (const TalkRun::Source& line : std::as_const(lineSources))
            sources.append({line.title, line.url});
        m_needs.cards.suggestionStrip().show(suggestions, actions, sources);
    };
    return new TalkTurn(services, &assistant);
}


// Needs a turn that has already been made, and holds it weakly: once the turn is gone, the writer
// simply has no target app. The writer is a child of the assistant, like the turn.
WriteFromTalk* TalkComposition::makeWriter(TalkAssistant& assistant, QPointer<TalkTurn> turn)
{
    using State = AssistantController::State;
    QPointer<TalkAssistant> live(&assistant);
    WriteFromTalk::Services services;
    services.canUseAI = [this] { return m_needs.cloud.cloud().canUseAI(); };
    services.targetApp = [turn] { return turn ? turn->targetApp() : std::nullopt; };
    services.setState = [live](State state) {
        if (live)
            live->setState(state);
    };
    services.showMessage = [live](QString text) {
        if (live)
            live->showMessage(text, SoundCues::Cue::error);
    };
    // What the pen drew goes with the picture, and goes once the draft is written.
    PenBoard* board = &m_needs.screen.board();
    services.strokesForQuestion = [board] { return board->strokesForQuestion(); };
    services.clearDrawing = [board] { board->clear(); };
    services.screenshot = &m_needs.screen.screenshot();
    services.noteLastAnswer = [live](QString draft) {
        if (live)
            live->noteLastAnswer(draft);
    };
    // Read from the store at each call, so a change in the settings applies to the next draft
    // without building the writer again.
    services.previewDrafts = [] { return Store::shared().settings().previewDrafts; };
    services.showCard = [this](WriteFromTalk::Card card) {
        // Copied out of the card because the draft card may call it long after this hook has
        // returned and its parameter is gone.
        auto retone = card.retone;
        m_needs.panels.panels().draftCard().show(card.text, card.appName, card.display, card.insert,
                                   [retone](DraftCard::Tone tone, QString text) {
                                       return retone(DraftCard::toneTitle(tone), std::move(text));
                                   });
    };
    ScreenReader* screen = &m_needs.screen.reader();
    services.focusedWindowTitle = [screen](qint64 pid) { return FocusChecks::windowTitle(screen, pid); };
    services.readWindowText = [screen](qint64 pid) -> QCoro::Task<QString> {
        return offMainThread<QString>([screen, pid] { return screen->windowText(pid, 12000, false, 0.6).text; });
    };
    // The drafter is made after the writer.
    const auto drafting = m_needs.late.reach(QStringLiteral("talk.drafter"), m_drafter);
    // A first draft, so there is no earlier text to pass on and the tone is redo. With no drafter
    // it throws, and the error reaches whoever awaits the task. The parameters are taken by value,
    // which keeps them in the coroutine until the draft has been written.
    services.writeDraft = [drafting](QString words, ScreenShot shot, QString thread,
                                     std::optional<WriteFromTalk::App> app) -> QCoro::Task<QString> {
        ReplyDrafter* drafter = drafting();
        if (!drafter)
            throw DescribedError(QStringLiteral("I couldn't write that"));
        co_return co_await drafter->writeDraft(words, shot, thread, ReplyDrafter::Tone::redo, std::nullopt, app);
    };
    services.insertDraft = [drafting](QString draft, std::optional<WriteFromTalk::App> app, std::optional<QString> title) {
        if (ReplyDrafter* drafter = drafting())
            drafter->insertDraft(draft, app, title);
    };
    // Both names run the same function. This has to come after insertDraft is set, since it copies
    // the function as it stands now.
    services.startInsertingDraft = services.insertDraft;
    services.retoneDraft = [drafting](QString words, ScreenShot shot, QString thread, QString draft,
                                      QString tone) -> QCoro::Task<std::optional<QString>> {
        const QPointer<ReplyDrafter> drafter(drafting());
        if (!drafter)
            co_return std::nullopt;
        // Redo is the fallback. The loop compares the title with those of the three card tones:
        // the title of formal fails the first two pairs and matches the third, giving the
        // drafter's formal, while a title that matches none leaves redo.
        ReplyDrafter::Tone ours = ReplyDrafter::Tone::redo;
        for (const auto& [card, mine] : {std::pair{DraftCard::Tone::shorter, ReplyDrafter::Tone::shorter},
                                         std::pair{DraftCard::Tone::friendlier, ReplyDrafter::Tone::friendlier},
                                         std::pair{DraftCard::Tone::formal, ReplyDrafter::Tone::formal}})
            if (DraftCard::toneTitle(card) == tone)
                ours = mine;
        // A failed retone is reported as nullopt, where writeDraft above lets the error through.
        // The task must be awaited inside the try; if it were handed back unawaited, its error
        // would come up outside the catch.
        try {
            co_return co_await drafter->writeDraft(words, shot, thread, ours, draft, std::nullopt);
        } catch (...) {
            co_return std::nullopt;
        }
    };
    return new WriteFromTalk(services, &assistant);
}

// Joins the job list, the assistant and the turn, so that talk can start jobs and a finished job
// can be told in a turn of its own. It takes the turn as a weak pointer, so it is called after
// makeTurn, and the turn in its place reaches the result through m_jobsFromTalk.
JobsFromTalk* TalkComposition::makeJobsFromTalk(TalkAssistant& assistant, QPointer<TalkTurn> turn)
{
    QPointer<TalkAssistant> live(&assistant);
    JobsFromTalk::Services s;
    s.canUseAgent = [this] { return m_needs.cloud.cloud().canUseAgent(); };
    s.agentFound = [this] { return m_needs.jobs.jobs().agentFound(); };
    s.load = [this] { return m_needs.jobs.jobs().jobLoad(); };
    // Carries the picture and text over into the job list's own Screen type, or passes none. The
    // caller learns only whether a job was started; what startJob returned is not handed on.
    s.startJob = [this](QString title, QString brief, std::optional<Helper> helper,
                        std::optional<JobsFromTalk::Screen> screen) {
        std::optional<BackgroundJobs::Screen> shot;
        if (screen)
            shot = BackgroundJobs::Screen{screen->picture, screen->text};
        return m_needs.jobs.jobs().startJob(title, brief, helper, shot).has_value();
    };
    s.showLaunchChip = [this](QString title) { m_needs.notch.surface().chips().show(title); };
    // No cursor bubble yet: it goes to the notice.
    s.showBubble = [this](QString text) { m_needs.notify(text); };
    // Nothing waits for this line to begin, so the started callback is empty.
    s.say = [live](QString line) {
        if (live)
            live->speakLine(line, [] {});
    };
    s.state = [live] { return live ? live->state() : AssistantController::State::idle(); };
    s.setState = [live](AssistantController::State state) {
        if (live)
            live->setState(state);
    };
    // A live guide keeps the finished job to its card.
    GuideControl* guides = &m_needs.guides.guideControl();
    s.guideLive = [guides] { return guides->guide() != nullptr; };
    s.speakAnswers = [] { return Store::shared().settings().speakAnswers; };
    s.shouldStayQuiet = [] { return shouldStayQuiet(); };
    s.canUseAI = [this] { return m_needs.cloud.cloud().canUseAI(); };
    // A turn counts as running if the assistant has an event turn set or the TalkTurn itself is
    // busy. The first test asks whether a number is present and not what it is, so an event turn
    // numbered 0 counts too.
    s.turnRunning = [live, turn] { return (live && live->eventTurn()) || (turn && turn->turnRunning()); };
    s.speaking = [live] { return live && live->speech().isSpeaking(); };
    s.dismiss = [live] {
        if (live)
            live->dismiss(true, true);
    };
    // When no app is in front, the turn keeps the target it had instead of losing it.
    s.takeFrontApp = [this, turn] {
        if (turn)
            if (const std::optional<platform::FrontApps::App> front = m_needs.frontApps.frontmost())
                turn->setTargetApp(*front);
    };
    s.talkRun = [live] { return live ? live->talkRun() : -1; };
    s.eventTurn = [live] { return live ? live->eventTurn() : std::nullopt; };
    s.setEventTurn = [live](std::optional<int> run) {
        if (live)
            live->setEventTurn(run);
    };
    s.answered = [turn] { return turn ? turn->answered() : 0; };
    // The page is read from disk away from the main thread, with eventPageBytes as its limit. The
    // folder is captured by value, as the read can go on after this hook has returned.
    s.readPage = [](QString folder) {
        return offMainThread<QString>([folder] { return JobTalk::readPage(folder, JobsFromTalk::eventPageBytes); });
    };
    // Ends only when the turn has been performed, so the caller can wait for the whole of it.
    // Without a turn it is done at once.
    s.performEventTurn = [turn](QString question, QString event) -> QCoro::Task<> {
        if (turn)
            co_await turn->perform(question, std::nullopt, event);
    };
    // The timers go with the assistant.
    s.after = [context = &assistant](double seconds, std::function<void()> work) {
        QTimer::singleShot(std::chrono::milliseconds(qint64(seconds * 1000)), context, std::move(work));
    };
    // A turn that said nothing about the job leaves its result to the notice.
    s.speakResult = [this](const JobTalk::Job& talked) {
        // The talked job is matched to the list by its folder, since that is what the two
        // descriptions have in common here. The search ends at the first match. The job is then
        // fetched by id, and if it can't be found, nothing is spoken; the same goes when no folder
        // matches.
        for (const JobSnapshot& snapshot : m_needs.jobs.jobs().jobSnapshots()) {
            if (m_needs.jobs.jobs().folder(snapshot.id) != talked.folder)
                continue;
            if (const std::optional<Job> job = m_needs.jobs.jobs().job(snapshot.id); job)
                m_needs.jobCards.notice().speakResult(*job);
            return;
        }
    };
    return new JobsFromTalk(s, &assistant);
}

} // namespace vimsel
