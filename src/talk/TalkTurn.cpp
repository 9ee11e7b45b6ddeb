/*
 * Carries one Talk turn from the question to the finished answer. perform() opens a TalkRun and
 * chooses which app and display to look at, assemble() turns the gathered context into a prompt
 * and sends it, and complete() or fail() winds the turn up and closes it. The coroutines share the
 * run by pointer, while m_activeTalk, m_targetApp and m_prefetch belong to the object and can
 * change during a wait. After a wait the code therefore asks whether the turn is still the current
 * one. Slow reading runs against a time limit through within().
 */
#include "talk/TalkTurn.h"

#include "kit/Graphemes.h"
#include "kit/Latch.h"
#include "platform/AppIds.h"
#include "kit/TimeLimit.h"
#include "speech/DescribedError.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "kit/DesktopEntry.h"
#include "talk/CaptionedPicture.h"
#include "talk/OthersWords.h"
#include "talk/RequestIntents.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTimeZone>
#include <QVariantMap>

#include <cmath>

namespace vimsel {

namespace {

using State = AssistantController::State;

// The first of a piece of work and a sleep; none when the sleep won.
template <typename T>
struct Race {
    // With neither value nor error set once decided, the sleep has won.
    std::optional<T> value;
    std::exception_ptr error;
    // The first to finish sets this, and the other then leaves the race alone.
    bool decided = false;
    std::shared_ptr<Latch> latch = std::make_shared<Latch>();

    void decide() {
        decided = true;
        latch->open();
    }
};

// Runs the work to its end even when the time is up; a late value or exception is then dropped,
// since nobody is waiting for it. The race is held by shared pointer, so it is still there for the
// late finisher.
template <typename T>
QCoro::Task<> runWork(QCoro::Task<T> work, std::shared_ptr<Race<T>> race)
{
    try {
        T value = co_await std::move(work);
        if (!race->decided) {
            race->value = std::move(value);
            race->decide();
        }
    } catch (...) {
        if (!race->decided) {
            race->error = std::current_exception();
            race->decide();
        }
    }
}

template <typename T>
QCoro::Task<> runSleep(std::function<QCoro::Task<>(double)> sleep, double seconds, std::shared_ptr<Race<T>> race)
{
    co_await sleep(seconds);
    if (!race->decided)
        race->decide();
}

// Rethrows the work's error; none on time-out.
template <typename T>
QCoro::Task<std::optional<T>> within(QCoro::Task<T> work, double seconds, std::function<QCoro::Task<>(double)> sleep)
{
    auto race = std::make_shared<Race<T>>();
    // QCoro tasks start at once, so this runs up to its first real wait and goes on without being
    // awaited. Work that finishes right away has decided the race here, and no sleep is started.
    runWork<T>(std::move(work), race);
    if (!race->decided)
        runSleep<T>(sleep, seconds, race);
    // Whoever decided has opened the latch. A time-out does not cancel the work, it only stops
    // waiting for it.
    co_await race->latch->wait();
    if (race->error)
        std::rethrow_exception(race->error);
    co_return std::move(race->value);
}

QRegularExpression caseless(const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::UseUnicodePropertiesOption);
}

// Decides whether the open document is worth reading for a question. The lookaheads keep "this"
// and "it" from matching when a noun follows: "explain this" and "check it please" match, "explain
// this button" does not.
const QString documentExpression = QStringLiteral(
    "\\b(summari[sz]e|summary|tl;?dr|document|pdf|this file|the file|these files|this page|whole|entire|report|"
    "contract|agreement|chapter|section|clause|paper|article|essay|according to (this|it)|this code|the code|this "
    "script|this function|this class|this extension|this program|this module|trace|explain the code|explain "
    "(this|it)(?=\\s*$|\\s*[.,!?;:]|\\s+(for me|please|now|again|quickly|carefully|properly|first|and|then|to "
    "me)\\b)|(read|review|analy[sz]e|summari[sz]e|go through|look at|check|describe) (this|it|that)(?=\\s*$|\\s*"
    "[.,!?;:]|\\s+(for me|please|now|again|quickly|carefully|properly|first|and|then)\\b)|how does (this|it|the "
    "code|the script) (work|talk|connect|run|get|send|handle)|what does (this|it|the code) do|walk me through "
    "(this|the code|it))\\b");
// One half of the test for reading a web page's text: what is asked. It is wide, so it counts only
// together with pageAbout.
const QString pageAsked = QStringLiteral(
    "\\b(price|prices|pricing|plans?|tiers?|cost|costs|how much|cheapest|options?|compare|comparison|which "
    "(one|plan|tier)|summari[sz]e|features|limits?|terms|refund|trial|free tier|best for|good for|say|offer|"
    "include)\\b");
// The other half: whether the question refers to the page at hand. "Compare these plans" matches
// both and the page is read; "compare Rust and Go" matches only the first, and it is not.
const QString pageAbout = QStringLiteral(
    "\\b(on (this|the) (page|site|screen|website)|the (page|site|website|pricing table|pricing page)|(this|these|"
    "their|its) (page|site|website|pricing|prices?|plans?|tiers?|table|options?|offers?|terms|limits|features)|"
    "which of (these|them)|(listed|shown|offered|mentioned) (here|above|below|on (this|the) (page|site|screen))|"
    "(plans?|prices?|pricing|tiers?|options?) here|(do|does) (they|it) (offer|charge|cost|include|provide|have)|"
    "(they|it) (offers?|charges?|costs?|provides?))\\b");

} // namespace

