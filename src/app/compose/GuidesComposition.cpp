/*
 * Connects guides, lessons and sketches to the services they run on, by filling structs of
 * callbacks. The constructor builds in a fixed order: grounding first, since guide steps are
 * located through it, then the guide control with the step lines and lesson player that refer to
 * it, then the sketch review and the sketch lines that call it. The Talk assistant and its turn
 * may not exist yet, so the callbacks ask for them anew each time and do nothing or return a
 * neutral value when there is none. provide() lends the results to the app and keeps ownership.
 */
#include "app/compose/GuidesComposition.h"

#include "actions/guides/GuideControl.h"
#include "actions/guides/GuideStepLines.h"
#include "actions/guides/LessonPlayer.h"
#include "actions/sketch/SketchLines.h"
#include "actions/sketch/SketchReview.h"
#include "actions/reply/TurnMarks.h"
#include "app/compose/LibraryComposition.h"
#include "cloud/PromptTemplates.h"
#include "kit/OffMainThread.h"
#include "library/api/KeyCombo.h"
#include "library/guide/StepTargets.h"
#include "library/lessons/SavedLessons.h"
#include "platform/DisplayList.h"
#include "platform/FrontApps.h"
#include "platform/ScreenCapture.h"
#include "platform/WindowList.h"
#include "screen/Companion.h"
#include "screen/Grounding.h"
#include "screen/MarkOverlay.h"
#include "screen/ScreenReader.h"
#include "store/DiagnosticLog.h"
#include "store/Store.h"
#include "talk/ContextGathering.h"
#include "talk/ScreenTargets.h"
#include "talk/TalkAssistant.h"
#include "talk/TalkTurn.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace vimsel {

