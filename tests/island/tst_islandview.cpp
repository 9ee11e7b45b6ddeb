/*
 * Drives the island's controller, view model, window and QML scene with fake services and a fake
 * clock. A test changes the state of a fake, lets the clock run, then compares the view model's
 * look map with the QML items found by object name, so computed sizes and real layout cannot drift
 * apart unnoticed. Each test builds its own View. Warnings logged meanwhile are gathered in one
 * global list, and any entry fails the test during cleanup.
 */
#include "FakeAssistantController.h"
#include "FakeClock.h"
#include "FakeDictationController.h"
#include "FakeJobManager.h"
#include "FakeMeetingServices.h"
#include "island/FlowBarController.h"
#include "island/IslandPanel.h"
#include "island/IslandViewModel.h"
#include "kit/BrandFonts.h"
#include "kit/surface/NotchCardPanel.h"

#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QTest>

// Statically linked QML plugins have to be imported by name in the executable, or the linker may
// drop them and the engine cannot find their modules.
Q_IMPORT_QML_PLUGIN(Vimsel_IslandPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

using Phase = DictationController::Phase;
using AState = AssistantController::State;

// A Qt message handler is a plain function and carries no state of its own, hence a global. It is
// emptied before each test and checked after it.
QStringList g_warnings;

// Once installed, this replaces the normal log output: debug and info messages vanish, and
// warnings or worse appear only in the failure text of cleanup().
void collect(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // The headless platform cannot raise windows; that is not the view's fault.
    if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(QLatin1String("does not support raise")))
        g_warnings << message;
}

// Numbered words make long text with places to wrap: a count of 3 gives "wrapping0 wrapping1
// wrapping2".
QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("wrapping%1").arg(i);
    return list.join(QLatin1Char(' '));
}

// Members are destroyed in reverse order, so the controller goes first, then the engine, then the
// fakes it points to. Keep the controller last, or it would outlive things it still uses.
struct View {
    test::FakeClock clock;
    test::FakeDictationController dictation;
    test::FakeAssistantController assistant;
    test::FakeMeetingRecorder meetings;
    test::FakeVideoRecorder video;
    test::FakeMeetingDetector detector;
    test::FakeVideoDirector director;
    test::FakeJobManager jobs;
    QQmlEngine engine;
    // Borrowed, not owned: the factory below sets it just before handing the panel to the
    // controller, so it is valid only while the controller keeps that panel.
    IslandPanel* panel = nullptr;
    std::unique_ptr<FlowBarController> controller;

    // Passing false skips prepareWindow(), which leaves the panel without a window until something
    // is shown. The panel object itself already exists by then.
    explicit View(bool prepared = true)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        FlowBarController::Dependencies deps;
        deps.clock = &clock;
        // The lambda captures this and keeps using engine and clock, so the View has to stay where
        // it was built.
        deps.makeWindow = [this](FlowBarController& c) {
            IslandViewModel::Context context;
            // Default settings, so the tests do not depend on what is stored on the machine. The
            // expected key caps below rely on this.
            context.settings = [] { return Settings(); };
            auto made = std::make_unique<IslandPanel>(engine, std::make_unique<IslandViewModel>(c, clock, context));
            panel = made.get();
            return made;
        };
        // One screen, whose second rectangle starts 24 pixels lower and is 24 shorter, which
        // leaves a strip along the top edge.
        deps.screens = [] { return QList<ScreenSpace::Screen>{{QRect(0, 0, 1920, 1080), QRect(0, 24, 1920, 1056)}}; };
        // A fixed pointer keeps the real mouse from influencing the result.
        deps.pointer = [] { return QPoint(10, 10); };
        deps.virtualNotch = [] { return true; };
        deps.log = [](const QString&) {};
        controller = std::make_unique<FlowBarController>(
            FlowBarController::Sources{&dictation, &assistant, &meetings, &video, &detector, &director, &jobs}, deps);
        if (prepared)
            controller->prepareWindow();
    }
    // Searches the card's object tree by objectName and gives null when the card or the item is
    // absent. The window itself must exist, so call this only after it was prepared or shown.
    QQuickItem* find(const char* name) const
    {
        QQuickItem* card = panel->window()->card();
        return card ? card->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    }
    // A missing item gives -1, which no real line count can equal. An item without a lineCount
    // property gives 0.
    int lineCount(const char* name) const
    {
        QQuickItem* item = find(name);
        return item ? item->property("lineCount").toInt() : -1;
    }
    QVariantMap look() const { return panel->model()->look(); }
};

} // namespace