// Holds the outcome of one look at the screen, shared by the task that fills it and the turn that
// waits. The latch opens on success and on failure alike, so a waiter must look at error before
// context. dropped marks a gathering whose result is no longer wanted.
struct TalkTurn::Gathered {
    std::optional<TalkContext> context;
    std::exception_ptr error;
    bool dropped = false;
    std::shared_ptr<Latch> done = std::make_shared<Latch>();
};

// The reference photo of a 3-D request, searched beside the intake.
struct TalkTurn::Photo {
    QString subject;
    std::optional<QImage> image;
    std::shared_ptr<Latch> done = std::make_shared<Latch>();
};

namespace {

QCoro::Task<> fill(std::shared_ptr<TalkTurn::Gathered> into, QCoro::Task<TalkContext> work);

// The outer optional is empty when the time ran out, the inner one when no photo was found; both
// simply leave the image unset.
QCoro::Task<> fetchPhoto(std::shared_ptr<TalkTurn::Photo> into, QCoro::Task<std::optional<std::optional<QImage>>> work)
{
    try {
        const std::optional<std::optional<QImage>> found = co_await std::move(work);
        if (found && *found && !(*found)->isNull())
            into->image = **found;
    } catch (...) {
        // A failed search only leaves the photo out.
    }
    // Must open on each path, because assemble() waits for this latch without a time limit of its
    // own.
    into->done->open();
}

} // namespace

// One value for the whole process. While set, it replaces the profile, the profile block and the
// history of the requests assemble() builds.
std::optional<TalkTurn::ContextOverride>& TalkTurn::contextOverride()
{
    static std::optional<ContextOverride> given;
    return given;
}

