/*
 * Checks LiveGuide, the class that leads a user step by step through a task in another app,
 * together with its helpers GuideDoIt, StepTargets and HitTest. A test builds a World of fakes,
 * starts a guide in it, presents a step, then plays the user through the fake pointer watch or
 * calls doIt. Time is a fake clock that moves when a test advances it, so delays are checked just
 * before and just after they run out. Reported events land in World::events, while clicks, key
 * combinations, scrolls and typed text land in the fakes' own lists. The order matters: front app,
 * windows and tree are set up before the call that reads them, and starting a second guide
 * destroys the first.
 */
#include "FakeAccessibilityTree.h"
#include "FakeClock.h"
#include "FakeFrontApps.h"
#include "FakeGuideSession.h"
#include "FakeKeyPoster.h"
#include "FakePointerWatch.h"
#include "FakeWindowList.h"
#include "LogTail.h"
#include "actions/agents/AccessibilityCalls.h"
#include "kit/CopyOf.h"
#include "kit/KeyNames.h"
#include "library/guide/GuideDoIt.h"
#include "library/guide/HitTest.h"
#include "library/guide/LiveGuide.h"
#include "platform/KeyCodes.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

namespace vimsel {
// Events as failures print them.
char* toString(const GuideEvent& event)
{
    // Qt Test finds this overload by argument-dependent lookup, which is why it sits in the
    // namespace of GuideEvent. QTest::toString allocates the text, and QCOMPARE frees it after
    // printing.
    return QTest::toString(GuideEvent::name(event.kind) + QStringLiteral(" ") + event.text);
}
} // namespace vimsel
using Kind = GuideEvent::Kind;
using Input = platform::PointerInput;
using App = platform::FrontApps::App;

namespace {

// Three processes that must stay distinct, because the guide decides by process id whether a press
// was in its own windows, in the expected app or elsewhere. Taskbar items in the tests use 40, a
// fourth process.
constexpr qint64 ownPid = 10;
constexpr qint64 mailPid = 20;
constexpr qint64 otherPid = 30;

// Tests that compare whole elements or ids pass their own id; the others share the default of 1.
ScreenElement element(const QString& role, const QString& label, QRectF frame, qint64 id = 1)
{
    ScreenElement out;
    out.id = id;
    out.role = role;
    out.label = label;
    out.frame = frame;
    return out;
}

// The step carries both a target, which can be found again by its label, and a spot at the middle
// of its frame. For a frame at (100, 100) sized 80 by 30 the spot is (140, 115).
GuideStep clickOn(const ScreenElement& target, const QString& text = QStringLiteral("Click it"))
{
    GuideStep step;
    step.kind = LessonStep::Kind::click;
    step.text = text;
    step.target = target;
    step.spot = target.frame.center();
    return step;
}

// Leaves target, spot and label empty, so the step has no place on the screen unless the test adds
// one afterwards.
GuideStep ofKind(LessonStep::Kind kind, const QString& text)
{
    GuideStep step;
    step.kind = kind;
    step.text = text;
    return step;
}

// One guide in Mail with every outside service faked.
struct World {
    // The fakes are declared ahead of the guide that holds pointers to them. Members are destroyed
    // in reverse order, so the guide goes before these do.
    test::FakeClock clock;
    test::FakePointerWatch pointer;
    test::FakeFrontApps apps;
    test::FakeWindowList windows;
    test::FakeKeyPoster keys;
    test::FakeLessonStore lessons;
    // The answer to the next hit tests, until a test changes it. Empty means nothing was found
    // under the pointer, which the guide describes as "an empty spot".
    std::optional<HitElement> hit;
    QList<QPointF> hitsAsked;
    QList<QPointF> pressed;
    // False stands for a control that refuses an accessibility press, so Do it has to fall back to
    // a click from the key poster.
    bool controlTakesPress = false;
    QStringList combos;
    QStringList scrolled;
    QStringList typed;
    QList<GuideEvent> events;
    // Fake-clock times, one for each entry of events and in the same order.
    QList<double> eventTimes;
    std::unique_ptr<LiveGuide> guide;
    // When set, presses are hit-tested and controls pressed in it as the
    // app does.
    platform::AccessibilityTree* tree = nullptr;
    // Owned here because the hitAt service captures the raw pointer.
    std::unique_ptr<HitTest> hits;

    // Mail has to be in front before start() runs, since start() hands the current front app to
    // the guide.
    World() { apps.front = App{1, mailPid, QStringLiteral("org.gnome.Evolution"), QStringLiteral("Mail")}; }

    // The lambdas keep a pointer to this World, so it must stay at one address for as long as a
    // guide uses them.
    GuideServices services()
    {
        GuideServices s;
        s.clock = &clock;
        s.pointer = &pointer;
        s.apps = &apps;
        s.windows = &windows;
        // A QCoro task starts running when it is called, and this one has no co_await. The answer
        // is therefore ready on return, and tests can check the outcome of a press without running
        // an event loop.
        s.hitAt = [this](QPointF point) -> QCoro::Task<std::optional<HitElement>> {
            hitsAsked << point;
            // A copy: GCC 12 moves from a member named by co_return.
            const std::optional<HitElement> found = hit;
            co_return copyOf(found);
        };
        s.keys = &keys;
        s.pressControl = [this](QPointF point) -> QCoro::Task<bool> {
            pressed << point;
            co_return copyOf(controlTakesPress);
        };
        // Replaces the two fakes above with the real code on top of the given tree; hit,
        // hitsAsked, pressed and controlTakesPress then play no part. The tree must be set before
        // start(), because this choice is made once for a guide.
        if (tree) {
            hits = std::make_unique<HitTest>(HitTest::Services{tree, &windows, ownPid});
            s.hitAt = [hits = hits.get()](QPointF point) { return hits->at(point); };
            // The init-capture copies the pointer, so changing World::tree later does not affect a
            // running guide.
            s.pressControl = [tree = tree](QPointF point) { return AccessibilityCalls::pressControl(tree, point); };
        }
        s.postKeyCombo = [this](QString text) -> QCoro::Task<bool> {
            combos << text;
            co_return true;
        };
        s.postScroll = [this](QString direction, int lines, std::optional<QPointF> point) {
            // Records "down 5" for a scroll without a place and "up 5 at" for one sent to a point.
            scrolled << QStringLiteral("%1 %2%3").arg(direction).arg(lines).arg(point ? QStringLiteral(" at") : QString());
        };
        s.postTypedText = [this](QString text) -> QCoro::Task<> {
            typed << text;
            co_return;
        };
        s.lessons = &lessons;
        s.ownPid = ownPid;
        // A fixed time in UTC, so the creation date of a lesson can be compared exactly.
        s.now = [] { return QDateTime(QDate(2026, 4, 1), QTime(12, 0), Qt::UTC); };
        return s;
    }

    // Makes a new guide from the app in front at this moment. The returned reference holds until
    // the next start() or guide.reset(), as both destroy the guide behind it. Without a lesson it
    // is a plain guide, with one it is a replay.
    LiveGuide& start(std::optional<Lesson> lesson = std::nullopt, std::optional<int> total = std::nullopt)
    {
        guide = std::make_unique<LiveGuide>(QStringLiteral("attach the report and send it"), total, std::move(lesson),
                                            apps.front, services());
        // Set after construction, so an event sent from within the constructor would not be
        // recorded.
        guide->onEvent = [this](GuideEvent event) {
            events << event;
            eventTimes << clock.now();
        };
        return *guide;
    }

