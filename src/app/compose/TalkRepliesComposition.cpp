/*
 * Fills the Services table of a ReplyDispatcher, so that the lines of a Talk reply can speak, show
 * boards and cards, drive a guide, play music or start a job. The dispatcher gets plain functions,
 * which pass its calls on to the assistant, to the current turn or to objects reached through
 * m_needs. The assistant is held weakly and the turn is asked for at the moment of use, because
 * either can be absent when a line is performed. The other objects are held by plain pointer or
 * reached through this composition, so they have to outlive the dispatcher.
 */
#include "app/compose/TalkComposition.h"

#include "actions/guides/GuideControl.h"
#include "actions/guides/GuideStepLines.h"
#include "actions/guides/LessonPlayer.h"
#include "actions/reply/ApplicationFinder.h"
#include "actions/reply/MusicLine.h"
#include "actions/reply/ReplyDispatcher.h"
#include "actions/sketch/SketchLines.h"
#include "app/compose/BoardsComposition.h"
#include "app/compose/CardsComposition.h"
#include "app/compose/CloudComposition.h"
#include "app/compose/GuidesComposition.h"
#include "app/compose/HelpersComposition.h"
#include "app/compose/SkillsComposition.h"
#include "app/compose/JobsComposition.h"
#include "app/compose/LibraryComposition.h"
#include "app/compose/NotchComposition.h"
#include "app/compose/PanelsComposition.h"
#include "app/compose/PlatformComposition.h"
#include "app/compose/ScreenComposition.h"
#include "app/compose/SketchesComposition.h"
#include "boards/BoardPanels.h"
#include "cards/AnswerCard.h"
#include "cards/ResultCardModel.h"
#include "cloud/VimselCloud.h"
#include "dictation/MusicLibrary.h"
#include "dictation/MusicPlayback.h"
#include "jobs/BackgroundJobs.h"
#include "jobs/JobNotice.h"
#include "kit/BootClockTimer.h"
#include "kit/DesktopEntry.h"
#include "kit/OffMainThread.h"
#include "library/drawings/SavedDrawings.h"
#include "meetings/calendar/EventDate.h"
#include "notch/LaunchChips.h"
#include "notch/NotchSurface.h"
#include "panels/DraftCard.h"
#include "panels/PanelSet.h"
#include "platform/AccessibilityTree.h"
#include "platform/AppLauncher.h"
#include "platform/DisplayList.h"
#include "platform/FrontApps.h"
#include "platform/MusicPlayer.h"
#include "screen/Companion.h"
#include "screen/Grounding.h"
#include "screen/MarkOverlay.h"
#include "screen/ScreenReader.h"
#include "sketches/stage/SketchStage.h"
#include "speech/DescribedError.h"
#include "store/DiagnosticLog.h"
#include "store/Memory.h"
#include "app/QuietPolicy.h"
#include "store/Store.h"
#include "talk/JobTalk.h"
#include "talk/JobsFromTalk.h"
#include "talk/PromptExtras.h"
#include "talk/ScreenTargets.h"
#include "talk/TalkAssistant.h"
#include "talk/TalkTurn.h"
#include "talk/WriteFromTalk.h"
#include "actions/agents/ReplyDrafter.h"

#include <QCoroTimer>
#include <QStandardPaths>
#include <QTimer>

