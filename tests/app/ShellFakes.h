/*
 * Gives tests a complete set of services for the application shell, where a call leaves a line of
 * text in a string list, changes a plain field or returns a canned answer. ShellRig owns that
 * list, a real Store and the fakes that live as long as the rig; services_() packs them into an
 * AppServices together with factories for the rest. The factories run only when the code under
 * test calls them, and several leave a raw pointer in the rig so a test can steer what was made.
 * Fields that a factory reads must therefore be set before it runs. Work handed to the delay hook
 * waits in a list until runDelayed() releases it.
 */
#pragma once

#include "FakeCloud.h"
#include "FakeFileTrash.h"
#include "FakeInputAccess.h"
#include "FakeNotchStack.h"

#include "app/AppServices.h"
#include "kit/CopyOf.h"
#include "store/JsonCoding.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QCoroTimer>
#include <QTemporaryDir>
#include <QPointer>
#include <QWindow>

#include <chrono>

// Fakes of every service the application delegate builds on. Each records
// its calls, in order, in one shared log.
namespace vimsel::test {

using CallLog = QStringList;

// Base that turns a call into a log line. It keeps a reference to the list, so the list must
// outlive every fake built on it.
class LoggingFake {
public:
    LoggingFake(CallLog& log, QString name) : m_log(log), m_name(std::move(name)) {}
    // Const so that const overrides can log too: the list is held by reference, and constness of
    // the fake does not reach it. With the name "hotkeys", the call "start" becomes
    // "hotkeys.start".
    void note(const QString& call) const { m_log << m_name + QLatin1Char('.') + call; }

protected:
    // One list is shared by the fakes rather than one kept for each, because only then does the
    // position of a line show the order of calls between different services.
    CallLog& m_log;
    QString m_name;
};

// Logs requests without acting on them: begin() and finish() leave the phase alone, so a test that
// needs a new phase calls setPhase() itself.
class FakeDictation : public DictationController, public LoggingFake {
public:
    explicit FakeDictation(CallLog& log) : LoggingFake(log, QStringLiteral("dictation")) {}
    Phase phase() const override { return currentPhase; }
    bool handsFree() const override { return isHandsFree; }
    std::optional<QString> lastResult() const override { return last; }
    void handle(const HotkeyMonitor::Event& event) override
    {
        // The kind is logged as its enum number, so reordering the enumerators changes the
        // expected lines.
        note(QStringLiteral("handle ") + QString::number(int(event.kind)));
    }
    void begin(DictationMode mode, bool handsFree) override
    {
        // The suffix appears only for a hands-free start. The flag goes into the log and not into
        // isHandsFree, which a test sets on its own.
        note(QStringLiteral("begin ") + rawValue(mode) + (handsFree ? " handsFree" : ""));
    }
    void finish() override { note(QStringLiteral("finish")); }
    void pasteLast() override { note(QStringLiteral("pasteLast")); }
    void showMessage(const QString& text, bool) override
    {
        // The text is kept apart from the log as well, so a test can check messages without
        // stripping the prefix. The bool argument is dropped.
        messages << text;
        note(QStringLiteral("message ") + text);
    }
    // Stores the phase before emitting, because a directly connected slot that reads phase() must
    // already see the new one. Writing currentPhase by hand changes the answer without a signal.
    void setPhase(Phase phase)
    {
        currentPhase = std::move(phase);
        Q_EMIT phaseChanged();
    }