    // Plays a press by the user. The false marks input the app did not post itself; the guide
    // ignores input where it is true. Buttons follow the X11 numbering, where 3 is the right
    // button and 5 is the wheel turning down.
    void press(QPointF at, int button = 1) { Q_EMIT pointer.input(Input{Input::Kind::button, at.toPoint(), button, false, 0}); }
    void move(QPointF at) { Q_EMIT pointer.input(Input{Input::Kind::moved, at.toPoint(), 0, false, 0}); }
    void key(qint64 stored, quint64 modifiers = 0)
    {
        // Steps store one set of key codes while the pointer watch reports X keycodes, so the code
        // is translated here as the guide will see it. A code without a translation becomes 0.
        const int code = int(platform::KeyCodes::xkbKeycode(stored).value_or(0));
        Q_EMIT pointer.input(Input{Input::Kind::key, QPoint(), code, false, modifiers});
    }
};

// Many tests use bare coordinates measured against this frame: it spans (100, 100) to (180, 130),
// with its middle at (140, 115).
const ScreenElement sendButton = element("AXButton", "Send", QRectF(100, 100, 80, 30));
const ScreenElement mailWindow = element("window", "Inbox", QRectF(0, 0, 1000, 800), 9);

} // namespace

// Qt Test runs the private slots as tests in the order declared, and a slot ending in _data
// supplies the rows for its namesake. Tests share nothing but the log folder, since they build
// their own World.
class TestLiveGuide : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before the tests, so the log lines that some of them read back through LogTail are
    // written to the temporary folder.
    void initTestCase() { QVERIFY(test::LogTail::pinFolder(m_logFolder.path())); }

    // The guide itself.
    void startsFromTheAppOrTheLesson();
    void filesEachEventAfterItsDelay_data();
    void filesEachEventAfterItsDelay();
    void backAndStuckAtOnce();
    void pauseFinishAndLostPlaces();
    void replacedGuideStaysQuiet();
    void takesQueuedSteps();
    void takesLessonStepsToTheEnd();
    void makesLessons();
    void cards();

    // The progress prompt.
    void promptOfTheMailExample();
    void shortestPromptAndLessonTails();

    // Watching the user.
    void pressesOnAndOffTarget();
    void followsThroughTheTaskbar();
    void taskbarPressThatChangesNothing();
    void followsTheStepIntoAnotherApp();
    void hoverRest();
    void typingAndReturn();
    void exactKeyCombination();
    void scrollBursts();

    // Do it.
    void doItRefusals();
    void riskyPressAsksTwice();
    void bringsTheAppForwardFirst();
    void performsEachKind();
    void slowTreeLeavesTheMainThreadFree_data();
    void slowTreeLeavesTheMainThreadFree();

    // Step targets.
    void matchesTargets();
    void normalisesLabels_data();
    void normalisesLabels();
    void pressesOnTheTarget();

private:
    // A member rather than a local, so the folder lives until the last test is over; QTemporaryDir
    // then deletes it.
    QTemporaryDir m_logFolder;
};

void TestLiveGuide::startsFromTheAppOrTheLesson()
{
    World world;
    // Something staged before the guide exists, as if left by an earlier one. Starting a guide
    // must clear it, or it could end up in the next lesson.
    world.lessons.staged.append({QByteArray("old"), 1, QRectF()});
    LiveGuide& guide = world.start();
    QCOMPARE(guide.appName, QStringLiteral("Mail"));
    QCOMPARE(guide.bundleID, QStringLiteral("org.gnome.Evolution"));
    QCOMPARE(guide.expectedPID, qint32(mailPid));
    QVERIFY(guide.canAct);
    QCOMPARE(world.lessons.cleared, 1);

    Lesson lesson;
    lesson.appName = QStringLiteral("Files");
    lesson.bundleID = QStringLiteral("org.gnome.Nautilus");
    lesson.steps = {LessonStep{LessonStep::Kind::wait, QStringLiteral("Wait")}};
    LiveGuide& replay = world.start(lesson);
    QCOMPARE(replay.appName, QStringLiteral("Files"));
    QCOMPARE(replay.bundleID, QStringLiteral("org.gnome.Nautilus"));
    // A lesson knows its app by name and bundle but not by process, so a replay begins without an
    // expected process.
    QVERIFY(!replay.expectedPID);

    world.apps.front.reset();
    // With no front app and no lesson there is no name to take, and the guide falls back to a
    // neutral phrase that still reads well in its texts.
    QCOMPARE(world.start().appName, QStringLiteral("the app"));
}

// The delay is the time from the user's act to the event being sent. The last column says what
// becomes of the step: added to done, kept as interrupted, or dropped without trace.
void TestLiveGuide::filesEachEventAfterItsDelay_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("delay");
    QTest::addColumn<QString>("filed");
    QTest::newRow("continued") << int(Kind::continued) << 0.2 << "done";
    QTest::newRow("skipped") << int(Kind::skipped) << 0.2 << "dropped";
    QTest::newRow("clicked") << int(Kind::clicked) << 0.7 << "done";
    QTest::newRow("wrong click") << int(Kind::wrongClick) << 0.9 << "interrupted";
    QTest::newRow("switched app") << int(Kind::switchedApp) << 0.2 << "interrupted";
    QTest::newRow("did it") << int(Kind::didIt) << 0.8 << "done";
}

void TestLiveGuide::filesEachEventAfterItsDelay()
{
    QFETCH(int, kind);
    QFETCH(double, delay);
    QFETCH(QString, filed);
    World world;
    LiveGuide& guide = world.start();
    guide.present(clickOn(sendButton));
    QVERIFY(guide.watching());
    const GuideEvent event{Kind(kind), QStringLiteral("button \"Send\"")};
    // handle() picks the 0.2 s for these two by itself, whereas report() is told its delay by the
    // caller.
    if (event.kind == Kind::continued || event.kind == Kind::skipped)
        guide.handle(event);
    else
        guide.report(event, delay);
    // The step is taken away at once although its event is still to come. A second press during
    // the delay thus has no step to count for.
    QVERIFY(!guide.watching());
    QVERIFY(!guide.current);
    // Brackets the delay: for a click of 0.7 s there is nothing at 0.69 s and one event at 0.71 s.
    world.clock.advance(delay - 0.01);
    QVERIFY(world.events.isEmpty());
    world.clock.advance(0.02);
    QCOMPARE(world.events, QList<GuideEvent>{event});
    QCOMPARE(guide.done.size(), filed == QLatin1String("done") ? 1 : 0);
    QCOMPARE(guide.interrupted().has_value(), filed == QLatin1String("interrupted"));
    // A long wait shows the event is sent once and leaves no timer behind that sends it again.
    world.clock.advance(10);
    QCOMPARE(world.events.size(), 1);
}

void TestLiveGuide::backAndStuckAtOnce()
{
    World world;
    LiveGuide& guide = world.start();
    // No step is showing yet, so there is nothing to mark as interrupted. The event arrives
    // without the clock moving.
    guide.handle({Kind::back, {}});
    QCOMPARE(world.events, (QList<GuideEvent>{GuideEvent{Kind::back, {}}}));
    QVERIFY(!guide.interrupted());

    guide.present(clickOn(sendButton));
    guide.queued << ofKind(LessonStep::Kind::wait, QStringLiteral("Later"));
    guide.handle({Kind::stuck, {}});
    QCOMPARE(world.events.size(), 2);
    // Being stuck keeps the step as interrupted, so the next prompt can name it, but empties the
    // queue, whose steps were meant to follow that one.
    QCOMPARE(guide.interrupted()->text, QStringLiteral("Click it"));
    QVERIFY(guide.queued.isEmpty());
    QVERIFY(!guide.current);
    QVERIFY(!guide.watching());
}