namespace {

// The display under the pointer, or the primary one when the pointer is on none. Without any
// screen the rectangle is empty, so callers must be ready for that.
QRect pointerDisplay()
{
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

} // namespace

GuidesComposition::GuidesComposition(const Needs& needs)
{
    makeGrounding(needs);
    makeGuide(needs);
    makeSketches(needs);
}

// Defaulted here, where the member types are complete; the header only declares them. Members go
// in reverse order of declaration, so the lesson player and step lines are destroyed before the
// guide control they refer to, and the control before the grounding.
GuidesComposition::~GuidesComposition() = default;

void GuidesComposition::makeGrounding(const Needs& needs)
{
    // The callbacks outlive this call, so they capture the addresses of the services and not the
    // needs reference itself.
    platform::DisplayList* displays = &needs.displays;
    platform::ScreenCapture* capture = &needs.capture;
    Grounding::Dependencies grounding;
    grounding.cloud = &needs.cloud;
    grounding.displays = [displays] {
        QList<Grounding::Display> out;
        for (const platform::DisplayList::Display& display : displays->displays())
            out.append({QRectF(display.bounds), 1.0});
        return out;
    };
    // Our overlays and panels are left out of the picture.
    grounding.capture = [capture](QRectF area, QSize pixels) -> QCoro::Task<std::optional<QImage>> {
        platform::ScreenCapture::Request request;
        // Rounds outward to whole units so that no edge of the area is lost: x 10.4 with width 100
        // ends at 110.4 and becomes 10 to 111, a width of 101.
        request.area = area.toAlignedRect();
        request.size = pixels;
        request.cursor = false;
        request.leaveOutPid = QCoreApplication::applicationPid();
        const platform::ScreenCapture::Result result = co_await capture->capture(request);
        // A missing image and an empty one both come back as no picture.
        if (!result.image || result.image->isNull())
            co_return std::nullopt;
        const platform::ScreenImage& image = *result.image;
        // This QImage only wraps the captured bytes, which die with the result when the coroutine
        // ends; copy() gives the caller its own pixels. The stride is width times four, so 300
        // pixels take 1200 bytes and rows must come without padding.
        co_return QImage(reinterpret_cast<const uchar*>(image.pixels.constData()), image.size.width(),
                         image.size.height(), image.size.width() * 4, QImage::Format_ARGB32_Premultiplied)
            .copy();
    };
    m_grounding = std::make_unique<Grounding>(std::move(grounding));
}

void GuidesComposition::makeGuide(const Needs& needs)
{
    platform::Clock& clock = platform::Clock::system();
    using State = AssistantController::State;
    const std::function<TalkAssistant*()> talk = needs.talkAssistant;
    const std::function<TalkTurn*()> turn = needs.talkTurn;
    platform::WindowList* windows = &needs.windows;
    platform::DisplayList* displays = &needs.displays;
    platform::FrontApps* apps = &needs.frontApps;
    SoundCues* cues = &needs.cues;
    ContextGathering* gathering = &needs.gathering;

    GuideControl::Services g;
    g.assistant.state = [talk] { return talk() ? talk()->state() : State::idle(); };
    g.assistant.setState = [talk](State state) {
        if (TalkAssistant* assistant = talk())
            assistant->setState(std::move(state));
    };
    g.assistant.talkRun = [talk] { return talk() ? talk()->talkRun() : 0; };
    g.assistant.supersedeTurn = [talk] {
        if (TalkAssistant* assistant = talk())
            assistant->openTurn();
    };
    g.assistant.speakLine = [talk](QString text) {
        if (TalkAssistant* assistant = talk())
            assistant->speakLine(text, {});
    };
    g.assistant.playCue = [cues](SoundCues::Cue cue) { cues->play(cue, 1.0); };
    g.screen.screenshot = [turn] { return turn() ? turn()->screen() : std::nullopt; };
    g.screen.elements = [turn] { return turn() ? turn()->elements() : QList<ScreenElement>(); };
    g.screen.overlay = &needs.overlay;
    g.screen.displayUnderPointer = &pointerDisplay;
    g.screen.displayShowingApp = [windows, displays](GuideControl::App app) {
        return ScreenTargets::displayShowingApp(app, windows->onScreen(), displays->displays());
    };
    g.apps.targetApp = [turn] { return turn() ? turn()->targetApp() : std::nullopt; };
    g.apps.setTargetApp = [turn](std::optional<GuideControl::App> app) {
        if (TalkTurn* current = turn())
            current->setTargetApp(std::move(app));
    };
    g.apps.frontmost = [apps] { return apps->frontmost(); };
    // Searches the windows now on screen, so a running process without one is not found. Of
    // several windows of one process the first in the list is taken.
    g.apps.appWithPID = [windows](qint64 pid) -> std::optional<GuideControl::App> {
        for (const platform::WindowList::Window& window : windows->onScreen())
            if (window.pid == pid)
                return GuideControl::App{window.id, window.pid, window.appID, window.ownerName};
        return std::nullopt;
    };
    g.steps.windowOwnerAt = [](QList<ScreenElement> elements, std::optional<QRectF> display,
                               std::optional<qint64> fallback, QPointF point) {
        return ScreenTargets::windowOwnerAt(elements, display, fallback, point, {});
    };
    // A step's target on the turn's screenshot, as the reply's marks find it.
    const auto marks = [turn] {
        // Built afresh for each lookup, so a step is placed against the screenshot and elements
        // the turn holds at that moment. With no turn or no screenshot, the marks work on an empty
        // ScreenShot.
        TalkTurn* current = turn();
        return TurnMarks(current && current->screen() ? *current->screen() : ScreenShot{},
                         current ? current->elements() : QList<ScreenElement>{},
                         [](QPointF point, const QList<ScreenElement>& elements) { return Grounding::snap(point, elements); },
                         [](const QString& line) { diagnosticLog(line); });
    };
    g.steps.screenPoint = [marks](TalkLine::Target target) { return marks().screenPoint(target); };
    g.steps.mark = [marks](std::optional<TalkLine::Target> target, QString shape,
                           QString label) -> std::optional<StepMark> {
        const std::optional<TurnMark> mark = marks().mark(target, shape, label);
        if (!mark)
            return std::nullopt;
        return StepMark{mark->point, mark->frame};
    };
    // Null unless makeGrounding has run, which is why the constructor calls it first.
    Grounding* grounding = m_grounding.get();
    g.steps.locate = [grounding](QString label, QPointF near, QRectF in) {
        return grounding->locate(std::move(label), near, in);
    };
    g.steps.parseKeys = [](QString written) { return KeyCombo::parse(written); };
    g.steps.matchStepTarget = [](QString label, QString role, std::optional<QPointF> near,
                                 QList<ScreenElement> elements) {
        // An empty role is passed on as no role, not as a role to compare with.
        return StepTargets::match(label, role.isEmpty() ? std::nullopt : std::optional<QString>(role), near, elements);
    };
    MarkOverlay* overlay = &needs.overlay;
    g.screen.adoptContext = [turn](TalkContext context) {
        if (TalkTurn* current = turn())
            current->adoptContext(context);
    };
    g.screen.overlayBounds = [overlay]() -> std::optional<QRectF> {
        // Without marks there are no bounds to report, so the caller gets nullopt instead of the
        // overlay's rectangle.
        return overlay->markCount() > 0 ? std::optional<QRectF>(overlay->bounds()) : std::nullopt;
    };
    ScreenReader* reader = &needs.reader;
    g.turns.readElements = [reader](qint64 pid, QRectF display) -> QCoro::Task<QList<ScreenElement>> {
        // The read happens on another thread and may still run after this lambda has returned, so
        // pid and display are copied into the work.
        return offMainThread<QList<ScreenElement>>(
            [reader, pid, display] { return reader->read(pid, 400, display, 0.6); });
    };
    LibraryComposition* library = &needs.library;
    g.makeGuide = [library](QString task, std::optional<int> total, std::optional<GuideControl::App> app,
                            std::optional<Lesson> lesson) {
        return library->makeGuide(std::move(task), total, std::move(app), std::move(lesson));
    };
    g.lessons = &needs.library.lessons();
    g.turns.capture = [gathering](std::optional<GuideControl::App> app, std::optional<QRect> display,
                                  bool appGiven) -> QCoro::Task<std::optional<TalkContext>> {
        co_return co_await gathering->gather(std::move(app), display, false, appGiven);
    };
    // The turn gathers its context again: it takes no context handed in yet.
    g.turns.performGuideTurn = [turn](QString task, QString progress, TalkContext) -> QCoro::Task<> {
        // With no turn the coroutine completes at once, without an error to the caller.
        if (TalkTurn* current = turn())
            co_await current->perform(std::move(task), std::move(progress));
    };
    g.clock = &clock;
    m_guideControl = std::make_unique<GuideControl>(std::move(g));
    m_guideLines = std::make_unique<GuideStepLines>(*m_guideControl);
    // The hook reads m_guideControl when the overlay calls it, so it is set only once the control
    // exists, and this object must stay alive while the overlay can call.
    needs.overlay.setGuideHooks([this] { m_guideControl->relocateGuideSteps(); }, {});

    Companion* companion = &needs.companion;
    LessonPlayer::Services lessons;
    lessons.speakLine = [talk](QString text) {
        if (TalkAssistant* assistant = talk())
            assistant->speakLine(text, {});
    };
    lessons.showBubble = [companion](QString text) { companion->showBubble(text, false); };
    lessons.lessons = &needs.library.lessons();
    lessons.launcher = &needs.appLauncher;
    lessons.runningApps = [windows] {
        std::vector<LessonPlayer::App> running;
        // One entry per window, not per app: an app with three windows on screen appears three
        // times, one with none is absent.
        for (const platform::WindowList::Window& window : windows->onScreen())
            running.push_back({window.id, window.pid, window.appID, window.ownerName});
        return running;
    };
    lessons.activate = [apps](LessonPlayer::App app) { return apps->activate(app, 4.0); };
    lessons.frontmost = [apps] { return apps->frontmost(); };
    lessons.setTargetApp = [turn](std::optional<LessonPlayer::App> app) {
        if (TalkTurn* current = turn())
            current->setTargetApp(std::move(app));
    };
    lessons.clock = &clock;
    // Takes the same guide control as the step lines, so lessons and replies work on one object.
    m_lessonPlayer = std::make_unique<LessonPlayer>(*m_guideControl, std::move(lessons));
}

void GuidesComposition::makeSketches(const Needs& needs)
{
    platform::Clock& clock = platform::Clock::system();
    using State = AssistantController::State;
    const std::function<TalkAssistant*()> talk = needs.talkAssistant;
    const std::function<TalkTurn*()> turn = needs.talkTurn;
    Companion* companion = &needs.companion;
    LineSpeaker* natural = &needs.naturalSpeaker;

    SketchReview::Services review;
    review.sketches = &needs.sketches;
    review.ai = &needs.talkAI;
    review.clock = &clock;
    review.talkRun = [talk] { return talk() ? talk()->talkRun() : 0; };
    review.renderPrompt = [](QString id, QHash<QString, QString> variables) {
        return PromptTemplates::builtIn().render(id, variables);
    };
    review.releaseHeld = [talk] {
        if (TalkAssistant* assistant = talk())
            assistant->speech().releaseHeld();
    };
    review.stillSpeaking = [talk, natural] {
        TalkAssistant* assistant = talk();
        // Any one of held speech, tracked lines or queued natural lines counts as speaking.
        // Without an assistant the answer is false even if the natural speaker still has lines
        // queued.
        return assistant
            && (assistant->speech().isHolding() || assistant->speech().trackedCount() > 0 || natural->hasQueuedLines());
    };
    review.showBubble = [companion](QString text) { companion->showBubble(text, false); };
    // The sketch is checked against the real photo its turn sent.
    review.reference = [turn](int run) -> std::optional<SketchReview::Reference> {
        TalkTurn* current = turn();
        const std::optional<TalkRun::Reference> sent = current ? current->reference(run) : std::nullopt;
        if (!sent)
            return std::nullopt;
        return SketchReview::Reference{sent->subject, QImage::fromData(sent->jpeg, "JPEG")};
    };
    // Made before the sketch lines, whose review callback reaches it through this.
    m_sketchReview = std::make_unique<SketchReview>(std::move(review));

    SketchLines::Services sketch;
    sketch.sketches = &needs.sketches;
    sketch.clock = &clock;
    sketch.talkRun = [talk] { return talk() ? talk()->talkRun() : 0; };
    // Gives nullopt without a turn or screenshot. The display under the pointer is offered apart
    // from it, so the choice between them is left to the sketch lines.
    sketch.screenshotDisplay = [turn]() -> std::optional<QRectF> {
        TalkTurn* current = turn();
        if (!current || !current->screen())
            return std::nullopt;
        return QRectF(current->screen()->displayBounds);
    };
    sketch.displayUnderPointer = [] { return QRectF(pointerDisplay()); };
    // Hold, release and drop act on the assistant's own speech object, the same one that the
    // review's releaseHeld reaches.
    sketch.speech.hold = [talk] {
        if (TalkAssistant* assistant = talk())
            assistant->speech().hold();
    };
    sketch.speech.releaseHeld = [talk] {
        if (TalkAssistant* assistant = talk())
            assistant->speech().releaseHeld();
    };
    sketch.speech.dropHeld = [talk] {
        if (TalkAssistant* assistant = talk())
            assistant->speech().dropHeld();
    };
    sketch.speech.isHolding = [talk] { return talk() && talk()->speech().isHolding(); };
    sketch.showAnswer = [talk](QString text) {
        if (TalkAssistant* assistant = talk())
            assistant->setState(State::of(State::Kind::answer, std::move(text)));
    };
    // Read on every call, so a settings change counts without rebuilding this object.
    sketch.refineModels = [] { return Store::shared().settings().refineModels; };
    // The guarded pointer turns null if the sketch is deleted while the review waits for it to be
    // built.
    sketch.review = [this](int run, QString question, QPointer<Sketch> built, QRectF display) {
        m_sketchReview->reviewWhenBuilt(run, question, built, display);
    };
    sketch.launcher = &needs.fileLauncher;
    sketch.showBubble = [companion](QString text) { companion->showBubble(text, false); };
    m_sketchLines = std::make_unique<SketchLines>(std::move(sketch));
}

void GuidesComposition::provide(AppServices& s)
{
    // Plain pointers: this object keeps ownership and must outlive their use through the services.
    s.actions.guideLines = m_guideLines.get();
    s.actions.sketchLines = m_sketchLines.get();
    s.actions.lessonPlayer = m_lessonPlayer.get();
}

} // namespace vimsel