TalkTurn::TalkTurn(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

namespace {

// Keeps an exception in the slot instead of letting it escape, as no caller awaits this task.
// waitForContext hands it on.
QCoro::Task<> fill(std::shared_ptr<TalkTurn::Gathered> into, QCoro::Task<TalkContext> work)
{
    try {
        TalkContext context = co_await std::move(work);
        into->context = std::move(context);
    } catch (...) {
        into->error = std::current_exception();
    }
    // Last, so that a waiter woken by it finds the outcome in place.
    into->done->open();
}

// Wraps a ready context in a task, so an event turn goes through the same fill and wait as one
// that looks at the screen.
QCoro::Task<TalkContext> placeholder(TalkContext context)
{
    co_return context;
}

} // namespace

// Starts looking and returns at once. Without a gathering service the slot comes back already
// failed and open, which lets callers treat it like any other failure when they wait.
std::shared_ptr<TalkTurn::Gathered> TalkTurn::gather(std::optional<App> app, std::optional<QRect> display,
                                                     bool appNamed)
{
    auto gathered = std::make_shared<Gathered>();
    if (!hookFilled(bool(m_services.gathering), "talk: a turn", "gathering")) {
        gathered->error = std::make_exception_ptr(DescribedError(QStringLiteral("No screen to look at.")));
        gathered->done->open();
        return gathered;
    }
    fill(gathered, m_services.gathering->gather(std::move(app), display, false, appNamed));
    return gathered;
}

// Starts looking as soon as a hold begins, so part of the wait is over when the question is known.
// The generation ties the result to that hold; perform() takes it only for the same number. An
// earlier prefetch is given up first.
void TalkTurn::prefetch(int listenGeneration, std::optional<App> app, std::optional<QRect> display, bool early)
{
    dropPrefetch();
    if (!hookFilled(bool(m_services.gathering), "talk: a turn", "gathering"))
        return;
    auto gathered = std::make_shared<Gathered>();
    fill(gathered, m_services.gathering->gather(std::move(app), display, early, false));
    m_prefetch = gathered;
    m_prefetchGeneration = listenGeneration;
}

// The running task keeps its own reference to the slot and finishes into it; the result is just
// not picked up.
void TalkTurn::dropPrefetch()
{
    if (m_prefetch)
        m_prefetch->dropped = true;
    m_prefetch.reset();
}

// Derives the apps from the windows on screen, one entry for each process, standing for its first
// window in the list. Windows outside layer 0, without an owner name or without a process are
// passed over.
std::vector<TalkTurn::App> TalkTurn::runningApps() const
{
    std::vector<App> apps;
    const std::vector<platform::WindowList::Window> windows =
        m_services.windows ? m_services.windows->onScreen() : std::vector<platform::WindowList::Window>();
    for (const platform::WindowList::Window& window : windows) {
        if (window.pid == 0 || window.ownerName.isEmpty() || window.layer != 0)
            continue;
        if (std::none_of(apps.begin(), apps.end(), [&](const App& app) { return app.pid == window.pid; }))
            apps.push_back(App{window.id, window.pid, window.appID, window.ownerName});
    }
    return apps;
}

// Gives the context, or nothing with error set. The error goes to the caller's variable, which
// must live until this has finished; perform() keeps it in its own frame.
QCoro::Task<std::optional<TalkContext>> TalkTurn::waitForContext(std::shared_ptr<Gathered> gathered,
                                                                  std::exception_ptr& error)
{
    // The slot is a parameter and not a capture, since a coroutine's parameters are kept in its
    // frame while a lambda's captures go with the lambda.
    auto ready = [](std::shared_ptr<Gathered> from) -> QCoro::Task<bool> {
        co_await from->done->wait();
        co_return true;
    };
    const std::function<QCoro::Task<>(double)> sleep = m_services.host.sleep;
    QCoro::Task<std::optional<bool>> waiting = within<bool>(ready(gathered), contextWait, sleep);
    const std::optional<bool> done = co_await std::move(waiting);
    if (!done) {
        gathered->dropped = true;
        error = std::make_exception_ptr(TimeoutError());
        co_return std::nullopt;
    }
    if (gathered->error) {
        error = gathered->error;
        co_return std::nullopt;
    }
    // Moved out, so a slot gives its context once.
    co_return std::move(gathered->context);
}

// Handles three kinds of turn: an ordinary question, a guide's next step when guideProgress is
// given, and an event. Only an ordinary question is saved, may fetch a photo and may move the look
// to another display or app. An event gets a placeholder context. fromHold names the hold whose
// prefetch may be used.
QCoro::Task<> TalkTurn::perform(QString question, std::optional<QString> guideProgress, std::optional<QString> event,
                                std::optional<int> fromHold)
{
    Host& host = m_services.host;
    QPointer<TalkTurn> self(this);
    // 1. Account.
    if (m_services.canUseAI && !m_services.canUseAI()) {
        // No turn will come to use the look started for this hold.
        dropPrefetch();
        host.showMessage(QStringLiteral("Talk needs you to sign in to your Vimsel account."));
        co_return;
    }
    // 2–4. The turn record.
    auto run = std::make_shared<TalkRun>();
    run->id = host.openTurn();
    run->timing.started = host.now();
    run->question = question;
    // Kept so that complete() can tell an answer given during this turn from one left over from
    // before.
    run->lastAnswerAtStart = host.lastAnswer();
    m_activeTalk = run->id;
    host.dropHeldSpeech();
    const bool ordinary = !guideProgress && !event;
    const bool typed = host.takeTypedNext();
    host.setAnsweringTyped(typed && ordinary);
    run->continuesGuide = guideProgress.has_value();
    run->guideGeneration = m_services.guide.generation ? m_services.guide.generation() : 0;

    Intake intake;
    std::shared_ptr<Gathered> gathered;
    std::shared_ptr<Photo> photo;
    if (event) {
        // 5. No screen for an event turn; the key-down gathering stays.
        run->isEvent = true;
        host.setEventTurn(run->id);
        gathered = std::make_shared<Gathered>();
        fill(gathered, placeholder(m_services.gathering ? m_services.gathering->placeholderContext() : TalkContext{}));
    } else {
        if (ordinary) {
            // 6.
            intake.fast = RequestIntents::isModelRequest(question);
            intake.deeper = RequestIntents::asksDeeper(question);
            // Serves as the age of the record and, with the question's text, as its identity when
            // close() looks whether it is still this turn's.
            run->savedAt = double(host.now().toMSecsSinceEpoch()) / 1000.0;
            if (hookFilled(bool(m_services.preferences), "talk: a turn", "preferences")) {
                // Written before the first wait, so a restart in the middle of the turn leaves a
                // record for offerInterruptedQuestion().
                m_services.preferences->setValue(pendingKey, QVariantMap{{QStringLiteral("question"), question},
                                                                         {QStringLiteral("at"), run->savedAt}});
                run->questionSaved = true;
            }
            intake.explainModel = intake.fast && RequestIntents::asksHowItWorks(question);
            // A model to look like something real gets a photo of it.
            const Material& material = m_services.material;
            if (intake.fast && !intake.explainModel && material.modelSubject && material.findReferencePhoto) {
                if (const std::optional<QString> subject = material.modelSubject(question)) {
                    photo = std::make_shared<Photo>();
                    photo->subject = *subject;
                    // Not awaited here: the search goes on while the screen is read, and
                    // assemble() waits for its latch.
                    fetchPhoto(photo, within<std::optional<QImage>>(material.findReferencePhoto(*subject), photoWait,
                                                                    host.sleep));
                }
            }
        }
        // 8. The key-down gathering, when it belongs to this hold.
        if (m_prefetch && fromHold && m_prefetchGeneration == *fromHold)
            gathered = std::exchange(m_prefetch, nullptr);
        // Only a prefetch of another hold is still in the member here; the one just taken was
        // exchanged out and is not marked as dropped.
        dropPrefetch();
        if (!gathered)
            gathered = gather(m_targetApp, std::nullopt, false);
        if (ordinary) {
            const std::vector<platform::DisplayList::Display> displays
                = m_services.displays ? m_services.displays->displays() : std::vector<platform::DisplayList::Display>{};
            const std::vector<platform::WindowList::Window> windows
                = m_services.windows ? m_services.windows->onScreen() : std::vector<platform::WindowList::Window>{};
            const ScreenTargets::Own own = m_services.own ? m_services.own() : ScreenTargets::Own{};
            const QRect underMouse = m_services.displays
                ? ScreenTargets::displayAt(m_services.displays->pointer(), displays)
                : QRect();
            // 9. Another display.
            const std::optional<QRect> named = RequestIntents::namedDisplay(question, displays, underMouse);
            if (named) {
                // The look under way is at the wrong display, so its result is given up and a new
                // one starts. If no app is found in front there, the previous target stays.
                gathered->dropped = true;
                const std::optional<App> there = ScreenTargets::targetAppOnDisplay(
                    ScreenTargets::frontAppOnDisplay(*named, windows, own), *named, windows, own);
                if (there)
                    m_targetApp = there;
                gathered = gather(m_targetApp, *named, false);
                diagnosticLog(QStringLiteral("talk: looking at the other display QRect(%1,%2 %3x%4)")
                                  .arg(named->x())
                                  .arg(named->y())
                                  .arg(named->width())
                                  .arg(named->height()));
            }
            // 10. A how-to naming an application.
            const std::vector<App> apps = runningApps();
            QStringList names;
            for (const App& app : apps)
                names << app.name;
            if (const std::optional<QString> name = RequestIntents::howToAppName(question, names)) {
                const App app = *std::find_if(apps.begin(), apps.end(), [&](const App& a) { return a.name == *name; });
                gathered->dropped = true;
                const std::optional<platform::FrontApps::App> front
                    = m_services.frontApps ? m_services.frontApps->frontmost() : std::nullopt;
                // The app is brought forward first, unless it is in front already, so that its
                // window is what the screenshot shows.
                if (m_services.frontApps && (!front || front->pid != app.pid)) {
                    co_await m_services.frontApps->activate(app, 0);
                    // Time for the window to come up. The object may be destroyed or a newer turn
                    // may begin meanwhile, so self is tested before anything else is touched.
                    co_await host.sleep(0.45);
                    if (!self)
                        co_return;
                    if (!current(*run)) {
                        gathered->dropped = true;
                        close(*run);
                        co_return;
                    }
                }
                m_targetApp = app;
                const std::optional<QRect> display
                    = named ? named : ScreenTargets::displayShowingApp(app, windows, displays);
                gathered = gather(app, display, true);
                // Keeps assemble() from choosing the target app again from what is in front.
                intake.appNamed = true;
                diagnosticLog(QStringLiteral("talk: a how-to names an app, looking there"));
            }
        }
    }
    // 11. Wait at most 12 s for the context.
    std::exception_ptr error;
    const std::optional<TalkContext> context = co_await waitForContext(gathered, error);
    if (!self)
        co_return;
    if (!context) {
        // Also reached by a turn that has been superseded; fail() checks for that itself and then
        // shows no message.
        fail(*run, error, run->continuesGuide);
        co_return;
    }
    if (!current(*run)) {
        close(*run);
        co_return;
    }
    co_await assemble(run, *context, intake, guideProgress, event, photo);
}

// Collects the prompt's parts in an order that matters: files the user dropped come before the
// open document, that before files seen on screen, and the page's text is read only when none of
// them gave anything. What was read also decides whether connectors go along. The arguments are
// taken by value because they must last through many waits.
QCoro::Task<> TalkTurn::assemble(std::shared_ptr<TalkRun> run, TalkContext context, Intake intake,
                                 std::optional<QString> guideProgress, std::optional<QString> event,
                                 std::shared_ptr<Photo> photo)
{
    QPointer<TalkTurn> self(this);
    Host& host = m_services.host;
    Material& material = m_services.material;
    const bool ordinary = run->questionSaved;
    // Asked after a wait before the turn goes on; self comes first because current() is a member.
    const auto stale = [&] { return !self || !current(*run); };
    diagnosticLog(QStringLiteral("talk: screen ready (%1 elements)").arg(context.elements.size()));
    run->timing.contextReady = host.now();
    run->timing.shotSeconds = context.shotTime;
    run->timing.elementsSeconds = context.elementsTime;
    run->timing.elements = context.elements.size();

    // 2–4.
    const ScreenTargets::Own own = m_services.own ? m_services.own() : ScreenTargets::Own{};
    // Settled on the display that was really captured. A how-to that named its app, a guide and an
    // event keep the target they have.
    if (!intake.appNamed && !run->continuesGuide && !run->isEvent
        && hookFilled(bool(m_services.windows), "talk: a turn", "windows"))
        m_targetApp = ScreenTargets::targetAppOnDisplay(m_targetApp, context.shot.displayBounds,
                                                        m_services.windows->onScreen(), own);
    run->browserScreen = m_targetApp && OthersWords::inApp(m_targetApp->appID, DesktopEntry::applicationFolders());
    m_screen = context.shot;
    m_elements = context.elements;

    TalkPrompt::Parts parts;
    const QDateTime now = host.now();
    parts.date = m_services.dates ? m_services.dates->format(now, QStringLiteral("EEEEdMMMMyjmm"))
                                  : QLocale().toString(now, QLocale::LongFormat);
    parts.timeZone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    parts.front = context.front;
    run->front = context.front;
    if (!context.elements.isEmpty() && material.promptList)
        parts.elements = material.promptList(context.elements, QRectF(context.shot.displayBounds));
    if (!run->isEvent) {
        parts.boards = material.boards ? material.boards() : QString();
        parts.sketches = material.sketches ? material.sketches() : QString();
    }
    const QRegularExpression wantsDocument = caseless(documentExpression);
    if (ordinary) {
        // 9. Dropped files.
        const QList<QUrl> dropped = std::exchange(m_attachments, {});
        if (!dropped.isEmpty() && material.readDroppedFiles) {
            const std::function<QCoro::Task<>(double)> sleep = host.sleep;
            QCoro::Task<std::optional<QList<TalkPrompt::Document>>> reading
                = within<QList<TalkPrompt::Document>>(material.readDroppedFiles(dropped), droppedWait, sleep);
            std::optional<QList<TalkPrompt::Document>> read = co_await std::move(reading);
            if (read)
                parts.dropped = std::move(*read);
            else if (self)
                diagnosticLog(QStringLiteral("talk: the dropped files took too long to read"));
            if (stale()) {
                // The files wait for the turn that is current now.
                if (self)
                    m_attachments = dropped + m_attachments;
                co_return close(*run);
            }
        }
        // 10. Recent jobs.
        if (material.recentJobs) {
            parts.recentJobs = material.recentJobs(run->question);
            run->readJobs = !parts.recentJobs.isEmpty();
        }
        // 11. The open document.
        if (wantsDocument.match(run->question).hasMatch() && m_targetApp && material.readFrontDocument) {
            // The open document's read ends at 4 s, like the files on screen.
            const std::function<QCoro::Task<>(double)> sleep = host.sleep;
            QCoro::Task<std::optional<std::optional<TalkPrompt::Document>>> reading
                = within<std::optional<TalkPrompt::Document>>(material.readFrontDocument(m_targetApp->pid),
                                                              documentWait, sleep);
            // Empty on the outside means the 4 s ran out, empty on the inside that there was no
            // document; the turn goes on without one in both cases.
            std::optional<std::optional<TalkPrompt::Document>> document = co_await std::move(reading);
            if (stale())
                co_return close(*run);
            if (document)
                parts.openDocument = *document;
            if (parts.openDocument)
                diagnosticLog(QStringLiteral("talk: read the open document (%1 characters)")
                                  .arg(parts.openDocument->text.size()));
        }
        // 12. Files on screen, 4 s at most.
        if (parts.dropped.isEmpty() && !parts.openDocument && material.readSelectedFiles) {
            QStringList labels;
            for (const ScreenElement& element : context.elements)
                labels << element.label;
            const bool fileManager = m_targetApp && platform::AppIds::matchesPrefix(m_targetApp->appID,
                                                                                   QStringLiteral("com.apple.finder"));
            const std::function<QCoro::Task<>(double)> sleep = host.sleep;
            QCoro::Task<std::optional<QList<TalkPrompt::Document>>> reading = within<QList<TalkPrompt::Document>>(
                material.readSelectedFiles(run->question, labels, fileManager), filesWait, sleep);
            std::optional<QList<TalkPrompt::Document>> files = co_await std::move(reading);
            if (stale())
                co_return close(*run);
            if (files && !files->isEmpty()) {
                parts.screenFiles = *files;
                diagnosticLog(QStringLiteral("talk: read %1 file(s) they're looking at").arg(files->size()));
            }
        }
        // True when any of the three sources gave something. It rules out the page below and the
        // connectors further down.
        run->readDocument = !parts.dropped.isEmpty() || parts.openDocument || !parts.screenFiles.isEmpty();
        for (const TalkPrompt::Document& document : parts.dropped + parts.screenFiles)
            run->documentNames << document.name;
        if (parts.openDocument)
            run->documentNames << parts.openDocument->name;
        // 13. The page in front.
        if (run->browserScreen && !run->readDocument && m_targetApp && material.readWindowText
            && caseless(pageAsked).match(run->question).hasMatch()
            && caseless(pageAbout).match(run->question).hasMatch()) {
            const TalkPrompt::Page page = co_await material.readWindowText(m_targetApp->pid);
            if (stale())
                co_return close(*run);
            const qsizetype characters = Graphemes::count(page.text);
            // Counted in graphemes: 400 is still too short, 401 is used. A text this short is left
            // out and readPage stays false, so connectors remain possible.
            if (characters <= 400) {
                diagnosticLog(QStringLiteral("talk: page text too short to use (%1 characters)").arg(characters));
            } else {
                parts.page = page;
                run->readPage = true;
                diagnosticLog(QStringLiteral("talk: read the page's text (%1 characters%2)")
                                  .arg(characters)
                                  .arg(page.whole ? QString() : QStringLiteral(", cut")));
            }
        }
    }
    if (event) {
        parts.event = *event;
        // Treats an event as built on job material, so no connectors are attached to it.
        run->readJobs = true;
    }
    parts.pixelSize = context.shot.pixelSize;
    parts.guideProgress = guideProgress;
    if (!guideProgress && material.guideLine)
        parts.guideLine = material.guideLine();
    parts.question = run->question;
    parts.typed = host.answeringTyped();
    parts.explainModel = intake.explainModel;
    // The reference photo goes left of their screen.
    QByteArray image = context.shot.jpeg;
    if (photo) {
        // Ends within the photo's own time limit, which perform() put around the search and which
        // has been running since then.
        co_await photo->done->wait();
        if (stale())
            co_return close(*run);
        const QImage screen = QImage::fromData(context.shot.jpeg);
        // If either picture is missing or they cannot be joined, the plain screenshot is sent and
        // the prompt names no reference.
        if (photo->image && !screen.isNull()) {
            if (const std::optional<QByteArray> picture = captionedImageData(
                    *photo->image, QStringLiteral("Reference photo: ") + photo->subject, screen,
                    QStringLiteral("Their screen"))) {
                image = *picture;
                parts.referenceSubject = photo->subject;
                // The turn holds it: its card shows it, its sketch is checked against it.
                QByteArray jpeg;
                QBuffer buffer(&jpeg);
                // When this encoding fails the request still carries the joined picture; only the
                // run is left without a reference.
                if (buffer.open(QIODevice::WriteOnly) && photo->image->save(&buffer, "JPEG", 85)) {
                    run->reference = TalkRun::Reference{photo->subject, jpeg};
                    m_reference = std::pair(run->id, *run->reference);
                }
                diagnosticLog(QStringLiteral("talk: reference photo for ") + photo->subject);
            }
        }
    }
    const TalkPrompt::Result prompt = TalkPrompt::assemble(parts);
    if (prompt.screenCut)
        diagnosticLog(QStringLiteral("talk: screen context cut to fit the turn"));
    if (intake.explainModel)
        diagnosticLog(QStringLiteral("talk: a lesson, so no reference photo"));
    run->material = prompt.material;
    // An event must not replace the material of the user's last question.
    if (!run->isEvent)
        m_lastMaterial = prompt.material;

    Request request;
    // The first that applies wins, so a typed request for a model goes out as "talk.sketch" and
    // not as "talk.typed".
    request.profile = run->continuesGuide ? QStringLiteral("guide")
        : intake.fast                     ? QStringLiteral("talk.sketch")
        : host.answeringTyped()           ? QStringLiteral("talk.typed")
                                          : QStringLiteral("talk.voice");
    if (!run->isEvent && material.profileBlock) {
        const std::optional<QString> targetAppID
            = m_targetApp ? std::optional<QString>(m_targetApp->appID) : std::nullopt;
        request.profileBlock = co_await material.profileBlock(targetAppID);
        if (stale())
            co_return close(*run);
    }
    if (ordinary && material.history)
        request.history = material.history(12);
    // Comes after the profile, block and history are set, since it overrides all three.
    if (const std::optional<ContextOverride>& given = contextOverride(); given) {
        request.profile = given->kind;
        request.profileBlock = given->text;
        request.history.clear();
    }
    request.text = prompt.text;
    request.imageJPEG = image;
    // Connectors are offered only when the prompt holds no text from documents, jobs or a page.
    if (!run->readDocument && !run->readJobs && !run->readPage && material.connectors)
        request.connectors = material.connectors();
    if (!run->isEvent
        && hookFilled(bool(m_services.reply.clearPreviousAnswer), "talk: a turn", "clear previous answer"))
        m_services.reply.clearPreviousAnswer();
    // A 3-D turn keeps its spoken lines until the sketch is built, or 45 s.
    if (intake.fast && host.holdSpeech) {
        host.holdSpeech();
        // Runs beside the request without being awaited, and ends by itself when the turn does.
        watchHeldSpeech(run, host.now());
    }
    // Set just before sending; complete() and fail() clear it, each only while it still names
    // their own run.
    m_streamingRun = run->id;

    if (!hookFilled(bool(m_services.reply.send), "talk: a turn", "send")) {
        fail(*run, std::make_exception_ptr(DescribedError(QStringLiteral("Talk answers aren't available yet."))),
             run->continuesGuide);
        co_return;
    }
    QPointer<TalkTurn> weak(this);
    // Pieces may arrive after a newer question has begun, and those are dropped. The closure
    // shares the run, which therefore lives as long as the stream does. received grows here so
    // that complete() can work out what has not been handed over.
    std::function<void(QString)> onText = [weak, run](QString piece) {
        if (!weak || !weak->current(*run))
            return;
        run->received += piece;
        if (!run->timing.firstText)
            run->timing.firstText = weak->m_services.host.now();
        if (hookFilled(bool(weak->m_services.reply.receive), "talk: a turn", "receive"))
            weak->m_services.reply.receive(*run, piece);
    };
    std::function<void()> onSearch = [weak, run] {
        if (!weak || !weak->current(*run))
            return;
        run->searched = true;
        diagnosticLog(QStringLiteral("talk: searching the web"));
    };
    try {
        const QString reply = co_await m_services.reply.send(request, intake.deeper, intake.fast, std::move(onSearch),
                                                             std::move(onText));
        if (!self)
            co_return;
        // Inside the try on purpose: an exception while finishing goes to fail() like one from the
        // request, so the turn is still closed.
        co_await complete(run, reply);
    } catch (...) {
        if (self)
            fail(*run, std::current_exception(), run->continuesGuide);
    }
}

// Sets an upper limit on how long the spoken lines of a 3-D turn are held back. It looks once a
// second, so the release can come about a second after the limit. It stops without releasing when
// the turn is superseded, nothing is held any more or the sketch has been built.
QCoro::Task<> TalkTurn::watchHeldSpeech(std::shared_ptr<TalkRun> run, QDateTime since)
{
    QPointer<TalkTurn> self(this);
    const std::function<QCoro::Task<>(double)> sleep = m_services.host.sleep;
    for (;;) {
        co_await sleep(1.0);
        if (!self || !current(*run) || !m_services.host.holdingSpeech || !m_services.host.holdingSpeech()
            || run->builtSketch)
            co_return;
        if (double(since.msecsTo(m_services.host.now())) / 1000.0 > sketchSpeechHold) {
            m_services.host.releaseHeldSpeech();
            co_return;
        }
    }
}

// Builds the written form of an answer from its spoken lines, leaving out those a card already
// shows. With "A" and "B" spoken and "B" on a card, the result is "A". The raw reply is parsed for
// its say lines only when nothing was spoken at all.
QString TalkTurn::typedAnswer(const TalkRun& run, const QString& reply)
{
    QStringList texts;
    for (const QString& line : run.spoken)
        if (!run.cardItems.contains(line))
            texts << line;
    if (run.spoken.isEmpty()) {
        for (const QString& line : reply.split(u'\n', Qt::SkipEmptyParts))
            if (const std::optional<TalkLine> parsed = TalkLine::parse(line))
                if (const TalkLine::Say* say = parsed->as<TalkLine::Say>())
                    texts << say->text;
    }
    return texts.join(u' ');
}

// Keeps a live guide moving after a reply. A guide that still has its step is refreshed if the
// reply brought no new one. A guide turn that leaves no current step gets one made from the reply,
// and if that fails too, the guide is told about the problem.
QCoro::Task<> TalkTurn::nextGuideStep(std::shared_ptr<TalkRun> run)
{
    const Guide& guide = m_services.guide;
    if (!guide.live || !guide.finished || !guide.hasCurrentStep)
        co_return;
    const std::optional<quintptr> which = guide.live();
    if (!which)
        co_return;
    if (!guide.finished() && guide.hasCurrentStep() && run->steps == 0 && guide.refreshWalkthrough)
        guide.refreshWalkthrough();
    if (!run->continuesGuide || guide.hasCurrentStep() || guide.finished())
        co_return;
    // A guide turn that gave no step makes one from what the reply did.
    // The step is built before the co_await: GCC 12 destroys an aggregate
    // temporary inside a co_await expression twice, which releases the
    // run's own line once too often.
    QPointer<TalkTurn> self(this);
    // Something pointed at becomes a click, else the last spoken line becomes a step to wait on.
    // With neither, step stays empty and the check at the end reports it.
    std::optional<TalkLine::Step> step;
    if (run->pointed)
        step = TalkLine::Step{QStringLiteral("click"), run->pointed->text, run->pointed->target, run->pointed->label, {}};
    else if (!run->spoken.isEmpty())
        step = TalkLine::Step{QStringLiteral("wait"), run->spoken.last(), {}, {}, {}};
    if (guide.presentStep && step)
        co_await guide.presentStep(*run, std::move(*step));
    if (!self)
        co_return;
    const Guide& after = m_services.guide;
    // The guide may have ended or been replaced while the step was presented; comparing with which
    // keeps the report from reaching a different guide.
    if (after.live() == which && !after.hasCurrentStep() && !after.finished() && after.reportProblem)
        after.reportProblem(QStringLiteral("I couldn't work out the next step."));
}

// Winds up a reply that has arrived. The rest of the text must be handed over before finish(), and
// held speech is released after it, so that the last lines are part of what is spoken. A
// superseded turn is only closed.
QCoro::Task<> TalkTurn::complete(std::shared_ptr<TalkRun> shared, QString reply)
{
    QPointer<TalkTurn> self(this);
    TalkRun& run = *shared;
    Host& host = m_services.host;
    if (!current(run))
        co_return close(run);
    // Hands over what the stream did not deliver: with "ab" received and a reply of "abcd", "cd"
    // follows. If nothing was streamed the whole reply goes through here. A reply that does not
    // begin with the received text adds nothing.
    if (reply.startsWith(run.received)) {
        const QString rest = reply.mid(run.received.size());
        if (!rest.isEmpty()) {
            run.received += rest;
            if (hookFilled(bool(m_services.reply.receive), "talk: a turn", "receive"))
                m_services.reply.receive(run, rest);
        }
    }
    if (hookFilled(bool(m_services.reply.finish), "talk: a turn", "finish"))
        m_services.reply.finish(run);
    if (m_streamingRun == run.id)
        m_streamingRun.reset();
    host.releaseHeldSpeech();
    if (hookFilled(bool(m_services.reply.clearDrawing), "talk: a turn", "clear drawing"))
        m_services.reply.clearDrawing();
    // The reply had no line that spoke, drew or made a step, so its plain text is shown instead of
    // leaving the user without an answer.
    if (!run.isEvent && run.spoken.isEmpty() && run.steps == 0 && !run.drew) {
        const QString answer = reply.trimmed();
        host.showAnswer(answer.isEmpty() ? QStringLiteral("I couldn't come up with an answer. Try asking again.")
                                         : answer);
    }
    const QStringList lines = reply.split(u'\n', Qt::SkipEmptyParts);
    diagnosticLog(QStringLiteral("talk reply: %1 characters, %2 lines").arg(reply.size()).arg(lines.size()));
    diagnosticLog(run.timing.line(host.now(), m_services.routeLabel ? m_services.routeLabel() : QString()));
    // Event turns count too: a job's turn that spoke needs no notice after it.
    if (!run.spoken.isEmpty() || run.drew)
        ++m_answered;
    if (host.answeringTyped() && run.steps == 0
        && hookFilled(bool(m_services.reply.showTypedReply), "talk: a turn", "show typed reply"))
        m_services.reply.showTypedReply(run.question, typedAnswer(run, reply));
    co_await nextGuideStep(shared);
    if (!self)
        co_return;
    // Nothing above has changed the state, so it has to be ended here. A silent event goes back to
    // idle without a trace.
    if (host.state().kind == State::Kind::thinking) {
        if (run.isEvent && run.spoken.isEmpty() && !run.drew) {
            host.setState(State::idle());
        } else {
            // Only an answer given during this turn is shown again.
            const std::optional<QString> last = host.lastAnswer();
            host.setState(State::of(State::Kind::answer,
                                    last && last != run.lastAnswerAtStart ? *last : QStringLiteral("Done.")));
        }
    }
    if ((!run.suggestions.isEmpty() || !run.actions.isEmpty() || !run.sources.isEmpty())
        && hookFilled(bool(m_services.reply.showFollowUps), "talk: a turn", "show follow ups"))
        m_services.reply.showFollowUps(run.suggestions, run.actions, run.sources);
    // Guide turns are not remembered. The front text is cut to 160 graphemes.
    if (!run.continuesGuide && hookFilled(bool(m_services.reply.remember), "talk: a turn", "remember"))
        m_services.reply.remember(run.question, run.spoken.join(u' '),
                                  run.front ? std::optional(Graphemes::left(*run.front, 160)) : std::nullopt);
    close(run);
}

QString TalkTurn::failureMessage(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ScreenshotError& capture) {
        return capture.text();
    } catch (const std::exception& other) {
        return errorDescription(other);
    } catch (...) {
        return QStringLiteral("Something went wrong.");
    }
}