void TestLiveGuide::pauseFinishAndLostPlaces()
{
    World world;
    LiveGuide& guide = world.start();
    // A place known by coordinates alone. Once the screen has changed there is no label to find it
    // by.
    GuideStep pointOnly = ofKind(LessonStep::Kind::click, QStringLiteral("Click there"));
    pointOnly.spot = QPointF(5, 5);
    pointOnly.mark = MarkPoint{0.1, 0.1, QStringLiteral("1"), QStringLiteral("circle"), 0, 0};
    guide.present(pointOnly);
    guide.queued << clickOn(sendButton) << pointOnly << ofKind(LessonStep::Kind::keys, QStringLiteral("Keys"));
    guide.losePlaces();
    QVERIFY(guide.placesLost);
    QVERIFY(guide.current->lostPlace);
    QVERIFY(!guide.current->spot && !guide.current->mark);
    // A step with a labelled target keeps its spot, because the label can be looked up again on
    // the new screen. The keys step never had a place, so it is not marked as lost either.
    QVERIFY(!guide.queued[0].lostPlace && guide.queued[0].spot);
    QVERIFY(guide.queued[1].lostPlace);
    QVERIFY(!guide.queued[2].lostPlace);

    guide.pause();
    // Pausing differs from finishing: the current step stays, to be shown or taken up again, while
    // the watch stops and the queued steps go.
    QVERIFY(guide.current);
    QVERIFY(guide.queued.isEmpty());
    QVERIFY(!guide.watching());
    // A new step resumes watching and trusts places again.
    guide.present(clickOn(sendButton));
    QVERIFY(guide.watching());
    QVERIFY(!guide.placesLost);

    guide.finish();
    QVERIFY(guide.finished);
    QVERIFY(!guide.current);
    QVERIFY(!guide.watching());
}

void TestLiveGuide::replacedGuideStaysQuiet()
{
    World world;
    LiveGuide& first = world.start();
    first.present(clickOn(sendButton));
    first.report({Kind::clicked, {}}, 0.7);
    // Destroys the guide with an event still due in 0.7 s. Had the timer survived, it would call
    // into a deleted object.
    world.guide.reset();
    world.clock.advance(5);
    QVERIFY(world.events.isEmpty());
    QCOMPARE(world.clock.pendingCount(), size_t(0));
    // Nor does its watch hear anything.
    world.press(sendButton.frame.center());
    QVERIFY(world.hitsAsked.isEmpty());
}

void TestLiveGuide::takesQueuedSteps()
{
    World world;
    LiveGuide& guide = world.start();
    // The same label at a new place with a new id, as after the window moved between planning the
    // step and taking it.
    const ScreenElement moved = element("AXButton", "Send", QRectF(300, 300, 80, 30), 4);
    GuideStep byLabel = ofKind(LessonStep::Kind::click, QStringLiteral("By label"));
    byLabel.label = QStringLiteral("Send");
    GuideStep placed = ofKind(LessonStep::Kind::click, QStringLiteral("Placed by a point"));
    placed.spot = QPointF(1, 1);
    GuideStep keysStep = ofKind(LessonStep::Kind::keys, QStringLiteral("Press keys"));

    guide.queued = {clickOn(sendButton), placed, keysStep};
    // Taking a queued step looks its label up among the elements now on the screen. The result has
    // the element just found, with its present frame, in place of the one stored when the step was
    // queued.
    const std::optional<GuideStep> first = guide.takeQueued({moved});
    QCOMPARE(first->target, moved);
    // A point without a label cannot be placed again: dropped, the keys step comes.
    QCOMPARE(guide.takeQueued({moved})->text, QStringLiteral("Press keys"));
    QVERIFY(!guide.takeQueued({moved}));

    // A labelled step missing from the screen empties the queue.
    guide.queued = {byLabel, keysStep};
    // The keys step behind it needs no place but goes as well: it was planned to come after a step
    // that cannot be done.
    QVERIFY(!guide.takeQueued({element("AXButton", "Cancel", QRectF(0, 0, 10, 10))}));
    QVERIFY(guide.queued.isEmpty());
}

// Walks through a saved lesson with nextLessonStep, which returns a pair: the step ready to show,
// or the one that could not be placed. Both are empty once the lesson is over.
void TestLiveGuide::takesLessonStepsToTheEnd()
{
    World world;
    Lesson lesson;
    lesson.appName = QStringLiteral("Mail");
    LessonStep send(LessonStep::Kind::click, QStringLiteral("Click Send"), QStringLiteral("Send"));
    send.role = QStringLiteral("AXButton");
    // Positions are stored as fractions of the window. In the 1000 by 800 window below, 0.9 and
    // 0.1 give (900, 80). The right button's middle at (900, 70) is 10 away from it, the left
    // one's at (70, 60) is over 800 away.
    send.relX = 0.9;
    send.relY = 0.1;
    LessonStep keys(LessonStep::Kind::keys, QStringLiteral("Save it"));
    keys.keys = QStringLiteral("cmd+s");
    lesson.steps = {send, keys, LessonStep{LessonStep::Kind::hover, QStringLiteral("Hover somewhere")}};
    LiveGuide& guide = world.start(lesson);

    // Of two Send buttons the one near where it was in its window.
    const ScreenElement left = element("AXButton", "Send", QRectF(50, 50, 40, 20), 1);
    const ScreenElement right = element("AXButton", "Send", QRectF(880, 60, 40, 20), 2);
    auto [step, unplaced] = guide.nextLessonStep({left, right}, {mailWindow});
    QVERIFY(step && !unplaced);
    QCOMPARE(step->target, right);
    QCOMPARE(step->window, mailWindow.frame);
    auto [second, none] = guide.nextLessonStep({}, {});
    // The text "cmd+s" from the lesson is parsed into a key code and modifiers. A keys step needs
    // no elements or windows, so empty lists do.
    QCOMPARE(second->keys, (KeyCombo{1, modifierFlag::command}));
    QVERIFY(!none);
    // A hover without a label cannot be placed.
    auto [third, lost] = guide.nextLessonStep({}, {});
    QVERIFY(!third);
    QCOMPARE(lost->text, QStringLiteral("Hover somewhere"));
    // The index also moves past the step that could not be placed, so the next call goes on
    // instead of meeting it again.
    QCOMPARE(guide.lessonIndex, 3);
    auto [end, nothing] = guide.nextLessonStep({}, {});
    QVERIFY(!end && !nothing);
}

void TestLiveGuide::makesLessons()
{
    World world;
    LiveGuide& guide = world.start();
    GuideStep first = clickOn(sendButton, QStringLiteral("Click Send"));
    first.window = QRectF(0, 0, 400, 200);
    GuideStep keys = ofKind(LessonStep::Kind::keys, QStringLiteral("Save"));
    keys.keys = KeyCombo{1, modifierFlag::command | modifierFlag::shift};
    GuideStep outside = clickOn(element("AXButton", "Far", QRectF(500, 500, 20, 20)));
    outside.window = QRectF(0, 0, 400, 200);
    guide.done = {first, keys, outside};
    // The step still showing is saved too, after the three done ones, which makes four in the
    // lesson.
    guide.current = ofKind(LessonStep::Kind::type, QStringLiteral("Type the name"));
    guide.current->typed = QStringLiteral("Report");
    guide.startOffset = 2;

    const Lesson lesson = guide.makeLesson(QStringLiteral("Send report"));
    QCOMPARE(lesson.name, QStringLiteral("Send report"));
    QCOMPARE(lesson.appName, QStringLiteral("Mail"));
    QCOMPARE(lesson.steps.size(), 4);
    QCOMPARE(lesson.steps[0].label, QStringLiteral("Send"));
    QCOMPARE(lesson.steps[0].role, QStringLiteral("AXButton"));
    // The middle of the button, (140, 115), divided by the window size: 140 / 400 is 0.35 and 115
    // / 200 is 0.575.
    QCOMPARE(lesson.steps[0].relX, 0.35);
    QCOMPARE(lesson.steps[0].relY, 0.575);
    QCOMPARE(lesson.steps[1].keys, QStringLiteral("cmd+shift+s"));
    // Outside its window: normalising clamps it.
    QCOMPARE(lesson.steps[2].relX, 1.0);
    QCOMPARE(lesson.steps[3].typed, QStringLiteral("Report"));
    // Attaching starts from the guide's start offset rather than from zero, so that what was
    // staged for steps before the lesson's first one stays out.
    QCOMPARE(world.lessons.attachedFrom, 2);
    // The id must parse as a UUID; fromString gives a null one for other text.
    QVERIFY(!QUuid::fromString(lesson.id).isNull());
    QCOMPARE(lesson.created, QDateTime(QDate(2026, 4, 1), QTime(12, 0), Qt::UTC));
}