    Phase currentPhase = Phase::idle();
    bool isHandsFree = false;
    std::optional<QString> last;
    QStringList messages;
};

// Models a hotkey monitor whose start can fail at first and succeed later, steered by three flags.
class FakeHotkeys : public HotkeyMonitor, public LoggingFake {
public:
    explicit FakeHotkeys(CallLog& log) : LoggingFake(log, QStringLiteral("hotkeys")) {}
    bool start() override
    {
        note(QStringLiteral("start"));
        // A failed attempt does not clear installed, so once it is true start() keeps returning
        // true even if startSucceeds is switched off afterwards.
        if (startSucceeds)
            installed = true;
        return installed;
    }
    bool tapInstalled() const override { return installed; }
    bool canStartLater() const override { return startsLater; }
    bool startSucceeds = false;
    // Answers canStartLater() and nothing else; start() does not look at it.
    bool startsLater = true;
    bool installed = false;
};

// Records what the assistant was asked to do. Its state moves only through setState(), and
// isBusy() stays false whatever that state is.
class FakeAssistant : public AssistantController, public LoggingFake {
public:
    explicit FakeAssistant(CallLog& log) : LoggingFake(log, QStringLiteral("assistant")) {}
    State state() const override { return current; }
    // The flag is spelled out as "write" or "talk", so the two ways of listening can be told apart
    // in the log.
    void startListening(bool write) override { note(write ? "startListening write" : "startListening talk"); }
    void stopListening() override { note(QStringLiteral("stopListening")); }
    void cancelListening() override { note(QStringLiteral("cancelListening")); }
    void toggleHandsFree() override { note(QStringLiteral("toggleHandsFree")); }
    void stopEverything() override { note(QStringLiteral("stopEverything")); }
    void askTyped(const QString& text, AskOrigin) override { note(QStringLiteral("askTyped ") + text); }
    // Finishes the task inside the call: the completion has run with true and "done" before
    // runAgent() returns. Callers must therefore have their own state ready before they call, and
    // the completion has to be callable.
    void runAgent(const QString& task, bool, AgentCompletion completion) override
    {
        note(QStringLiteral("runAgent ") + task);
        completion(true, QStringLiteral("done"));
    }
    void showRoutineMessage(const QString& name, const QString& text) override
    {
        note(QStringLiteral("routineMessage ") + name + QStringLiteral(": ") + text);
    }
    void showJobProgress(const QString& line) override { note(QStringLiteral("jobProgress ") + line); }
    void offerInterruptedQuestion() override { note(QStringLiteral("offerInterruptedQuestion")); }
    void showHoldHint() override { note(QStringLiteral("showHoldHint")); }
    bool isBusy() const override { return false; }
    int showTourIslandText(const QString&, bool) override { return 0; }
    void clearTourIslandText(bool) override {}
    // Ends at once without suspending, so a caller that awaits speech goes straight on. The shared
    // flag is not read.
    QCoro::Task<> speakAndWait(QString, std::shared_ptr<bool>) override { co_return; }
    QCoro::Task<> speakWithReveal(QString, std::function<void(int)>, std::shared_ptr<bool>) override { co_return; }
    // Same order as FakeDictation::setPhase(): the value first, then the signal, so listeners read
    // the new state.
    void setState(State state)
    {
        current = std::move(state);
        Q_EMIT stateChanged();
    }
    State current = State::idle();
};

// A recorder that records nothing. start() only logs and leaves recording false; a test calls
// setRecording(true) to play the part of a recording that has begun.
class FakeMeetings : public MeetingRecorder, public LoggingFake {
public:
    explicit FakeMeetings(CallLog& log) : LoggingFake(log, QStringLiteral("meetings")) {}
    bool isRecording() const override { return recording; }
    bool isPaused() const override { return paused; }
    std::optional<QString> error() const override { return failure; }
    QUuid currentMeetingID() const override { return meetingID; }
    // Fixed at 65 whatever the time passed in, so text built from it does not depend on the clock.
    double elapsed(const QDateTime&) const override { return 65; }
    QCoro::Task<> start(std::optional<QString> title, std::optional<bool> video) override
    {
        // A missing title is logged as "-" and an unset video choice adds nothing, which keeps
        // "not given" apart from "off". The title "Standup" with video false gives "meetings.start
        // Standup noVideo"; neither given gives "meetings.start -".
        note(QStringLiteral("start ") + title.value_or(QStringLiteral("-")) +
             (video ? (*video ? " video" : " noVideo") : ""));
        co_return;
    }
    // Takes real time on purpose of order: "stop" is logged at the call and "stopped" after the
    // wait, so lines that land between them show a caller that did not await the end.
    QCoro::Task<std::optional<Meeting>> stop() override
    {
        note(QStringLiteral("stop"));
        // Needs a running event loop to resume. The lines below use members, so the recorder must
        // still exist when the wait is over.
        co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        note(QStringLiteral("stopped"));
        // Cleared directly, so recordingChanged is not emitted here as it is in setRecording().
        // The result is empty, which callers see as a stop that yields no meeting.
        recording = false;
        co_return std::nullopt;
    }
    void pause() override { note(QStringLiteral("pause")); }
    void resume() override { note(QStringLiteral("resume")); }
    // Changes the flag before the signal, so a slot that asks isRecording() gets the new answer.
    // It emits even when the value stays the same.
    void setRecording(bool on)
    {
        recording = on;
        Q_EMIT recordingChanged();
    }