// Adapts a TalkAI to the send hook's form. A failure result is thrown as a DescribedError, so
// assemble() has one path for failures and the message reaches the user through failureMessage().
// ai is held by reference and must outlive the wait.
QCoro::Task<QString> TalkTurn::ask(TalkAI& ai, Request request, bool deeper, bool fast,
                                   std::function<void()> onSearch, std::function<void(QString)> onText)
{
    TalkAI::Turn turn;
    turn.profile = std::move(request.profile);
    turn.profileBlock = std::move(request.profileBlock);
    for (auto& [role, text] : request.history)
        turn.history.append({std::move(role), std::move(text)});
    turn.text = std::move(request.text);
    turn.imageJPEG = std::move(request.imageJPEG);
    const TalkAI::Result result = co_await ai.reply(std::move(turn), std::move(request.connectors), deeper, fast,
                                                    std::move(onSearch),
                                                    std::move(onText));
    if (const auto* failure = std::get_if<TalkAI::Failure>(&result))
        throw DescribedError(failure->message);
    co_return std::get<QString>(result);
}

// Ends a turn that could not be answered. What the user sees depends on the turn: an event stays
// silent, a guide reports the problem in its own place, and a question gets a message. A
// superseded turn is logged and closed but changes nothing on screen.
void TalkTurn::fail(TalkRun& run, const std::exception_ptr& error, bool guideTurn)
{
    Host& host = m_services.host;
    if (m_streamingRun == run.id)
        m_streamingRun.reset();
    // A superseded turn leaves the marks to the current one.
    if (current(run) && hookFilled(bool(m_services.reply.clearDrawing), "talk: a turn", "clear drawing"))
        m_services.reply.clearDrawing();
    bool timedOut = false;
    // Rethrown only to tell a time-out from the rest, since an exception_ptr cannot be inspected
    // directly.
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutError&) {
        timedOut = true;
    } catch (...) {
    }
    const QString message = timedOut ? (guideTurn ? QStringLiteral("That took too long.")
                                                  : QStringLiteral("That took too long. Try asking again."))
                                     : failureMessage(error);
    diagnosticLog(timedOut ? QStringLiteral("talk: timed out waiting for the screen or the AI")
                           : QStringLiteral("talk: failed: ") + failureMessage(error));
    if (current(run)) {
        host.dropHeldSpeech();
        if (run.isEvent) {
            if (host.state().kind == State::Kind::thinking)
                host.setState(State::idle());
        } else if (guideTurn
                   && hookFilled(bool(m_services.guide.reportProblem), "talk: a turn", "guide report problem")) {
            m_services.guide.reportProblem(message);
        } else {
            host.showMessage(message);
        }
    }
    close(run);
}

