#include "actions/guides/LessonPlayer.h"

#include "FakeAppLauncher.h"
#include "GuideFixture.h"
#include "LogTail.h"
#include "TempDataFolder.h"

#include <QtTest>

using namespace vimsel;
using namespace vimsel::test;
using App = platform::FrontApps::App;

namespace {

Lesson threeSteps(std::optional<QString> bundleID = QStringLiteral("org.gnome.TextEditor"))
{
    Lesson lesson;
    lesson.name = QStringLiteral("Export a file");
    lesson.appName = QStringLiteral("Text Editor");
    lesson.bundleID = bundleID;
    lesson.task = QStringLiteral("Export the file as PDF");
    lesson.steps = {LessonStep{LessonStep::Kind::click, "Open the menu.", {}},
                    LessonStep{LessonStep::Kind::click, "Choose Export.", {}},
                    LessonStep{LessonStep::Kind::wait, "Wait for it.", {}}};
    return lesson;
}

struct Player {
    GuideFixture f;
    FakeAppLauncher launcher;
    std::vector<App> running;
    QList<App> activated;
    QStringList bubbles;
    std::unique_ptr<LessonPlayer> player;

    Player()
    {
        f.front = App{5, 50, QStringLiteral("firefox"), QStringLiteral("Firefox")};
        LessonPlayer::Services s;
        s.speakLine = [this](const QString& text) { f.spoken << text; };
        s.showBubble = [this](const QString& text) { bubbles << text; };
        s.lessons = &f.lessons;
        s.launcher = &launcher;
        s.runningApps = [this] { return running; };
        s.activate = [this](App app) -> QCoro::Task<bool> {
            activated << app;
            f.front = app;
            co_return true;
        };
        s.frontmost = [this] { return f.front; };
        s.setTargetApp = [this](std::optional<App> app) { f.targetApp = app; };
        s.clock = &f.clock;
        player = std::make_unique<LessonPlayer>(*f.control, std::move(s));
    }
};

} // namespace

class TestLessonPlayer : public QObject {
    Q_OBJECT

    TempDataFolder m_data;

private Q_SLOTS:
    void initTestCase() { QVERIFY(LogTail::pinFolder(m_data.path())); }