    bool recording = false;
    bool paused = false;
    std::optional<QString> failure;
    // Random for each fake but constant during its life, so a test compares against this field and
    // not against a literal.
    QUuid meetingID = QUuid::createUuid();
};

// Has no log, unlike its neighbours: only its state matters, and a test drives that through
// setState().
class FakeVideo : public MeetingVideoRecorder {
public:
    State state() const override { return current; }
    void setState(State state)
    {
        current = state;
        Q_EMIT stateChanged();
    }
    State current = State::idle;
};

// Logs the request to stop video but does not touch FakeVideo, so the video state stays as the
// test left it.
class FakeDirector : public MeetingVideoDirector, public LoggingFake {
public:
    explicit FakeDirector(CallLog& log) : LoggingFake(log, QStringLiteral("director")) {}
    QCoro::Task<> stopVideo() override
    {
        note(QStringLiteral("stopVideo"));
        co_return;
    }
};

class FakeDetector : public MeetingDetector, public LoggingFake {
public:
    explicit FakeDetector(CallLog& log) : LoggingFake(log, QStringLiteral("detector")) {}
    void start() override { note(QStringLiteral("start")); }
    bool reportsCall() const override { return onCall; }
    // Set by a test to pretend that a call is going on; start() does not affect it.
    bool onCall = false;
    void handleMeetTabEvent(const QString& event, const std::optional<QString>& title) override
    {
        // A tab without a title is logged with "-", so the line has the same shape in both cases.
        note(QStringLiteral("tab ") + event + QLatin1Char(' ') + title.value_or(QStringLiteral("-")));
    }
};

class FakeTabs : public TabRecordingReceiver, public LoggingFake {
public:
    explicit FakeTabs(CallLog& log) : LoggingFake(log, QStringLiteral("tabs")) {}
    // Only the operation name reaches the log; the other arguments are ignored. The reply is
    // {"ok": true} for any operation, unknown ones included.
    QCoro::Task<QJsonObject> handle(QString op, std::optional<QString>, QByteArray, QJsonObject) override
    {
        note(QStringLiteral("handle ") + op);
        co_return QJsonObject{{QStringLiteral("ok"), true}};
    }
};

// Opens no port. The address is there from construction, so baseURL() answers even before start().
class FakeLibrary : public LibraryServer, public LoggingFake {
public:
    explicit FakeLibrary(CallLog& log) : LoggingFake(log, QStringLiteral("library")) {}
    void start() override { note(QStringLiteral("start")); }
    std::optional<QUrl> baseURL() const override { return base; }
    // Set to an empty optional by a test that needs a server without an address.
    std::optional<QUrl> base = QUrl(QStringLiteral("http://127.0.0.1:4747"));
};

// Each step is logged and completes at once. Nothing is written to the store, so a recording looks
// the same after transcribe() as before it.
class FakePipeline : public RecordingPipeline, public LoggingFake {
public:
    explicit FakePipeline(CallLog& log) : LoggingFake(log, QStringLiteral("pipeline")) {}
    QCoro::Task<> transcribe(Recording recording, bool) override
    {
        note(QStringLiteral("transcribe ") + recording.fileName);
        co_return;
    }
    QCoro::Task<> summarizeRecording(QUuid id, bool) override
    {
        note(QStringLiteral("summarizeRecording ") + json::uuidText(id));
        co_return;
    }
    QCoro::Task<std::optional<QString>> summarizeMeeting(QUuid) override
    {
        // Logged without the id, unlike summarizeRecording(), so the log does not tell which
        // meeting was meant.
        note(QStringLiteral("summarizeMeeting"));
        co_return std::nullopt;
    }
    QCoro::Task<Import> importVideo(QString, Recording::Kind) override { co_return Import{}; }
};

// One object answers for both kinds of recovery, so the log shows how the two are ordered against
// each other. What it "recovers" is whatever a test put in its fields beforehand; both are empty
// by default.
class FakeRecovery : public RecordingRecovery, public MeetingRecovery, public LoggingFake {
public:
    explicit FakeRecovery(CallLog& log) : LoggingFake(log, QStringLiteral("recovery")) {}
    QCoro::Task<QList<Recording>> recoverAll() override
    {
        note(QStringLiteral("recoverAll"));
        co_return copyOf(recordings);
    }
    std::optional<Meeting> recoverInterrupted(Store&) override
    {
        note(QStringLiteral("recoverInterrupted"));
        // The field is returned and not used up, so a second call gives the same meeting again.
        return meeting;
    }
    QList<Recording> recordings;
    std::optional<Meeting> meeting;
};

// An updater with nothing to offer: started() stays false even after start(), and no version is
// ever waiting.
class FakeUpdater : public AppUpdater, public LoggingFake {
public:
    explicit FakeUpdater(CallLog& log) : LoggingFake(log, QStringLiteral("updater")) {}
    void start() override { note(QStringLiteral("start")); }
    bool started() const override { return false; }
    std::optional<QString> waitingVersion() const override { return std::nullopt; }
    bool checking() const override { return false; }
    bool canCheck() const override { return false; }
    void checkForUpdates() override { note(QStringLiteral("check")); }
    bool installNow() override { return false; }
    QString versionText() const override { return QStringLiteral("1.0"); }
};

// One fake for every service the shell only starts, calls once or asks.
class FakeStartable : public ConnectorSuggestions,
                      public SkillResearch,
                      public HelperDock,
                      public MeetingCountdown,
                      public VirtualNotch,
                      public NotchDrop,
                      public RoutineRunner,
                      public LoggingFake {
public:
    // The name comes from the rig, because the same type serves as several services and only the
    // prefix tells their lines apart.
    FakeStartable(CallLog& log, QString name) : LoggingFake(log, std::move(name)) {}
    // One override covers every base that declares this start(). That is why a separate object is
    // made for each service instead of sharing one.
    void start() override { note(QStringLiteral("start")); }
    void refresh() override { note(QStringLiteral("refresh")); }
    std::optional<QRect> restingFrame() const override { return std::nullopt; }
};

// A single object behind many interfaces, so one fixed prefix would not do. Its methods write the
// full line, service name included, straight to the log and skip note(). Methods with an empty
// body leave no trace, so a test cannot assert on them.
class FakeServices : public WhatsNewCard,
                     public BrowserSetup,
                     public StickyCards,
                     public PeepPrompt,
                     public JobManager,
                     public DaySuggestions,
                     public SuggestionOffer,
                     public CompanionCursor,
                     public TalkAI,
                     public ScreenOverlay,
                     public HandOff,
                     public MeetingNotesExport,
                     public TourMusic,
                     public LoggingFake {
public:
    explicit FakeServices(CallLog& log) : LoggingFake(log, QString()) {}
    void showIfUpdated() override { m_log << QStringLiteral("whatsNew.showIfUpdated"); }
    void refreshCopy() override { m_log << QStringLiteral("browserSetup.refreshCopy"); }
    QList<Browser> installedBrowsers() override { return {}; }
    void startWalkThrough(const QString&) override { m_log << QStringLiteral("browserSetup.startWalkThrough"); }
    void load() override { m_log << QStringLiteral("stickyCards.load"); }
    void watch(MeetingDetector&) override { m_log << QStringLiteral("peepPrompt.watch"); }
    // Read from a field so a test can pretend that work is under way; hasRecentlyFinished() has no
    // such switch.
    bool hasRunningJobs() const override { return runningJobs; }
    bool hasRecentlyFinished() const override { return false; }
    void start() override { m_log << QStringLiteral("daySuggestions.start"); }
    QCoro::Task<QList<DaySuggestion>> sweep(bool) override { co_return QList<DaySuggestion>(); }
    void show(const QList<DaySuggestion>& list) override
    {
        // Only the number of suggestions is logged: a list of two gives "suggestionOffer.show 2".
        m_log << QStringLiteral("suggestionOffer.show ") + QString::number(list.size());
    }
    void setEnabled(bool on) override
    {
        m_log << QStringLiteral("cursor.setEnabled ") + (on ? "true" : "false");
    }
    void setMode(CompanionCursor::Mode mode) override
    {
        m_log << QStringLiteral("cursor.setMode ") + QString::number(int(mode));
    }
    bool enabled() const override { return false; }
    void showBubble(const QString&, bool) override {}
    void showSpokenCaption(const QUuid&, const QString&) override {}
    void layoutBubble(const QString&, int) override {}
    void endSpokenCaption(const QUuid&) override {}
    void goHome(double) override {}
    void applySettings() override {}
    void setBadgeSymbol(const std::optional<QString>&) override {}
    void fly(const QRectF&, const std::optional<QString>&) override {}
    void present(Drawing drawing) override
    {
        // Reveals the drawing immediately instead of after an animation, so whatever the caller
        // hung on that moment runs inside present(). The hook may be empty, and calling an empty
        // std::function would throw.
        if (drawing.reveal)
            drawing.reveal();
    }
    void dropDrawings() override {}
    void prewarmOffline() override { m_log << QStringLiteral("talkAI.prewarmOffline"); }
    QCoro::Task<TalkAI::Result> reply(TalkAI::Turn, QList<Connector>, bool, bool, std::function<void()>,
                                      std::function<void(const QString&)>) override
    {
        m_log << QStringLiteral("talkAI.reply");
        // Each turn ends in a failure, so a caller takes its error path; the callbacks passed in
        // are not invoked.
        co_return TalkAI::Failure{};
    }
    int markCount() const override { return overlayMarks; }
    bool showMark(const MarkPoint&, const MarkShot&) override { return true; }
    void showMarks(const QList<MarkPoint>&, const MarkShot&) override {}
    // Logs only. overlayMarks keeps its value, so markCount() reports the same number after a
    // clear until the test changes it.
    void clear() override { m_log << QStringLiteral("overlay.clear"); }
    void showGuideStep(const MarkPoint&, const QList<MarkPoint>&, const MarkShot&) override {}
    void showStepResult(bool, int) override {}
    void showActionTarget(const MarkPoint&, QSizeF) override {}
    void showClick(QPointF, const QRectF&, const std::optional<MarkShot>&) override {}
    void setGuideHooks(std::function<void()>, std::function<void()>) override {}
    void beginRegionPick() override { m_log << QStringLiteral("handOff.beginRegionPick"); }
    std::optional<QString> exportMeetingToObsidian(const QUuid&) override
    {
        m_log << QStringLiteral("notes.exportMeeting");
        return std::nullopt;
    }
    void exportRecordingToObsidian(const QUuid&) override {}
    bool obsidianVaultExists() const override { return false; }
    void chooseObsidianVault() override {}
    QString obsidianNoteLocation(const QString&) const override { return {}; }
    void openObsidianNote(const QString&) override {}
    void setWanted(bool) override {}
    void stop() override {}

    bool runningJobs = false;
    int overlayMarks = 0;
};

// Tracks whether the pen is out, since callers ask isDrawing() after penOut() and penAway(). The
// marks flag is separate and changes only when a test sets it.
class FakeBoard : public DrawingBoard, public LoggingFake {
public:
    explicit FakeBoard(CallLog& log) : LoggingFake(log, QStringLiteral("board")) {}
    bool isDrawing() const override { return drawing; }
    bool hasMarks() const override { return marks; }
    void penOut(bool) override
    {
        drawing = true;
        note(QStringLiteral("penOut"));
    }
    void penAway(double clearAfter, bool) override
    {
        drawing = false;
        // The delay becomes part of the line: 2.5 gives "board.penAway 2.5".
        note(QStringLiteral("penAway ") + QString::number(clearAfter));
    }
    // Puts the pen away without a log line and leaves marks untouched.
    void clear() override { drawing = false; }
    QList<Stroke> currentStrokes() override { return {}; }
    QList<Stroke> strokesForQuestion() override { return {}; }
    std::optional<QRectF> drawnScreenFrame() const override { return std::nullopt; }
    bool drawing = false;
    bool marks = false;
};

class FakeClearTray : public ClearTray, public LoggingFake {
public:
    explicit FakeClearTray(CallLog& log) : LoggingFake(log, QStringLiteral("clearTray")) {}
    bool hasMarks() const override { return marks; }
    // Records the request but keeps marks as it is, so hasMarks() does not turn false by itself.
    void clearEverything() override { note(QStringLiteral("clearEverything")); }
    bool marks = false;
};

class FakeTextPrompt : public TextPromptPanel, public LoggingFake {
public:
    explicit FakeTextPrompt(CallLog& log) : LoggingFake(log, QStringLiteral("textPrompt")) {}
    void show() override { note(QStringLiteral("show")); }
};

class FakeHomePanel : public HomePanel, public LoggingFake {
public:
    explicit FakeHomePanel(CallLog& log) : LoggingFake(log, QStringLiteral("homePanel")) {}
    void showMorningBrief() override { note(QStringLiteral("showMorningBrief")); }
    // Whether the panel opens is logged, but the page is not.
    void show(bool open, Page) override { note(open ? "show open" : "show closed"); }
    void toggle() override { note(QStringLiteral("toggle")); }
    void hide() override { note(QStringLiteral("hide")); }
    void showPage(Page) override { note(QStringLiteral("showPage")); }
    void refit() override {}
};

// Serves as result card or as suggestion strip, and the rig makes one object for each. It writes
// no log and finds nothing.
class FakeCard : public ResultCard, public SuggestionStrip {
public:
    QWindow* panel() const override { return window; }
    int presentPanel(const ResultCardContent&) override { return 0; }
    void close() override {}
    void setEventStage(const ResultCardEventStage&) override {}
    void findPhotos(const QString&) override {}
    void findPhoto(const QString&) override {}
    void findPlaces(const QString&) override {}
    void showReference(const QString&, const QImage&) override {}
    void showStock(const QString&, const QString&, const std::optional<QRectF>&) override {}
    // Borrowed, not owned: the test that sets it keeps the window alive. Null means there is no
    // panel.
    QWindow* window = nullptr;
};

// Remembers which windows were asked for, so isVisible() answers from the calls made and not from
// the screen.
class FakeWindows : public WindowHost, public LoggingFake {
public:
    explicit FakeWindows(CallLog& log) : LoggingFake(log, QStringLiteral("windows")) {}
    ~FakeWindows() override
    {
        // Runs in the destructor body, before the members are destroyed, so the hook can still use
        // the fields of this object.
        if (whenGone)
            whenGone();
    }
    void showSettings(SettingsNavigation::Tab tab) override
    {
        // Marked visible before the real window is shown, so code that reacts to the showing
        // already finds it so. No method here removes an entry; a test that closes a window takes
        // it out of the set.
        visible.insert(Window::settings);
        note(QStringLiteral("showSettings ") + QString::number(int(tab)));
        if (shown)
            shown->show();
    }
    void showWelcome() override
    {
        visible.insert(Window::welcome);
        note(QStringLiteral("showWelcome"));
        if (shown)
            shown->show();
    }
    // Unlike the settings and the welcome, this does not enter the visible set.
    void showFileTranscription() override { note(QStringLiteral("showFileTranscription")); }
    bool isVisible(Window window) const override { return visible.contains(window); }
    void bringToFront(Window window) override
    {
        note(QStringLiteral("bringToFront ") + QString::number(int(window)));
    }
    void activate() override { note(QStringLiteral("activate")); }
    void applyCaptureVisibility(bool on) override
    {
        note(QStringLiteral("captureVisibility ") + (on ? "true" : "false"));
    }
    QSet<Window> visible;
    // A real window shown for the settings and the welcome, where a case
    // needs one drawn.
    QWindow* shown = nullptr;
    // Run as it goes, as a nested event loop in a destructor would.
    std::function<void()> whenGone;
};

// Keeps the states as values beside the log, so a test can compare enums as well as text.
class FakeStatusItem : public StatusItem, public LoggingFake {
public:
    explicit FakeStatusItem(CallLog& log) : LoggingFake(log, QStringLiteral("statusItem")) {}
    void setState(OrbMark::MenuBarState state) override
    {
        // Appends each call, repeats included, so a state set twice in a row shows up twice.
        states << state;
        // The text comes from OrbMark itself, so rewording a description there changes these
        // lines.
        note(QStringLiteral("setState ") + OrbMark::accessibilityDescription(state));
    }
    bool available() const override { return true; }
    QList<OrbMark::MenuBarState> states;
};

// The whole set, wired into AppServices, over a real store in a temporary
// data folder.
struct ShellRig {
    // Declared first so that it is built before the fakes that take a reference to it and
    // destroyed after them.
    CallLog log;
    QTemporaryDir folder;
    // Its path comes from folder, which must therefore be declared above it.
    Preferences preferences{folder.filePath(QStringLiteral("preferences.conf"))};
    // Here for its side effect: a member initializer is the way to create the directory after
    // folder exists and before trash is constructed with that path. Moving it below trash would
    // change that order.
    bool trashMade = QDir(folder.path()).mkpath(QStringLiteral("trash"));
    FakeFileTrash trash{folder.filePath(QStringLiteral("trash"))};
    // Built in the constructor body, from preferences and trash. Standing after both, it is
    // destroyed before them.
    std::unique_ptr<Store> store;
    FakeCloud cloud;
    FakeInputAccess input;
    FakeNotchStack notch;
    FakeUpdater updater{log};
    FakeStartable connectorSuggestions{log, QStringLiteral("connectorSuggestions")};
    FakeStartable meetingCountdown{log, QStringLiteral("meetingCountdown")};
    FakeStartable skillResearch{log, QStringLiteral("skillResearch")};
    FakeStartable virtualNotch{log, QStringLiteral("virtualNotch")};
    FakeStartable notchDrop{log, QStringLiteral("notchDrop")};
    FakeStartable helperDock{log, QStringLiteral("helperDock")};
    FakeServices services{log};
    FakeBoard board{log};
    FakeClearTray clearTray{log};
    FakeTextPrompt textPrompt{log};
    FakeHomePanel homePanel{log};
    FakeCard resultCard;
    FakeCard suggestionStrip;
    FakeRecovery recovery{log};