void TestLiveGuide::cards()
{
    World world;
    LiveGuide& guide = world.start();
    GuideCard card = guide.card(false, std::nullopt);
    // Before the first step the card already counts 1, so it does not show a step zero while the
    // first one is being worked out.
    QCOMPARE(card.number, 1);
    QCOMPARE(card.text, QString());
    QCOMPARE(card.kind, GuideCard::StepKind::wait);
    QVERIFY(card.keys.isEmpty());

    GuideStep keys = ofKind(LessonStep::Kind::keys, QStringLiteral("Press it"));
    keys.keys = KeyCombo{40, modifierFlag::command | modifierFlag::shift};
    guide.present(keys);
    card = guide.card(true, QStringLiteral("Trouble"));
    // The stored command modifier is shown to the user as Ctrl, the key they will really press
    // here.
    QCOMPARE(card.keys, (QStringList{"Ctrl", "Shift", "K"}));
    QCOMPARE(card.kind, GuideCard::StepKind::keys);
    QVERIFY(card.busy);
    QCOMPARE(card.problem, QStringLiteral("Trouble"));

    // After the third step and before the fourth: number 3, no text.
    guide.done = {keys, keys, keys};
    guide.current.reset();
    QCOMPARE(guide.card(true, std::nullopt).number, 3);
    guide.plan = {QStringLiteral("Open"), QStringLiteral("Attach"), QStringLiteral("Send")};
    // Beyond the end of a plan of three, so the card falls back to the last part, index 2. Once
    // finished it gives 3, one past the last, so no part counts as still open.
    guide.part = 7;
    QCOMPARE(guide.card(false, std::nullopt).part, 2);
    guide.finish();
    card = guide.card(false, std::nullopt);
    QCOMPARE(card.text, QStringLiteral("All done"));
    QCOMPARE(card.part, 3);
    guide.plan = {QStringLiteral("Only")};
    // Set back by hand, since finish() above would otherwise keep the card at its "All done"
    // state.
    guide.finished = false;
    QCOMPARE(guide.card(false, std::nullopt).part, 0);

    // A replay from lesson step 5 shows 5 of the lesson's count.
    Lesson lesson;
    for (int i = 0; i < 8; ++i)
        lesson.steps << LessonStep{LessonStep::Kind::wait, QStringLiteral("Step")};
    LiveGuide& replay = world.start(lesson);
    // Four lesson steps were skipped and none are done, so the step now presented is the fifth.
    // The total comes from the lesson's eight steps.
    replay.startOffset = 4;
    replay.present(ofKind(LessonStep::Kind::wait, QStringLiteral("Fifth")));
    card = replay.card(false, std::nullopt);
    QCOMPARE(card.number, 5);
    QCOMPARE(card.total, 8);
    QVERIFY(card.replaying);
}

// Pins the whole prompt word for word, since it is what the next step is asked with. The parts for
// the total, the steps done and the interrupted step are present here; the next test leaves them
// out.
void TestLiveGuide::promptOfTheMailExample()
{
    World world;
    LiveGuide& guide = world.start(std::nullopt, 4);
    guide.done = {ofKind(LessonStep::Kind::click, QStringLiteral("Click New Message."))};
    guide.present(ofKind(LessonStep::Kind::click, QStringLiteral("Click the paper clip.")));
    const GuideEvent event{Kind::wrongClick, StepTargets::describe(HitElement{mailPid, "AXButton", "Format", QRectF()})};
    // The prompt is read without advancing the clock: the step counts as interrupted as soon as it
    // is reported, not when its event goes out 0.9 s later.
    guide.report(event, 0.9);
    QCOMPARE(guide.progressPrompt(event),
             QStringLiteral("Live guide in progress for Mail: attach the report and send it (about 4 steps).\n"
                            "Steps done so far:\n"
                            "1. Click New Message.\n"
                            "The step they were on: Click the paper clip.\n"
                            "What just happened: they clicked something else: button \"Format\". If that took them off "
                            "track, say so kindly and guide them back.\n"
                            "Give the next step for this screen (or the few steps that belong on it), or [DONE] when "
                            "the task is complete."));
    // Mentioned once only.
    QVERIFY(!guide.progressPrompt({Kind::continued, {}}).contains(QStringLiteral("The step they were on")));
}

void TestLiveGuide::shortestPromptAndLessonTails()
{
    World world;
    // An app's name comes from outside and is put into a prompt made of lines. The double quote
    // becomes a single one and the line break a blank, so the name cannot start a line of its own.
    world.apps.front->name = QStringLiteral("Ma\"il\n");
    LiveGuide& guide = world.start();
    QCOMPARE(guide.progressPrompt({Kind::switchedApp, QStringLiteral("Files")}).split(u'\n'),
             (QStringList{"Live guide in progress for Ma'il : attach the report and send it.",
                          "What just happened: they moved to Files from the taskbar: look at that screen and carry on "
                          "there.",
                          "Give the next step for this screen (or the few steps that belong on it), or [DONE] when the "
                          "task is complete."}));

    // After Do it an earlier interruption is not mentioned, and is cleared all the same.
    guide.present(ofKind(LessonStep::Kind::wait, QStringLiteral("On this one")));
    guide.report({Kind::wrongClick, QStringLiteral("an empty spot")}, 0.9);
    QVERIFY(!guide.progressPrompt({Kind::didIt, {}}).contains(QStringLiteral("On this one")));
    // Left in place, the interruption would turn up in a later prompt about something else.
    QVERIFY(!guide.interrupted());

    Lesson lesson;
    for (const char* text : {"One", "Two", "Three"})
        lesson.steps << LessonStep{LessonStep::Kind::wait, QLatin1String(text)};
    LiveGuide& replay = world.start(lesson);
    const QString tail = QStringLiteral("They're replaying a saved lesson; its remaining steps were: ");
    QVERIFY(replay.progressPrompt({Kind::stuck, {}}).contains(tail + QStringLiteral("One / Two / Three\n")));
    // All three steps have been taken, and the tail still holds the last one rather than being
    // empty.
    replay.lessonIndex = 3;
    QVERIFY(replay.progressPrompt({Kind::stuck, {}}).contains(tail + QStringLiteral("Three\n")));
}