    void saving_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("savedName");
        QTest::newRow("no guide") << "none" << std::optional<QString>() << "There's no guide to save yet." << "";
        QTest::newRow("no step yet") << "started" << std::optional<QString>()
                                     << "There's no guide to save yet." << "";
        QTest::newRow("no finished steps") << "current" << std::optional<QString>()
                                           << "There are no finished steps to save yet." << "";
        QTest::newRow("named") << "done" << std::optional<QString>("Exporting")
                               << "Saved. Ask me to replay \u2068Exporting\u2069 any time." << "Exporting";
        QTest::newRow("no name: the task") << "done" << std::optional<QString>("")
                                           << "Saved. Ask me to replay \u2068Export it\u2069 any time." << "Export it";
        QTest::newRow("the file not written") << "writeFails" << std::optional<QString>()
                                              << "I couldn't save that lesson to disk. It's kept until Vimsel quits."
                                              << "Export it";
    }

    void saving()
    {
        QFETCH(QString, situation);
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, sentence);
        QFETCH(QString, savedName);
        Player p;
        if (situation != "none")
            p.f.control->startGuide("Export it", std::nullopt, std::nullopt);
        if (situation == "current")
            p.f.guide()->current = GuideStep{};
        if (situation == "done" || situation == "writeFails")
            p.f.guide()->done = {GuideStep{LessonStep::Kind::click, "Open File.", {}, {}, {}, false, {}, {}, {}, {}, {}, {}}};
        p.f.lessons.writeFails = situation == "writeFails";
        LogTail log;
        p.player->saveLesson(name);
        QCOMPARE(p.f.spoken, QStringList{sentence});
        QCOMPARE(p.f.lessons.kept.size(), savedName.isEmpty() ? 0 : 1);
        if (savedName.isEmpty())
            return;
        QCOMPARE(p.f.lessons.kept[0].name, savedName);
        QCOMPARE(p.f.lessons.kept[0].steps.size(), 1);
        QVERIFY(p.f.control->guide()); // the guide goes on
        DiagnosticLog::shared().flush();
        if (situation == "done") {
            QCOMPARE(p.bubbles, QStringList{"Saved lesson: \u2068" + savedName + "\u2069"});
            QCOMPARE(log.lines(), QStringList{"guide: saved lesson \"" + savedName + "\" with 1 steps"});
        } else {
            QVERIFY(p.bubbles.isEmpty());
        }
    }

    void replaying_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("guideStarted");
        QTest::newRow("no app named: at once") << "none" << 0 << "Let's do \u2068Export a file\u2069." << true;
        QTest::newRow("running behind another window") << "running" << 0 << "Let's do \u2068Export a file\u2069." << true;
        QTest::newRow("stopped: launched") << "installed" << 0 << "Let's do \u2068Export a file\u2069." << true;
        QTest::newRow("missing") << "missing" << 0 << "\u2068Text Editor\u2069 isn't installed on this computer." << false;
        QTest::newRow("never in front") << "stuckBehind" << 0
                                        << "Open \u2068Text Editor\u2069, then ask me to replay \u2068Export a file\u2069 again." << false;
        QTest::newRow("index 5 of 3 steps") << "none" << 5 << "Let's pick up \u2068Export a file\u2069 at step 3." << true;
        QTest::newRow("index 1") << "none" << 1 << "Let's pick up \u2068Export a file\u2069 at step 2." << true;
    }

    void replaying()
    {
        QFETCH(QString, app);
        QFETCH(int, from);
        QFETCH(QString, sentence);
        QFETCH(bool, guideStarted);
        Player p;
        const App editor{9, 90, QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor")};
        if (app == "running")
            p.running = {p.f.front.value(), editor};
        if (app == "installed" || app == "stuckBehind")
            p.launcher.installed = {QStringLiteral("org.gnome.TextEditor")};
        if (app == "installed")
            p.launcher.onLaunch = [&](QString) { p.f.front = editor; };
        p.f.control->startGuide("An older guide", std::nullopt, std::nullopt);
        FakeGuideSession* older = p.f.guide();

        p.player->replay(threeSteps(app == "none" ? std::nullopt : std::optional<QString>("org.gnome.TextEditor")),
                         from);
        advanceWithEvents(p.f.clock, 12); // a check per step: all 40 of them
        p.f.settle();

        QCOMPARE(older->pauses, 1); // the older guide was stopped first
        QCOMPARE(p.f.spoken.value(0), sentence);
        QCOMPARE(p.f.guides.size(), guideStarted ? 2 : 1);
        QCOMPARE(p.activated.size(), app == "running" ? 1 : 0);
        QCOMPARE(p.launcher.launched.size(), app == "installed" || app == "stuckBehind" ? 1 : 0);
        if (!guideStarted) {
            QVERIFY(!p.f.control->guide());
            return;
        }
        FakeGuideSession* guide = p.f.guide();
        QCOMPARE(guide->task, QStringLiteral("Export the file as PDF"));
        QCOMPARE(guide->total, std::optional<int>(3));
        QVERIFY(guide->lesson);
        // The guide loop presented the lesson's next step.
        const int start = std::min(from, 2);
        QCOMPARE(guide->presented.size(), 1);
        QCOMPARE(guide->presented[0].text, threeSteps().steps[start].text);
        QCOMPARE(guide->startOffset, start);
        QCOMPARE(p.f.state.card->number, start + 1);
        QCOMPARE(p.f.spoken.value(1), threeSteps().steps[start].text);
    }

    // A reply's replay line names a saved lesson.
    void replayingByName()
    {
        Player p;
        p.f.lessons.kept = {threeSteps(std::nullopt)};
        p.player->replayNamed(QStringLiteral("Nothing like it"));
        QCOMPARE(p.f.spoken, QStringList{"I couldn't find a lesson called \u2068Nothing like it\u2069."});
        QVERIFY(!p.f.control->guide());
        p.player->replayNamed(QStringLiteral("export a file"));
        p.f.settle();
        QCOMPARE(p.f.spoken.value(1), QStringLiteral("Let's do \u2068Export a file\u2069."));
        QVERIFY(p.f.guide() && p.f.guide()->lesson);
    }

    void theWholeLessonDone()
    {
        Player p;
        p.player->replay(threeSteps(std::nullopt), 2);
        p.f.settle();
        FakeGuideSession* guide = p.f.guide();
        QCOMPARE(guide->presented.size(), 1);
        guide->handle(GuideEvent{GuideEvent::Kind::clicked, "OK"});
        p.f.settle();
        QVERIFY(guide->finished);
        QCOMPARE(p.f.spoken.last(), QStringLiteral("That's the whole lesson. Nicely done."));
        QCOMPARE(p.f.cues.last(), SoundCues::Cue::tada);
        advanceWithEvents(p.f.clock, 30.25);
        QVERIFY(!p.f.control->guide());
    }

    void theLessonsAppMustStayInFront()
    {
        Player p;
        p.f.front = App{9, 90, QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor")};
        p.running = {*p.f.front};
        p.player->replay(threeSteps(), 0);
        p.f.settle();
        QVERIFY(p.f.guide());
        p.f.front = App{5, 50, QStringLiteral("firefox"), QStringLiteral("Firefox")};
        p.f.guide()->handle(GuideEvent{GuideEvent::Kind::clicked, "Menu"});
        p.f.settle();
        QCOMPARE(p.f.state.card->problem, std::optional<QString>("Switch back to \u2068Text Editor\u2069 to carry on."));
        QCOMPARE(p.f.guide()->presented.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLessonPlayer)
#include "tst_lessonplayer.moc"