    // What the delegate made, for the test to steer.
    FakeDictation* dictation = nullptr;
    FakeHotkeys* hotkeys = nullptr;
    FakeAssistant* assistant = nullptr;
    FakeMeetings* meetings = nullptr;
    FakeVideo* video = nullptr;
    FakeDirector* director = nullptr;
    FakeLibrary* library = nullptr;
    FakeWindows* windows = nullptr;
    // Copied into FakeWindows when that is made, so it must be set earlier; afterwards use
    // windows->shown.
    QWindow* shownWindow = nullptr;
    FakeStatusItem* statusItem = nullptr;
    // Copied into FakeHotkeys at creation, like the flag below; later changes go through the
    // hotkeys pointer.
    bool hotkeysStart = false;
    bool hotkeysStartLater = true;
    // Unlike the hotkey flags, this is read at each query, so a change takes effect at the next
    // call.
    int microphone = 3;
    QList<QUrl> opened;
    QString clipboard;
    QStringList preparedLocales;
    std::function<void(std::function<void(HotkeyMonitor::Capture)>, std::function<void()>)> recorderHooks;
    // Delayed work, by delay, for the test to run.
    QList<std::pair<int, std::function<void()>>> delayed;

    // The settings go into the store here, before services_() can hand it out, so the code under
    // test finds them at its first look.
    explicit ShellRig(const Settings& settings = Settings())
    {
        store = std::make_unique<Store>(folder.filePath(QStringLiteral("data")),
                                        Store::Services{preferences, trash});
        store->setSettings(settings);
    }