void TestLiveGuide::pressesOnAndOffTarget()
{
    World world;
    LiveGuide& guide = world.start();
    // A web view without labels: a press inside the target's frame grown by 4.
    guide.present(clickOn(sendButton));
    // The grown frame begins at (96, 96), so this press counts although it misses the drawn button
    // by two pixels each way.
    world.press(QPointF(98, 98));
    QVERIFY(!guide.watching());
    world.clock.advance(0.7);
    QCOMPARE(world.events.last(), (GuideEvent{Kind::clicked, QStringLiteral("an empty spot")}));

    // Something else in the same app.
    guide.present(clickOn(sendButton));
    world.hit = HitElement{mailPid, QStringLiteral("AXButton"), QStringLiteral("Format"), QRectF(400, 10, 40, 20)};
    world.press(QPointF(410, 15));
    world.clock.advance(0.9);
    QCOMPARE(world.events.last(), (GuideEvent{Kind::wrongClick, QStringLiteral("button \"Format\"")}));

    // Another app's window while Mail is expected.
    guide.present(clickOn(sendButton));
    // Label and frame equal the target's, so the process id alone makes this a wrong click.
    world.hit = HitElement{otherPid, QStringLiteral("AXButton"), QStringLiteral("Send"), sendButton.frame};
    world.press(QPointF(300, 300));
    world.clock.advance(0.9);
    QCOMPARE(world.events.last().kind, Kind::wrongClick);

    // Our own windows are not the user's steps; the press is ignored.
    guide.present(clickOn(sendButton));
    world.hit = HitElement{ownPid, QString(), QString(), QRectF(0, 0, 50, 50)};
    world.press(QPointF(10, 10));
    // No event and no end of the step: the user may press buttons on the guide's card without
    // being told they went astray.
    QVERIFY(guide.watching());

    // A step with no place: any press in the app, unless the place was lost.
    GuideStep anywhere = ofKind(LessonStep::Kind::click, QStringLiteral("Click anywhere"));
    guide.present(anywhere);
    world.hit.reset();
    // The right button counts as a press too.
    world.press(QPointF(10, 10), 3);
    world.clock.advance(0.7);
    QCOMPARE(world.events.last().kind, Kind::clicked);
    // An empty place can mean "anywhere" or "no longer known". This flag tells them apart, and the
    // same press is now reported as wrong.
    anywhere.lostPlace = true;
    guide.present(anywhere);
    world.press(QPointF(10, 10));
    world.clock.advance(0.9);
    QCOMPARE(world.events.last().kind, Kind::wrongClick);

    // By distance from the spot.
    GuideStep spot = ofKind(LessonStep::Kind::click, QStringLiteral("There"));
    spot.spot = QPointF(500, 500);
    guide.present(spot);
    // 30 pixels off both ways is about 42 from the spot and still counts, while 32 both ways is
    // about 45 and does not.
    world.press(QPointF(530, 530));
    world.clock.advance(0.7);
    QCOMPARE(world.events.last().kind, Kind::clicked);
    guide.present(spot);
    world.press(QPointF(532, 532));
    world.clock.advance(0.9);
    QCOMPARE(world.events.last().kind, Kind::wrongClick);
    // Our own posted presses are not watched.
    guide.present(spot);
    // The fourth value marks input posted by the app itself. Without that check, a click made by
    // Do it would be taken for the user's own and reported twice.
    Q_EMIT world.pointer.input(Input{Input::Kind::button, QPoint(500, 500), 1, true, 0});
    QVERIFY(guide.watching());
}