// Ends the record of a turn, whether it was answered, failed or superseded, and so must not assume
// it is the current one.
void TalkTurn::close(TalkRun& run)
{
    // Only the record this turn wrote; a newer question's stays.
    if (run.questionSaved && hookFilled(bool(m_services.preferences), "talk: a turn", "preferences")) {
        const QVariantMap pending = m_services.preferences->value(pendingKey).toMap();
        // Text and time must both match: the same question asked twice has the same text but a
        // different time.
        if (pending.value(QStringLiteral("question")).toString() == run.question
            && pending.value(QStringLiteral("at")).toDouble() == run.savedAt)
            m_services.preferences->remove(pendingKey);
    }
    if (run.isEvent)
        m_services.host.setEventTurn(std::nullopt);
    // A newer turn has put its own id here, and that must stay.
    if (m_activeTalk == run.id)
        m_activeTalk.reset();
    if (hookFilled(bool(m_services.turnClosed), "talk: a turn", "turn closed"))
        m_services.turnClosed();
}

// Offers a question that a restart left unanswered, if it is recent enough. The offer lets the
// user ask again; nothing is sent from here.
void TalkTurn::offerInterruptedQuestion()
{
    if (!hookFilled(bool(m_services.preferences), "talk: a turn", "preferences"))
        return;
    const QVariant stored = m_services.preferences->value(pendingKey);
    if (!stored.isValid())
        return;
    // Removed before it is examined, so a record is offered once at most, and a damaged or old one
    // does not come back at the next start.
    m_services.preferences->remove(pendingKey);
    const QVariantMap pending = stored.toMap();
    const QString question = pending.value(QStringLiteral("question")).toString();
    bool isNumber = false;
    const double at = pending.value(QStringLiteral("at")).toDouble(&isNumber);
    // A time that is missing, not a number or not finite makes the age below meaningless, so the
    // record is ignored.
    if (question.isEmpty() || !isNumber || !std::isfinite(at))
        return;
    const double now = double(m_services.host.now().toMSecsSinceEpoch()) / 1000.0;
    if (now - at >= offerWindow)
        return;
    if (hookFilled(bool(m_services.showBubble), "talk: a turn", "show bubble"))
        m_services.showBubble(QStringLiteral("I restarted before I could answer. Ask again?"));
    if (hookFilled(bool(m_services.offer), "talk: a turn", "offer")) {
        // Up to 70 characters the question is its own label. A longer one gets its first 60 and an
        // ellipsis as the label, while the full text is what is asked: 85 characters show as 61.
        if (question.size() <= 70)
            m_services.offer({question}, {});
        else
            m_services.offer({}, {{question.left(60) + u'\u2026', question}});
    }
    diagnosticLog(QStringLiteral("talk: offered the question interrupted by a restart"));
}

} // namespace vimsel