namespace vimsel {

// The dispatcher's guideLine and the turn's presentStep both build their guide turn here, so a run
// is described to the guide in one way. The last value is true once the run has read a document,
// the jobs or a page: a run that read only the page gives false, false, true, and so true.
GuideStepLines::Turn TalkComposition::guideTurn(const TalkRun& run)
{
    return {run.id, run.question, run.continuesGuide, run.guideGeneration,
            run.readDocument || run.readJobs || run.readPage};
}

// The dispatcher is made as a child of the assistant, so Qt deletes it with the assistant and the
// caller must not. The turn parameter is a getter rather than a pointer because makeTurn calls
// this before its TalkTurn exists; it may return null, and each hook that uses it checks for that.
ReplyDispatcher* TalkComposition::makeReplyDispatcher(TalkAssistant& assistant, std::function<TalkTurn*()> turn)
{
    using State = AssistantController::State;
    // Copied into the hooks below. It becomes null when the assistant is destroyed, so a call that
    // arrives later does nothing or gets a neutral value instead of reaching a deleted object.
    QPointer<TalkAssistant> live(&assistant);
    ReplyDispatcher::Services services;
    services.log = [](const QString& line) { diagnosticLog(line); };
    ReplyDispatcher::Assistant& talk = services.assistant;
    talk.talkRun = [live] { return live ? live->talkRun() : -1; };
    // Without the assistant the started callback is dropped and not run, so a caller can't count
    // on it coming.
    talk.speakLine = [live](QString text, std::function<void()> started) {
        if (live)
            live->speakLine(text, std::move(started));
    };
    talk.announce = [live](QString text) {
        if (live)
            live->announce(text);
    };
    talk.showCaption = [live](QString text) {
        if (live)
            live->showCaption(text);
    };
    talk.noteLastAnswer = [live](QString text) {
        if (live)
            live->noteLastAnswer(text);
    };
    talk.state = [live] { return live ? live->state() : State::idle(); };
    talk.setState = [live](State state) {
        if (live)
            live->setState(state);
    };
    talk.scheduleDismiss = [live](bool keepCards, double seconds) {
        if (live)
            live->scheduleDismiss(keepCards, seconds);
    };
    // The turn is looked up when the line is answered, not when this hook is made, since there is
    // no turn yet at that point.
    talk.countAnswered = [turn] {
        if (TalkTurn* current = turn())
            current->countAnswered();
    };
    talk.isSpeaking = [live] { return live && live->speech().isSpeaking(); };
    ReplyDispatcher::Screen& screen = services.screen;
    // No turn and a turn without a screenshot look the same to the dispatcher: both give nullopt.
    screen.shot = [turn] {
        TalkTurn* current = turn();
        return current ? current->screen() : std::nullopt;
    };
    screen.elements = [turn] {
        TalkTurn* current = turn();
        return current ? current->elements() : QList<ScreenElement>{};
    };
    screen.snap = [](QPointF point, const QList<ScreenElement>& elements) { return Grounding::snap(point, elements); };
    screen.overlay = &m_needs.screen.overlay();
    // Pointer and displays are read at the call, so the result follows a mouse that has moved to
    // another display since the question.
    screen.displayUnderMouse = [this] {
        return ScreenTargets::displayAt(m_needs.displays.pointer(), m_needs.displays.displays());
    };
    // Boards of [BOARD:] lines; the library keeps them once it is built.
    BoardPanels* boards = &m_needs.boards.boards();
    ReplyDispatcher::Boards& onScreen = services.boards;
    // Only the id and title leave this hook. The parsed board is dropped, and show below is given
    // the JSON text again.
    onScreen.parse = [boards](QString json) -> std::optional<ReplyDispatcher::Boards::Info> {
        const std::optional<Board> board = boards->parse(json);
        if (!board)
            return std::nullopt;
        return ReplyDispatcher::Boards::Info{board->id, board->title};
    };
    onScreen.anyOpen = [boards] { return boards->openCount() > 0; };
    onScreen.closeAll = [boards] { boards->closeAll(); };
    onScreen.isShowing = [boards](QString id) { return boards->isShowing(id); };
    onScreen.show = [boards](QString json, QRect display) { return boards->show(json, QRectF(display), 1); };
    ReplyDispatcher::Cards& cards = services.cards;
    // The cards are fetched inside these hooks, whereas the boards pointer above is taken once
    // while the dispatcher is being built.
    cards.openAnswerCard = [this](QString title, QRect display) { m_needs.cards.answerCard().open(title, QRectF(display)); };
    cards.appendAnswerItem = [this](QString text, std::optional<QUrl> link) { m_needs.cards.answerCard().append(text, link); };
    cards.findPhotos = [this](QString subject) { m_needs.cards.resultCard().findPhotos(subject); };
    cards.findPhoto = [this](QString subject) { m_needs.cards.resultCard().findPhoto(subject); };
    cards.showReference = [this](QString subject, QByteArray jpeg) {
        // QImage::fromData gives a null image for bytes it can't decode, and that is passed on as
        // it is.
        m_needs.cards.resultCard().showReference(subject, QImage::fromData(jpeg));
    };
    cards.findPlaces = [this](QString query) { m_needs.cards.resultCard().findPlaces(query); };
    cards.showStock = [this](QString symbol, QString range, QRect display) {
        m_needs.cards.resultCard().showStock(symbol, range, QRectF(display));
    };
    cards.presentEvent = [this](QString title, QDateTime start, std::optional<QDateTime> end,
                                std::optional<QString> location) {
        // The stage is put back to its default before the new event is presented. In the other
        // order the new event would be presented while the stage of the last one was still set.
        m_needs.cards.resultCard().setEventStage(ResultCardEventStage{});
        m_needs.cards.resultCard().presentPanel(ResultCardContent::calendarEvent(title, start, end, location));
    };
    cards.parseEventDate = [](QString text, QDateTime) { return parseEventDate(text); };
    // Every board Talk shows is kept in the library.
    SavedDrawings* drawings = &m_needs.library.drawings();
    services.boards.addToLibrary = [drawings](QString json, QString question) { drawings->addBoard(json, question); };
    ReplyDispatcher::Acting& acting = services.acting;
    acting.stickies = &m_needs.panels.panels().stickyCards();
    // Sketch blocks and sketches go to the sketch lines; guide, plan, part,
    // step and done lines to the guides; lesson and replay lines to the
    // lesson player.
    acting.sketchBlock = [this](const QString& raw, TalkRun& run) {
        return m_needs.guides.sketchLines().takeBlockLine(run.id, raw);
    };
    acting.guideExists = [this] { return m_needs.guides.guideControl().guide() != nullptr; };
    acting.guideGeneration = [this] { return m_needs.guides.guideControl().guideGeneration(); };
    // Tries the line against one kind after another and performs the first that fits. Step, guide
    // and done lines also need to know which run they came from, so they get the guide turn; plan
    // and part lines are passed on without it.
    acting.guideLine = [this](const TalkLine& line, TalkRun& run) {
        const GuideStepLines::Turn guideTurn = TalkComposition::guideTurn(run);
        if (const auto* sketch = line.as<TalkLine::Sketch>(); sketch) {
            // Quiet means the run has neither spoken nor given a step before this sketch. With
            // spoken empty and steps at 0 it is true; with spoken empty and steps at 1 it is
            // false. It is worked out before startSketch, so it describes the run as the line
            // found it.
            const bool quiet = run.spoken.isEmpty() && run.steps == 0;
            const QString shown =
                m_needs.guides.sketchLines().startSketch(run.id, run.question, sketch->id, sketch->title, sketch->keep, quiet);
            // The run counts as having drawn whatever startSketch returned. Only a text that isn't
            // empty is added to what was shown, so run.shown gets no blank entries.
            run.drew = true;
            if (!shown.isEmpty())
                run.shown << shown;
        } else if (const auto* step = line.as<TalkLine::Step>(); step) {
            m_needs.guides.guideLines().stepLine(guideTurn, *step);
        } else if (const auto* done = line.as<TalkLine::GuideDone>(); done) {
            m_needs.guides.guideLines().guideDone(guideTurn, done->text);
        } else if (const auto* guide = line.as<TalkLine::Guide>(); guide) {
            m_needs.guides.guideLines().guideLine(guideTurn, *guide);
        } else if (const auto* plan = line.as<TalkLine::Plan>(); plan) {
            m_needs.guides.guideLines().planLine(*plan);
        } else if (const auto* part = line.as<TalkLine::Part>(); part) {
            m_needs.guides.guideLines().partLine(*part);
        } else if (const auto* lesson = line.as<TalkLine::Lesson>(); lesson) {
            m_needs.guides.lessonPlayer().saveLesson(lesson->name);
        } else if (const auto* replay = line.as<TalkLine::Replay>(); replay) {
            m_needs.guides.lessonPlayer().replayNamed(replay->name);
        } else if (const auto* save = line.as<TalkLine::Save>(); save) {
            m_needs.sketches.stage().save(save->name);
        } else {
            // A kind without a branch above ends here and changes nothing. The log gets the number
            // of the kind, not the words of the line.
            diagnosticLog(QStringLiteral("talk: line not performed (kind %1)").arg(int(line.kind())));
        }
    };
    acting.addProfileNote = [this](QString note) { m_needs.cloud.memory().addProfileNote(note); };
    acting.addRoutine = [](Routine routine) {
        // This is a copy, so the new routine takes effect only when the whole settings value is
        // handed back to the store. The routine goes after those already there.
        Settings settings = Store::shared().settings();
        settings.routines.append(routine);
        Store::shared().setSettings(settings);
    };
    // The picture and the handOffSends setting are both read before the wait begins, so a new turn
    // or a changed setting in the meantime doesn't alter this hand-off. Without a screenshot the
    // hand-off still goes ahead, with no picture.
    acting.handOff = [this, turn](QString app, QString text) -> QCoro::Task<std::optional<QString>> {
        std::optional<QImage> picture;
        if (TalkTurn* current = turn(); current && current->screen())
            picture = QImage::fromData(current->screen()->jpeg);
        co_return co_await m_needs.panels.panels().handOff().handOffFromTalk(app, text, picture,
                                                               Store::shared().settings().handOffSends);
    };
    acting.showHandOffOutcome = [this](QString sentence) {
        m_needs.screen.companion().showBubble(sentence, false);
    };
    // Only web addresses, and the one music search address.
    acting.openURL = [](QUrl url) { return PlatformComposition::openUrl(url); };
    acting.findApplication = [](QString name) {
        return ApplicationFinder::find(name, DesktopEntry::applicationFolders());
    };
    acting.launchApplication = [this](QString entry) { return m_needs.appLauncher.launchFile(entry); };
    // A reference, so the hooks set below land in the member and stay there after this function
    // returns. playMusic reads them from m_music each time it runs, which is why this composition
    // must live as long as the dispatcher.
    MusicLine::Services& music = m_music;
    music.spotifyURI = [](QString text) { return MusicPlayback::spotifyURI(text); };
    // Spotify over its media-player interface; anything else from the music folder.
    platform::MusicPlayer* spotify = &m_needs.spotify;
    // The hook below captures this shared pointer and keeps the playback alive; the reference held
    // by this function ends when it returns.
    auto playback = std::make_shared<MusicPlayback>(*spotify);
    music.playSpotifyTrack = [playback](QString text, std::function<void(bool)> done) {
        playback->playSpotifyTrack(text, std::move(done));
    };
    music.spotifyInstalled = [spotify] { return spotify->isInstalled(); };
    // The music folder is looked up at the first play line, never at launch.
    music.playInLibrary = [this](QString query, std::function<void(bool)> done) {
        // The first play line builds the library and later ones go straight to play on the same
        // object. The music folder is therefore settled by the first play line and not looked up
        // again for the next.
        if (!m_musicLibrary) {
            MusicLibrary::Services library;
            library.tags = &m_needs.audioTags;
            library.open = PlatformComposition::openOwnFile;
            library.folder = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
            m_musicLibrary = std::make_unique<MusicLibrary>(library);
        }
        m_musicLibrary->play(query, std::move(done));
    };
    // This and the next line copy functions that were set further up. They have to stay below
    // those assignments, because a copy taken earlier would be empty and calling it would throw.
    music.openURL = acting.openURL;
    music.showCaption = talk.showCaption;
    acting.playMusic = [this](QString text) { MusicLine::play(text, m_music); };
    // The turn's screen material, with the page in front when it was read for the job.
    HelperStore* helpers = &m_needs.helpers.store();
    // A helper index given to startBackgroundJob counts into these names but is used on helpers(),
    // so the store has to return both lists in the same order.
    acting.helperNames = [helpers] { return helpers->names(); };
    acting.researchSkill = [this](QString topic) { return m_needs.skills.research().research(topic); };
    acting.startBackgroundJob = [live, turn, helpers](QString title, QString brief, std::optional<qsizetype> index,
                                                      const TalkRun& run, QString page) {
        if (!live)
            return;
        // The index is into the names the dispatcher was given.
        const QList<Helper> list = helpers->helpers();
        // An index outside the list counts as no helper, and the job still starts. With three
        // helpers, 2 picks the last one, while 3 and -1 give nullopt.
        const std::optional<Helper> helper =
            index && *index >= 0 && *index < list.size() ? std::optional<Helper>(list[*index]) : std::nullopt;
        // A copy, so the page is added for this job alone and the run keeps its own list. Two
        // pieces of material and a page become three sections with a blank line between them; an
        // empty page adds no heading.
        QStringList material = run.material;
        if (!page.isEmpty())
            material << QStringLiteral("## The page in front\n") + page;
        // Stays empty when there is no turn or no screenshot, and the job starts all the same. The
        // JPEG bytes are passed on undecoded, unlike in handOff, which needs an image.
        QByteArray picture;
        if (TalkTurn* current = turn(); current && current->screen())
            picture = current->screen()->jpeg;
        live->startBackgroundJob(title, brief, helper, picture, material.join(QStringLiteral("\n\n")));
    };
    // A brief in the user's own words: the question and the app it was asked in.
    acting.ownWordsPreamble = [](const TalkRun& run) { return PromptExtras::ownWordsPreamble(run.question, run.front); };
    acting.builtSketch = [this](const TalkRun& run) { return m_needs.guides.sketchLines().builtSketch(run.id); };
    // The pid exists only if there is a turn and that turn has a target app; both are checked
    // before the app is read.
    acting.targetPID = [turn]() -> std::optional<qint64> {
        TalkTurn* current = turn();
        if (!current || !current->targetApp())
            return std::nullopt;
        return current->targetApp()->pid;
    };
    ScreenReader* reader = &m_needs.screen.reader();
    // The window is read away from the main thread, so the interface stays responsive while it
    // runs. The reader is used there by plain pointer and must still exist when the read ends.
    // Only the text is kept.
    acting.readPage = [reader](qint64 pid) {
        return offMainThread<QString>([reader, pid] { return reader->windowText(pid, 12'000, true, 0.8).text; });
    };
    services.clock.now = [] { return QDateTime::currentDateTime(); };
    // The boards' wait counts on the continuous clock, through a suspend too.
    services.clock.steady = [] { return std::chrono::duration<double>(BootClockTimer::now()).count(); };
    // Seconds become whole milliseconds with the rest cut off: 0.25 waits 250 ms, and 0.0004
    // becomes 0.
    services.clock.sleep = [](double seconds) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(qint64(seconds * 1000)));
    };
    return new ReplyDispatcher(services, &assistant);
}

} // namespace vimsel