// A press in the taskbar says nothing yet about where the user ends up. The guide therefore stops
// watching and looks at the front app after a while and then repeatedly, until it changes or the
// checks run out.
void TestLiveGuide::followsThroughTheTaskbar()
{
    World world;
    test::LogTail log;
    LiveGuide& guide = world.start();
    const ScreenElement dockFiles = element("AXDockItem", "Files", QRectF(10, 1050, 40, 30));
    guide.done = {ofKind(LessonStep::Kind::click, QStringLiteral("Earlier"))};
    guide.present(clickOn(dockFiles, QStringLiteral("Open Files")));
    guide.queued << ofKind(LessonStep::Kind::wait, QStringLiteral("Queued"));
    // The item belongs to process 40, neither the expected app nor the one it opens, so the front
    // app has to tell where the press led.
    world.hit = HitElement{40, QStringLiteral("AXDockItem"), QStringLiteral("Files"), dockFiles.frame};
    world.press(dockFiles.frame.center());
    QVERIFY(!guide.watching());
    // At 0.6 s and again at 0.9 s Mail is still in front, so nothing is decided. The check at 1.2
    // s finds Files, and the event follows 0.2 s later.
    world.clock.advance(0.6);
    world.clock.advance(0.3);
    world.apps.front = App{2, otherPid, QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Files")};
    world.clock.advance(0.3);
    QCOMPARE(guide.expectedPID, qint32(otherPid));
    QCOMPARE(guide.appName, QStringLiteral("Files"));
    QCOMPARE(guide.bundleID, QStringLiteral("org.gnome.Nautilus"));
    // The queued steps were planned for the screen of the old app and go when the user is followed
    // to a new one.
    QVERIFY(guide.queued.isEmpty());
    // A lesson is tied to one app. It now begins after the two steps done so far, the earlier one
    // and the one that opened Files.
    QCOMPARE(guide.lessonFrom(), 2);
    world.clock.advance(0.2);
    QCOMPARE(world.events.last(), (GuideEvent{Kind::clicked, QStringLiteral("dock item \"Files\"")}));
    QVERIFY(log.lines().contains(QStringLiteral("guide: followed them to another app")));

    // Off target, during a hover step: the new app's name comes back.
    guide.present(ofKind(LessonStep::Kind::hover, QStringLiteral("Rest on it")));
    world.press(dockFiles.frame.center());
    world.apps.front = App{3, 50, QStringLiteral("org.gnome.Photos"), QStringLiteral("Photos")};
    // Photos is already in front at the first check: 0.6 s plus the 0.2 s delay, with a little to
    // spare.
    world.clock.advance(0.81);
    QCOMPARE(world.events.last(), (GuideEvent{Kind::switchedApp, QStringLiteral("Photos")}));
    // Unchanged, because the hover step was interrupted and did not join the steps done.
    QCOMPARE(guide.lessonFrom(), 2);
}

void TestLiveGuide::taskbarPressThatChangesNothing()
{
    World world;
    LiveGuide& guide = world.start();
    GuideStep step = ofKind(LessonStep::Kind::click, QStringLiteral("Click the Send button"));
    step.spot = QPointF(140, 115);
    guide.present(step);
    world.hit = HitElement{40, QStringLiteral("AXDockItem"), QStringLiteral("Files"), QRectF(10, 1050, 40, 30)};
    world.press(QPointF(30, 1060));
    // 0.6 s, then nine more checks 0.3 s apart.
    world.clock.advance(0.6 + 9 * 0.3 - 0.01);
    QVERIFY(world.events.isEmpty());
    // The last check falls at 3.3 s. Mail is still in front, so the press becomes a wrong click,
    // reported 0.2 s later, and the expected app stays as it was.
    world.clock.advance(0.01 + 0.2 + 0.001);
    QCOMPARE(world.events, (QList<GuideEvent>{{Kind::wrongClick, QStringLiteral("dock item \"Files\"")}}));
    QCOMPARE(guide.expectedPID, qint32(mailPid));

    // During a replay a taskbar press is a press like any other.
    Lesson lesson;
    lesson.steps = {LessonStep{LessonStep::Kind::click, QStringLiteral("Click")}};
    LiveGuide& replay = world.start(lesson);
    replay.present(step);
    world.press(QPointF(30, 1060));
    // The plain delay of a wrong click is enough here, with no round of checks on the front app.
    world.clock.advance(0.9);
    QCOMPARE(world.events.last(), (GuideEvent{Kind::wrongClick, QStringLiteral("dock item \"Files\"")}));
    QVERIFY(!replay.expectedPID);
}

void TestLiveGuide::followsTheStepIntoAnotherApp()
{
    World world;
    LiveGuide& guide = world.start();
    // The app's name and bundle are looked up from its window, as a step's owner is just a process
    // id.
    world.windows.windows = {{7, otherPid, QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Files"),
                              QStringLiteral("Home"), QRect(0, 0, 800, 600), 0, std::nullopt}};
    guide.done = {ofKind(LessonStep::Kind::click, QStringLiteral("Earlier"))};
    GuideStep step = clickOn(sendButton);
    step.owner = qint32(otherPid);
    guide.present(step);
    QCOMPARE(guide.expectedPID, qint32(otherPid));
    QCOMPARE(guide.appName, QStringLiteral("Files"));
    // Presenting the step is enough to follow it. One step is done so far, so a lesson would begin
    // with the step now showing, the first in Files.
    QCOMPARE(guide.lessonFrom(), 1);
    // Its own process or a panel's: not followed.
    step.owner = qint32(ownPid);
    world.start().present(step);
    QCOMPARE(world.guide->expectedPID, qint32(mailPid));
}

void TestLiveGuide::hoverRest()
{
    World world;
    LiveGuide& guide = world.start();
    GuideStep hover = clickOn(sendButton);
    hover.kind = LessonStep::Kind::hover;
    guide.present(hover);
    world.move(QPointF(120, 110));
    // The rest is judged when the pointer moves, not by a timer. The move at 0.58 s comes too
    // early, the one at 0.63 s ends the step.
    world.clock.advance(0.58);
    world.move(QPointF(121, 110));
    QVERIFY(guide.watching());
    world.clock.advance(0.05);
    // Reported on the first move more than 0.6 s after the pointer came.
    world.move(QPointF(122, 110));
    QVERIFY(!guide.watching());
    world.clock.advance(0.4);
    QCOMPARE(world.events.last().kind, Kind::hovered);

    // Leaving the area starts the rest again.
    guide.present(hover);
    world.move(QPointF(120, 110));
    // 1.3 s pass between the first arrival and the last move, but just 0.3 s of them after the
    // pointer came back, so the step goes on.
    world.clock.advance(0.5);
    world.move(QPointF(700, 700));
    world.clock.advance(0.5);
    world.move(QPointF(120, 110));
    world.clock.advance(0.3);
    world.move(QPointF(121, 110));
    QVERIFY(guide.watching());
}

void TestLiveGuide::typingAndReturn()
{
    World world;
    LiveGuide& guide = world.start();
    GuideStep type = ofKind(LessonStep::Kind::type, QStringLiteral("Type hello"));
    guide.present(type);
    // Return before any typing does not end the step; it may belong to something the user was
    // doing earlier. After two letters the same key does.
    world.key(36);
    QVERIFY(guide.watching());
    world.key(4);
    world.key(14);
    world.key(36);
    QVERIFY(!guide.watching());
    world.clock.advance(0.7);
    QCOMPARE(world.events.last().kind, Kind::typed);

    // Typing in another app counts for nothing.
    guide.present(type);
    // The app in front is looked at when a key comes in, as a key event carries no place to tell
    // whose window it was meant for.
    world.apps.front = App{2, otherPid, QStringLiteral("x"), QStringLiteral("X")};
    world.key(4);
    world.key(36);
    QVERIFY(guide.watching());
}

void TestLiveGuide::exactKeyCombination()
{
    World world;
    LiveGuide& guide = world.start();
    GuideStep keys = ofKind(LessonStep::Kind::keys, QStringLiteral("Press Ctrl+Shift+K"));
    keys.keys = KeyCombo{40, modifierFlag::command | modifierFlag::shift};
    guide.present(keys);
    // Ctrl+Shift+Alt+K is another combination; command is read as Ctrl.
    world.key(40, modifierFlag::control | modifierFlag::shift | modifierFlag::option);
    // The stored combination names command, yet a press reported with command does not match it;
    // the one with control does. Modifiers must agree exactly and so must the key, as the next
    // line shows with code 38.
    world.key(40, modifierFlag::command | modifierFlag::shift);
    world.key(38, modifierFlag::control | modifierFlag::shift);
    QVERIFY(guide.watching());
    world.key(40, modifierFlag::control | modifierFlag::shift);
    QVERIFY(!guide.watching());
    world.clock.advance(0.7);
    QCOMPARE(world.events.last().kind, Kind::pressed);
}

void TestLiveGuide::scrollBursts()
{
    World world;
    LiveGuide& guide = world.start();
    GuideStep scroll = clickOn(sendButton, QStringLiteral("Scroll down"));
    scroll.kind = LessonStep::Kind::scroll;
    guide.present(scroll);
    // Far from the button, so it does not even start the wait. The turns at (60, 60) are outside
    // the button's frame too but near enough, so scrolling allows a wider area than a click.
    world.press(QPointF(900, 900), 5);
    QVERIFY(!guide.settling());
    // One scroll gesture arrives as many wheel presses. Each of these starts the wait again, so
    // after 2.8 s there is still no event; a single one follows once the wheel has been quiet long
    // enough.
    for (int burst = 0; burst < 4; ++burst) {
        world.press(QPointF(60, 60), 5);
        world.clock.advance(0.7);
    }
    QVERIFY(world.events.isEmpty());
    world.clock.advance(0.1 + 0.1 + 0.001);
    QCOMPARE(world.events, (QList<GuideEvent>{GuideEvent{Kind::scrolled, {}}}));
}

// doIt() returns the sentence to show when it declines and an empty value when it goes ahead. Its
// argument is the list of elements on the screen now, in which the step's target must be found
// again.
void TestLiveGuide::doItRefusals()
{
    World world;
    LiveGuide& guide = world.start();
    QCOMPARE(guide.doIt({}), QStringLiteral("There's no step to do right now."));
    GuideStep lost = ofKind(LessonStep::Kind::click, QStringLiteral("Lost"));
    lost.lostPlace = true;
    guide.present(lost);
    QCOMPARE(guide.doIt({}), QStringLiteral("That was on another desktop. Say I'm stuck and I'll look again."));
    guide.present(clickOn(sendButton));
    guide.canAct = false;
    // The button is on the screen, so nothing but canAct stands in the way.
    QCOMPARE(guide.doIt({sendButton}),
             QStringLiteral("Do it is off: I found these steps on the web, so I only show the way. This one's yours."));
    guide.canAct = true;
    QCOMPARE(guide.doIt({}), QStringLiteral("I can't find “Send” on the screen any more. Say I'm stuck and I'll look again."));
    // Without a label there is no name to quote, and the sentence says "it" instead.
    guide.present(clickOn(element("AXButton", "", QRectF(1, 1, 5, 5))));
    QCOMPARE(guide.doIt({}), QStringLiteral("I can't find it on the screen any more. Say I'm stuck and I'll look again."));
    guide.present(ofKind(LessonStep::Kind::keys, QStringLiteral("Keys")));
    QCOMPARE(guide.doIt({}), QStringLiteral("I don't know those keys. Press them yourself, then Next."));
    guide.present(ofKind(LessonStep::Kind::wait, QStringLiteral("Wait")));
    QCOMPARE(guide.doIt({}), QStringLiteral("That one's yours to do. Tell me when it's done, or press Next."));
    guide.present(ofKind(LessonStep::Kind::type, QStringLiteral("Type")));
    QCOMPARE(guide.doIt({}), QStringLiteral("Type it in yourself, then press Return or Next."));
    GuideStep command = ofKind(LessonStep::Kind::type, QStringLiteral("Run it"));
    // The line break at the end would run the command as soon as it was typed. Such text is left
    // to the user, with the same answer as a step that has nothing to type.
    command.typed = QStringLiteral("rm -rf build\n");
    guide.present(command);
    QCOMPARE(guide.doIt({}), QStringLiteral("Type it in yourself, then press Return or Next."));
    guide.present(ofKind(LessonStep::Kind::hover, QStringLiteral("Hover")));
    QCOMPARE(guide.doIt({}), QStringLiteral("I can't tell exactly where that is. This one's yours to do."));
    // Mail is not in front and has no window to bring forward.
    world.apps.front = App{2, otherPid, QStringLiteral("x"), QStringLiteral("X")};
    // The two escapes are Unicode isolates around the name. They keep an app name written right to
    // left from reordering the sentence.
    QCOMPARE(guide.doIt({}), QStringLiteral("Switch back to \u2068Mail\u2069 first, then press Do it."));
    QVERIFY(world.keys.clicks.isEmpty() && world.pressed.isEmpty());
    // A refusal leaves the step in place and watched, so the user can still do it by hand.
    QVERIFY(guide.watching());
}

void TestLiveGuide::riskyPressAsksTwice()
{
    QVERIFY(GuideDoIt::isRisky(QStringLiteral("Delete")));
    // The label may be longer than the risky words in it, whereas the two below show that a longer
    // word such as "Sender" does not count.
    QVERIFY(GuideDoIt::isRisky(QStringLiteral("Sign out of everything")));
    QVERIFY(!GuideDoIt::isRisky(QStringLiteral("Formatting")));
    QVERIFY(!GuideDoIt::isRisky(QStringLiteral("Sender")));

    World world;
    LiveGuide& guide = world.start();
    const ScreenElement remove = element("AXButton", "Delete", QRectF(100, 100, 60, 20));
    guide.present(clickOn(remove));
    const QString ask = QStringLiteral("That will press “\u2068Delete\u2069”. Press it again within 8 seconds to go ahead.");
    QCOMPARE(guide.doIt({remove}), ask);
    QVERIFY(world.keys.clicks.isEmpty());
    // After 9 s the first question has lapsed, so this press asks again and opens a new 8 seconds.
    // The press 5 s later falls within them.
    world.clock.advance(9);
    QCOMPARE(guide.doIt({remove}), ask);
    world.clock.advance(5);
    QCOMPARE(guide.doIt({remove}), std::nullopt);
    // The control refused the press, as it does by default in World, so a click goes to the middle
    // of the frame at (130, 110).
    QCOMPARE(world.keys.clicks, (QList<test::FakeKeyPoster::Click>{{QPoint(130, 110), 1, 1}}));
    world.clock.advance(0.8);
    QCOMPARE(world.events.last().kind, Kind::didIt);
    // Each risky press needs its own question.
    guide.present(clickOn(remove));
    // Just 5.8 s have passed since the last question, within its 8 seconds, and still it is asked
    // again: the press that went ahead used up the consent.
    QCOMPARE(guide.doIt({remove}), ask);

    // Hovering over it asks nothing.
    GuideStep hover = clickOn(remove);
    hover.kind = LessonStep::Kind::hover;
    guide.present(hover);
    QCOMPARE(guide.doIt({remove}), std::nullopt);
    QCOMPARE(world.keys.userMoves, QList<QPoint>{QPoint(130, 110)});
    QVERIFY(world.keys.moves.isEmpty());
}

void TestLiveGuide::bringsTheAppForwardFirst()
{
    World world;
    test::LogTail log;
    LiveGuide& guide = world.start();
    const ScreenElement attach = element("AXButton", "Attach", QRectF(100, 100, 80, 30));
    world.windows.windows = {{1, mailPid, QStringLiteral("org.gnome.Evolution"), QStringLiteral("Mail"),
                              QStringLiteral("Inbox"), QRect(0, 0, 1000, 800), 0, std::nullopt}};
    guide.present(clickOn(attach));
    world.apps.front = App{2, otherPid, QStringLiteral("x"), QStringLiteral("X")};
    // The fake records the request but does not bring Mail forward, like a desktop that denies an
    // app the focus.
    world.apps.refuse = true;
    // An empty answer means the work has begun, not that it is done. acting() tells that it is
    // still going on.
    QCOMPARE(guide.doIt({attach}), std::nullopt);
    QCOMPARE(world.apps.activations.size(), 1);
    QVERIFY(guide.acting());
    // The guide gives the app 0.45 s to come forward; 0.44 s and 0.46 s lie on either side.
    world.clock.advance(0.44);
    QVERIFY(world.pressed.isEmpty());
    world.clock.advance(0.02);
    // It did not come: nothing pressed, the step watched again.
    QVERIFY(world.pressed.isEmpty());
    QVERIFY(guide.watching());
    QVERIFY(log.lines().contains(
        QStringLiteral("guide: the app didn't come to the front in time, Do it waits for another press")));

    // It came, but something else is there now.
    world.apps.refuse = false;
    world.apps.front = App{2, otherPid, QStringLiteral("x"), QStringLiteral("X")};
    // The right process and the same frame, but another label. The screen may have changed while
    // Mail was behind, so the target is hit-tested again before pressing.
    world.hit = HitElement{mailPid, QStringLiteral("AXButton"), QStringLiteral("Archive"), attach.frame};
    QCOMPARE(guide.doIt({attach}), std::nullopt);
    world.clock.advance(0.45);
    QVERIFY(world.pressed.isEmpty());
    QVERIFY(log.lines().contains(
        QStringLiteral("guide: the place moved while the app came to the front, Do it waits for another press")));

    // It came and Send is still there.
    world.apps.front = App{2, otherPid, QStringLiteral("x"), QStringLiteral("X")};
    // The ellipsis is dropped when labels are compared, so this still counts as "Attach".
    world.hit = HitElement{mailPid, QStringLiteral("AXButton"), QStringLiteral("Attach…"), attach.frame};
    world.controlTakesPress = true;
    QCOMPARE(guide.doIt({attach}), std::nullopt);
    world.clock.advance(0.45);
    QCOMPARE(world.pressed, QList<QPointF>{attach.frame.center()});
    QVERIFY(world.keys.clicks.isEmpty());

    // During a replay no app is expected: no activation, no wait.
    Lesson lesson;
    lesson.steps = {LessonStep{LessonStep::Kind::click, QStringLiteral("Send")}};
    LiveGuide& replay = world.start(lesson);
    replay.present(clickOn(attach));
    QCOMPARE(replay.doIt({attach}), std::nullopt);
    // Three activations from the three tries above and none added by the replay. The press was
    // made within doIt(), without the clock moving.
    QCOMPARE(world.apps.activations.size(), 3);
    QCOMPARE(world.pressed.size(), 2);
}

void TestLiveGuide::performsEachKind()
{
    World world;
    LiveGuide& guide = world.start();
    const ScreenElement field = element("AXTextField", "Subject", QRectF(10, 10, 200, 20));
    GuideStep type = clickOn(field, QStringLiteral("Type the subject"));
    type.kind = LessonStep::Kind::type;
    type.typed = QStringLiteral("Report");
    guide.present(type);
    QCOMPARE(guide.doIt({field}), std::nullopt);
    // A type step with a place first clicks the field to give it the focus. The text follows after
    // about 0.25 s, so it does not arrive before the field is ready, and the event comes about 1 s
    // after doIt().
    QCOMPARE(world.keys.clicks.size(), 1);
    world.clock.advance(0.24);
    QVERIFY(world.typed.isEmpty());
    world.clock.advance(0.02);
    QCOMPARE(world.typed, QStringList{"Report"});
    world.clock.advance(0.73);
    QVERIFY(world.events.isEmpty());
    world.clock.advance(0.02);
    QCOMPARE(world.events.last().kind, Kind::didIt);

    GuideStep keys = ofKind(LessonStep::Kind::keys, QStringLiteral("Save"));
    keys.keys = KeyCombo{1, modifierFlag::command};
    guide.present(keys);
    QCOMPARE(guide.doIt({}), std::nullopt);
    QCOMPARE(world.combos, QStringList{"cmd+s"});

    // Without a direction the scroll goes down, and without a place no point is passed on.
    guide.present(ofKind(LessonStep::Kind::scroll, QStringLiteral("Scroll")));
    QCOMPARE(guide.doIt({}), std::nullopt);
    GuideStep up = clickOn(field);
    up.kind = LessonStep::Kind::scroll;
    up.direction = QStringLiteral("up");
    guide.present(up);
    QCOMPARE(guide.doIt({field}), std::nullopt);
    QCOMPARE(world.scrolled, (QStringList{"down 5", "up 5 at"}));
}

// The tree may take its whole time-out to answer a hit test or a press:
// the guide asks it off the main thread, then clicks where a press was
// refused, types and reports in the same order as ever.
void TestLiveGuide::slowTreeLeavesTheMainThreadFree_data()
{
    // "way" says who acts: Do it with the app in front, Do it with the app behind another, or the
    // user. "takes" is whether the control accepts the press, and "calls" how often the tree is
    // asked.
    QTest::addColumn<QString>("way");
    QTest::addColumn<LessonStep::Kind>("kind");
    QTest::addColumn<bool>("takes");
    QTest::addColumn<int>("calls");
    QTest::addColumn<Kind>("event");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("typed");
    const auto click = LessonStep::Kind::click;
    QTest::newRow("the control takes the press") << "do it" << click << true << 1 << Kind::didIt << 0 << QStringList();
    QTest::newRow("a refused press clicks") << "do it" << click << false << 1 << Kind::didIt << 1 << QStringList();
    QTest::newRow("typing after the press")
        << "do it" << LessonStep::Kind::type << true << 1 << Kind::didIt << 0 << QStringList{"Report"};
    // Two calls: a hit test to see that the target is still there, then the press. With the app in
    // front already, Do it makes the press alone.
    QTest::newRow("the target checked after the app came forward")
        << "behind" << click << true << 2 << Kind::didIt << 0 << QStringList();
    // The one call here is the hit test of the user's press; nothing is pressed on their behalf.
    QTest::newRow("the user's own press") << "user" << click << true << 1 << Kind::clicked << 0 << QStringList();
}

void TestLiveGuide::slowTreeLeavesTheMainThreadFree()
{
    QFETCH(QString, way);
    QFETCH(LessonStep::Kind, kind);
    QFETCH(bool, takes);
    QFETCH(int, calls);
    QFETCH(Kind, event);
    QFETCH(int, clicks);
    QFETCH(QStringList, typed);
    const ScreenElement open = element("AXButton", "Open", QRectF(100, 100, 80, 30));
    // Declared before World, which keeps a bare pointer to it, so that it is destroyed after the
    // guide.
    test::FakeAccessibilityTree tree;
    platform::AccessibilityTree::Node button;
    button.role = open.role;
    button.title = open.label;
    button.frame = open.frame;
    tree.hit = platform::AccessibilityTree::Hit{mailPid, button};
    tree.under[mailPid] = {button};
    tree.pressTakes = takes;
    tree.answerAfterMainThread();
    World world;
    // Must come before start(), where the services are put together.
    world.tree = &tree;
    world.windows.windows = {{1, mailPid, QStringLiteral("org.gnome.Evolution"), QStringLiteral("Mail"),
                              QStringLiteral("Inbox"), QRect(0, 0, 1000, 800), 0, std::nullopt}};
    LiveGuide& guide = world.start();
    GuideStep step = clickOn(open, QStringLiteral("Open it"));
    step.kind = kind;
    if (kind == LessonStep::Kind::type)
        step.typed = QStringLiteral("Report");
    guide.present(step);
    if (way == QLatin1String("user")) {
        world.press(open.frame.center());
    } else {
        if (way == QLatin1String("behind"))
            world.apps.front = App{2, otherPid, QStringLiteral("x"), QStringLiteral("X")};
        QCOMPARE(guide.doIt({open}), std::nullopt);
    }
    // Two kinds of time pass here. QTRY runs the real event loop, which lets answers from the
    // other thread come in, and every try moves the fake clock by 0.05 s. One big advance up front
    // would not do, as the guide's delays begin only when an answer has arrived.
    QTRY_VERIFY_WITH_TIMEOUT((world.clock.advance(0.05), !world.events.isEmpty()), 20000);
    QCOMPARE(world.events.last().kind, event);
    QCOMPARE(world.keys.clicks.size(), clicks);
    QCOMPARE(world.typed, typed);
    QCOMPARE(tree.unanswered.load(), 0);
    QCOMPARE(tree.answered.load(), calls);
}

void TestLiveGuide::matchesTargets()
{
    const ScreenElement save = element("AXButton", "Save", QRectF(0, 0, 10, 10), 1);
    const ScreenElement saveAs = element("AXButton", "Save As…", QRectF(500, 500, 10, 10), 2);
    const ScreenElement toFiles = element("AXMenuItem", "save to files", QRectF(100, 100, 10, 10), 3);
    const ScreenElement autosave = element("AXCheckBox", "Autosave", QRectF(98, 98, 10, 10), 4);
    const QList<ScreenElement> all{save, saveAs, toFiles, autosave};
    // Equal ignoring case beats a nearer start of a label.
    QCOMPARE(StepTargets::match(QStringLiteral("save"), std::nullopt, QPointF(100, 100), all), save);
    QCOMPARE(StepTargets::match(QStringLiteral(" Save "), std::nullopt, QPointF(500, 500), all), save);
    // Among starts, the nearer one.
    QCOMPARE(StepTargets::match(QStringLiteral("Save a"), std::nullopt, std::nullopt, all), saveAs);
    // The role narrows the choice first, ignoring case. "Autosave" does not start with "save", so
    // a label that merely contains the text is accepted when nothing better is left.
    QCOMPARE(StepTargets::match(QStringLiteral("save"), QStringLiteral("axcheckbox"), std::nullopt, all), autosave);
    // A label of blanks matches nothing; taken as empty text it would be contained in every label.
    QVERIFY(!StepTargets::match(QStringLiteral("  "), std::nullopt, std::nullopt, all));
    QVERIFY(!StepTargets::match(QStringLiteral("Print"), std::nullopt, std::nullopt, all));
    // Equal distances: the first listed.
    const ScreenElement ok1 = element("AXButton", "OK", QRectF(0, 0, 10, 10), 7);
    const ScreenElement ok2 = element("AXButton", "OK", QRectF(20, 0, 10, 10), 8);
    // The middles are at (5, 5) and (25, 5), both 10 away from the point.
    QCOMPARE(StepTargets::match(QStringLiteral("OK"), std::nullopt, QPointF(15, 5), {ok1, ok2})->id, 7);
}

// Covers what the comparison ignores: case, an ellipsis, blanks at the ends, and the kind and
// number of blanks in between.
void TestLiveGuide::normalisesLabels_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("normal");
    QTest::newRow("ellipsis") << "  Save As… " << "save as";
    QTest::newRow("blanks") << "Send\t  to\nall" << "send to all";
    QTest::newRow("empty") << "  " << "";
}