class TestIslandView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(registerInterfaceFonts());
        // Installed after the fonts, so messages from registering them are not collected.
        qInstallMessageHandler(collect);
    }
    void init() { g_warnings.clear(); }
    // Runs after each test and each data row. The View is a local of the test and is gone by now,
    // so warnings from its teardown count as well.
    void cleanup() { QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(QLatin1Char('\n')))); }

    // Preparing loads the whole scene, and any QML error would show here, but the window must stay
    // off screen.
    void loadsClosed()
    {
        View view;
        QVERIFY2(view.panel->window()->error().isEmpty(), qPrintable(view.panel->window()->error()));
        QCOMPARE(view.panel->window()->size(), QSize(640, 400));
        QVERIFY(!view.panel->onScreen());
    }

    // The launch makes the controller; the window and its scene wait for
    // the first show when nothing prepared them.
    void windowMadeAtFirstShow()
    {
        View view(false);
        QVERIFY(!view.panel->window());
        // Placing alone must not create the window; only the recording phase below does.
        view.controller->place();
        QVERIFY(!view.panel->window());
        view.dictation.setPhase(Phase::recording());
        // Gives the fake clock a turn without letting any time pass.
        view.clock.advance(0);
        QVERIFY(view.panel->window());
        QVERIFY(view.panel->onScreen());
        // The panel was placed before it had a window, so the late window has to take over that
        // position.
        QCOMPARE(view.panel->window()->position(), view.panel->frame().topLeft());
        QVERIFY(view.find("dictationKeys"));
    }

    // The rows only vary the length. The test compares the drawn line count with the computed one
    // rather than with a fixed number.
    void dictationLines_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("one line") << QStringLiteral("Couldn't paste here.");
        QTest::newRow("two lines") << words(8);
        QTest::newRow("three lines") << words(40);
    }
    void dictationLines()
    {
        QFETCH(QString, message);
        View view;
        view.dictation.setPhase(Phase::message(message));
        view.clock.advance(0);
        QVERIFY(view.controller->layout().visible());
        const QVariantMap caption = view.look().value(QStringLiteral("caption")).toMap();
        QCOMPARE(view.lineCount("dictationCaption"), caption.value(QStringLiteral("lines")).toInt());
        // The height is 24 plus the body, so a body of 40 would make the island 64 high.
        QCOMPARE(view.controller->layout().islandSize(), QSizeF(420, 24 + view.look().value(QStringLiteral("bodyHeight")).toDouble()));
    }

    // A face kept from an earlier open is hidden while closed and shows what
    // is current on the next open.
    void reopenShowsCurrentFace()
    {
        View view;
        view.dictation.setPhase(Phase::message(QStringLiteral("First message")));
        view.clock.advance(0);
        QQuickItem* caption = view.find("dictationCaption");
        QVERIFY(caption);
        QVERIFY(caption->isVisible());
        view.dictation.setPhase(Phase::idle());
        view.clock.advance(1);
        // Closing takes real time, not just fake clock time, so this keeps processing events until
        // the panel is gone, for at most ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!view.panel->onScreen(), 10000);
        // Either outcome is accepted: the face was removed, or it was kept and hidden.
        QVERIFY(!view.find("dictationCaption") || !view.find("dictationCaption")->isVisible());
        view.dictation.setPhase(Phase::message(QStringLiteral("Second message")));
        view.clock.advance(0);
        // Looked up again because the earlier item may have been replaced, which would leave the
        // old pointer dangling.
        caption = view.find("dictationCaption");
        QVERIFY(caption);
        QVERIFY(caption->isVisible());
        // The caption ends with a full stop that the message did not have.
        QCOMPARE(caption->property("text").toString(), QStringLiteral("Second message."));
    }

    // A take's key caps name the key held here on the default settings, in
    // dictation and in Command Mode.
    void dictationKeyCaps_data()
    {
        QTest::addColumn<DictationMode>("mode");
        QTest::addColumn<QStringList>("caps");
        QTest::newRow("dictation") << DictationMode::dictation << QStringList{"Right Ctrl"};
        QTest::newRow("command") << DictationMode::command << QStringList{"Right Ctrl", "Alt"};
    }
    void dictationKeyCaps()
    {
        QFETCH(DictationMode, mode);
        QFETCH(QStringList, caps);
        View view;
        // Set before the phase, so the mode is already right when recording begins.
        view.dictation.currentMode = mode;
        view.dictation.setPhase(Phase::recording());
        view.clock.advance(0);
        QQuickItem* row = view.find("dictationKeys");
        QVERIFY(row);
        QStringList shown;
        // The row may hold children that are not key caps; only those with a label property count.
        // The order is compared too.
        for (QQuickItem* cap : row->childItems()) {
            if (const QVariant label = cap->property("label"); label.isValid())
                shown << label.toString();
        }
        QCOMPARE(shown, caps);
        QVERIFY(row->isVisible());
    }

    // Each row names the QML item to measure and the look entry that predicts its line count.
    void talkLines_data()
    {
        QTest::addColumn<AState>("state");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("short note") << AState::of(AState::Kind::message, QStringLiteral("Paris.")) << "talkCaption" << "caption";
        QTest::newRow("long note") << AState::of(AState::Kind::message, words(40)) << "talkCaption" << "caption";
        QTest::newRow("medium note") << AState::of(AState::Kind::message, words(7)) << "talkCaption" << "caption";
        QTest::newRow("confirm") << AState::of(AState::Kind::confirm, words(9)) << "askText" << "askLines";
        QTest::newRow("question") << AState::of(AState::Kind::question, QStringLiteral("Which file?")) << "askText" << "askLines";
    }
    void talkLines()
    {
        QFETCH(AState, state);
        QFETCH(QString, name);
        QFETCH(QString, key);
        View view;
        view.assistant.setState(state);
        view.clock.advance(0);
        const QVariantMap look = view.look();
        // The caption entry is a nested map with its count under "lines", while askLines is the
        // number itself.
        const int expected = key == QLatin1String("caption") ? look.value(key).toMap().value(QStringLiteral("lines")).toInt()
                                                             : look.value(key).toInt();
        // A missing look entry reads as 0, and so does an item without a lineCount property.
        // Without this check the two could match and hide a mistake.
        QVERIFY(expected >= 1);
        QCOMPARE(view.lineCount(name.toLatin1().constData()), expected);
    }

    // Combines a long step with three keys and a plan, so the predicted line count is checked with
    // the card's other parts filled in.
    void guideStepLines()
    {
        View view;
        AState state = AState::of(AState::Kind::walkthrough);
        GuideCard card;
        card.task = QStringLiteral("Crop");
        card.text = words(12);
        card.keys = {QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("K")};
        card.plan = {QStringLiteral("Open"), QStringLiteral("Crop")};
        state.card = card;
        view.assistant.setState(state);
        view.clock.advance(0);
        const QVariantMap guide = view.look().value(QStringLiteral("guide")).toMap();
        QCOMPARE(view.lineCount("guideStep"), guide.value(QStringLiteral("stepLines")).toInt());
    }

    void everyFaceLoads()
    {
        View view;
        JobSnapshot job;
        job.id = QUuid::createUuid();
        // The job stays set to the end, so the prompt, meeting and saving faces each have to win
        // over working.
        view.jobs.setJobs({job});
        view.clock.advance(0);
        QCOMPARE(view.panel->model()->face(), QStringLiteral("working"));
        view.detector.publish(MeetingDetector::Prompt{QStringLiteral("Meet"), QStringLiteral("Weekly")});
        QCOMPARE(view.panel->model()->face(), QStringLiteral("prompt"));
        // No time has passed since the prompt appeared, so the full count is still there.
        QCOMPARE(view.look().value(QStringLiteral("remaining")).toInt(), 25);
        view.detector.publish(std::nullopt);
        view.meetings.setRecording(true, true);
        QCOMPARE(view.panel->model()->face(), QStringLiteral("meeting"));
        QCOMPARE(view.controller->layout().islandSize(), QSizeF(360, 64));
        view.meetings.setRecording(false);
        view.video.setState(MeetingVideoRecorder::State::finishing);
        QCOMPARE(view.panel->model()->face(), QStringLiteral("saving"));
        view.video.setState(MeetingVideoRecorder::State::idle);
        // The states from here on are not compared one by one; a QML warning raised by any of them
        // fails the test in cleanup().
        view.assistant.setState(AState::of(AState::Kind::agentFailed, QStringLiteral("no window")));
        view.assistant.setState(AState::of(AState::Kind::agent, QStringLiteral("Starting in 3… Open Mail")));
        view.assistant.setState(AState::of(AState::Kind::listening));
        view.dictation.isHandsFree = true;
        view.dictation.live = words(20);
        view.dictation.setPhase(Phase::recording());
        // The clock has only been advanced by zero, so the recording time still reads 0:00.
        QCOMPARE(view.look().value(QStringLiteral("clock")).toString(), QStringLiteral("0:00"));
    }

    // Retrying without an earlier task must do nothing. With one, it repeats the same task and
    // passes on the confirm choice.
    void retryRepeatsTheRun()
    {
        View view;
        view.panel->model()->retryAgent();
        QVERIFY(view.assistant.calls.isEmpty()); // no task ran before
        view.assistant.agentTask = QStringLiteral("file the report");
        view.assistant.confirmRisky = true;
        view.panel->model()->retryAgent();
        // Comparing the whole list also proves that the run was started exactly once.
        QCOMPARE(view.assistant.calls, QStringList{QStringLiteral("runAgent file the report confirm")});
    }
};

QTEST_MAIN(TestIslandView)
#include "tst_islandview.moc"