    // Runs the parked work whose delay equals ms exactly and keeps the rest in order; no time
    // passes. With delays 100, 500 and 100, runDelayed(100) runs two and leaves the 500. If the
    // first of them schedules another 100, that one waits for the next call.
    void runDelayed(int ms)
    {
        // Iterates over a copy, because the work may call the delay hook, which appends to the
        // list while this loop is running.
        const auto pending = delayed;
        // Emptied before the loop and not after it, or newly scheduled work would be lost.
        delayed.clear();
        for (const auto& [delay, work] : pending) {
            if (delay == ms)
                work();
            else
                delayed.append({delay, work});
        }
    }

    // Fills in the services afresh on each call, over the same fakes. The lambdas capture the rig
    // by address, so the rig must stay where it is and outlive the result and whatever was built
    // from it.
    AppServices services_()
    {
        AppServices s;
        s.shell.store = store.get();
        s.shell.preferences = &preferences;
        s.cloud.service = &cloud;
        s.shell.inputAccess = &input;
        // The pattern of the factories below: log the making, keep a raw pointer for the test,
        // then give up ownership through the return. The line comes before the constructor, so the
        // log shows when each service was asked for.
        s.dictation.makeController = [this](Store&) {
            log << QStringLiteral("make dictation");
            auto made = std::make_unique<FakeDictation>(log);
            dictation = made.get();
            return made;
        };
        s.meetings.makeRecorder = [this](Store&) {
            log << QStringLiteral("make meetings");
            auto made = std::make_unique<FakeMeetings>(log);
            meetings = made.get();
            return made;
        };
        s.meetings.makeVideoRecorder = [this](Store&) {
            log << QStringLiteral("make video");
            auto made = std::make_unique<FakeVideo>();
            video = made.get();
            return made;
        };
        // No pointer is kept, so a test sees the pipeline only through its log lines. The
        // detector, tab receiver and routines below are made the same way.
        s.recordings.makePipeline = [this](Store&) {
            log << QStringLiteral("make pipeline");
            return std::make_unique<FakePipeline>(log);
        };
        // Takes the pipeline by reference, so one must exist before the library server can be
        // made. The detector needs a recorder, and the video director a video recorder, in the
        // same manner.
        s.server.makeLibraryServer = [this](Store&, RecordingPipeline&) {
            log << QStringLiteral("make library");
            auto made = std::make_unique<FakeLibrary>(log);
            library = made.get();
            return made;
        };
        s.meetings.makeDetector = [this](Store&, MeetingRecorder&) {
            log << QStringLiteral("make detector");
            return std::make_unique<FakeDetector>(log);
        };
        s.meetings.makeVideoDirector = [this](MeetingVideoRecorder&) {
            log << QStringLiteral("make director");
            auto made = std::make_unique<FakeDirector>(log);
            director = made.get();
            return made;
        };
        s.meetings.makeTabReceiver = [this](Store&) {
            log << QStringLiteral("make tabs");
            return std::make_unique<FakeTabs>(log);
        };
        s.talk.makeAssistant = [this](Store&) {
            log << QStringLiteral("make assistant");
            auto made = std::make_unique<FakeAssistant>(log);
            assistant = made.get();
            return made;
        };
        s.results.makeRoutines = [this](Store&, AssistantController&) {
            log << QStringLiteral("make routines");
            return std::make_unique<FakeStartable>(log, QStringLiteral("routines"));
        };
        // Writes no "make" line, so the first trace of the hotkeys in the log is a call on them.
        s.dictation.makeHotkeys = [this] {
            auto made = std::make_unique<FakeHotkeys>(log);
            made->startSucceeds = hotkeysStart;
            made->startsLater = hotkeysStartLater;
            hotkeys = made.get();
            return made;
        };
        s.island.makeFlowBar = [this](const AppServices::Island::Inputs&) {
            log << QStringLiteral("make flowBar");
            // A bare QObject is enough, since the caller gets nothing more specific than that to
            // hold.
            return std::make_unique<QObject>();
        };
        s.island.prepareFlowBar = [this] { log << QStringLiteral("flowBar.prepare"); };
        s.shell.makeStatusItem = [this] {
            log << QStringLiteral("make statusItem");
            auto made = std::make_unique<FakeStatusItem>(log);
            statusItem = made.get();
            return made;
        };
        s.shell.showTrayStandIn = [this](bool behind) {
            log << (behind ? QStringLiteral("trayStandIn.show behind") : QStringLiteral("trayStandIn.show"));
        };
        // Makes no log line of its own; the windows appear in the log with their first call.
        s.shell.makeWindows = [this](SettingsNavigation&) {
            auto made = std::make_unique<FakeWindows>(log);
            made->shown = shownWindow;
            windows = made.get();
            return made;
        };
        s.notch.stack = &notch;
        s.results.createResultDeck = [this] { log << QStringLiteral("resultDeck.create"); };
        s.updates.updater = &updater;
        // The same object is assigned to many slots; each assignment converts it to the interface
        // of that slot.
        s.updates.whatsNew = &services;
        s.notch.homePanel = &homePanel;
        s.connectors.connectorSuggestions = &connectorSuggestions;
        s.meetings.meetingCountdown = &meetingCountdown;
        s.connectors.skillResearch = &skillResearch;
        s.notch.virtualNotch = &virtualNotch;
        s.server.browserSetup = &services;
        s.notch.notchDrop = &notchDrop;
        s.helpers.helperDock = &helperDock;
        s.panels.stickyCards = &services;
        s.panels.peepPrompt = &services;
        s.jobs.manager = &services;
        s.results.daySuggestions = &services;
        s.results.suggestionOffer = &services;
        // A coroutine that logs when called and finishes without suspending, so awaiting it costs
        // no turn of the event loop.
        s.cloud.pullMemory = [this]() -> QCoro::Task<> {
            log << QStringLiteral("memory.pullFromCloud");
            co_return;
        };
        s.screen.textPrompt = &textPrompt;
        s.screen.companionCursor = &services;
        s.actions.talkAI = &services;
        s.screen.drawingBoard = &board;
        s.screen.screenOverlay = &services;
        s.panels.clearTray = &clearTray;
        s.panels.handOff = &services;
        s.cards.resultCard = &resultCard;
        s.cards.suggestionStrip = &suggestionStrip;
        // Both recovery slots share one fake, so its recordings and meeting fields set up both
        // answers.
        s.meetings.meetingRecovery = &recovery;
        s.recordings.recordingRecovery = &recovery;
        s.recordings.notesExport = &services;
        s.voice.tourMusic = &services;
        s.shell.checkPreviousLaunch = [this] { log << QStringLiteral("crashReports.checkPreviousLaunch"); };
        s.shell.markCleanExit = [this] { log << QStringLiteral("crashReports.markCleanExit"); };
        s.shell.registerBrandFonts = [this] { log << QStringLiteral("fonts.register"); };
        s.shell.startConnectivity = [this] { log << QStringLiteral("connectivity.start"); };
        s.shell.isOnline = [] { return true; };
        s.shell.requestFocusAuthorization = [this] { log << QStringLiteral("focus.request"); };
        s.cloud.loadPromptBundle = [this] { log << QStringLiteral("promptBundle.loadCache"); };
        s.speech.prepare = [this](QString locale) -> QCoro::Task<> {
            // Kept in a list too, so a test can check the locales and their order without parsing
            // the log.
            preparedLocales << locale;
            log << QStringLiteral("speech.prepare ") + locale;
            co_return;
        };
        s.shell.setShortcutRecorderHooks = [this](auto begin, auto end) {
            log << QStringLiteral("shortcutRecorder.hooks");
            // A test that wants the begin and end callbacks sets recorderHooks before this runs;
            // otherwise they are dropped and only the log line remains.
            if (recorderHooks)
                recorderHooks(std::move(begin), std::move(end));
        };
        s.shell.microphoneStatus = [this] { return microphone; };
        s.shell.requestMicrophone = [this] { log << QStringLiteral("microphone.request"); };
        s.shell.notify = [this](const QString& text) { log << QStringLiteral("notify ") + text; };
        s.shell.openUrl = [this](const QUrl& url) {
            opened << url;
            log << QStringLiteral("open ") + url.toString();
            // Reports success for any address and opens nothing.
            return true;
        };
        // Keeps the last text only, without a log line, so a second copy replaces the first.
        s.shell.setClipboardText = [this](const QString& text) { clipboard = text; };
        s.shell.pointer = [] { return QPoint(); };
        // The handler is discarded, so no pointer movement reaches the code under test; the wake
        // handler below is treated alike.
        s.shell.watchPointer = [this](auto) { log << QStringLiteral("pointer.watch"); };
        s.shell.watchWake = [this](auto) { log << QStringLiteral("wake.watch"); };
        // Parks the work instead of starting a timer, which lets a test decide when it runs and
        // keeps real delays out of it. A request for 250 logs "after 250" and waits for
        // runDelayed(250).
        s.shell.after = [this](int ms, QObject* context, std::function<void()> work) {
            log << QStringLiteral("after ") + QString::number(ms);
            // As a timer does, the work dies with its context.
            delayed.append({ms, [alive = QPointer<QObject>(context), context, work = std::move(work)] {
                                 // The guarded pointer is null both when the context died and when
                                 // none was given. The raw pointer tells the two apart: null means
                                 // there was no context, so the work runs; otherwise the context
                                 // is gone and the work is skipped. It is only compared, not
                                 // dereferenced.
                                 if (alive || !context)
                                     work();
                             }});
        };
        return s;
    }
};

} // namespace vimsel::test