void TestLiveGuide::normalisesLabels()
{
    QFETCH(QString, label);
    QFETCH(QString, normal);
    QCOMPARE(StepTargets::normaliseLabel(label), normal);
}

void TestLiveGuide::pressesOnTheTarget()
{
    const ScreenElement target = element("AXButton", "Send", QRectF(100, 100, 80, 30));
    // With no element found, the press point decides. The frame grown by 4 begins at (96, 96), so
    // (97, 97) is on it and (95, 95) is not.
    QVERIFY(StepTargets::hitIsTarget(std::nullopt, target, QPointF(97, 97)));
    QVERIFY(!StepTargets::hitIsTarget(std::nullopt, target, QPointF(95, 95)));
    // The same label, overlapping.
    QVERIFY(StepTargets::hitIsTarget(HitElement{1, "AXButton", "send", QRectF(170, 120, 100, 40)}, target, QPointF(250, 150)));
    // Another label: only within the target.
    QVERIFY(!StepTargets::hitIsTarget(HitElement{1, "AXButton", "Other", QRectF(170, 120, 100, 40)}, target,
                                      QPointF(250, 150)));
    // A text lying wholly inside the button is part of it, whatever its label. The press point is
    // far away, so it is the frame that decides.
    QVERIFY(StepTargets::hitIsTarget(HitElement{1, "AXStaticText", "Other", QRectF(110, 105, 20, 10)}, target,
                                     QPointF(250, 150)));
    // Frames that merely touch share no area, and one without width has none to share.
    QVERIFY(!StepTargets::framesOverlap(QRectF(0, 0, 10, 10), QRectF(10, 0, 10, 10)));
    QVERIFY(!StepTargets::framesOverlap(QRectF(0, 0, 0, 10), QRectF(0, 0, 10, 10)));
}

// Runs with a QCoreApplication, which has the event loop the tests need but asks for no display.
QTEST_GUILESS_MAIN(TestLiveGuide)
#include "tst_liveguide.moc"
