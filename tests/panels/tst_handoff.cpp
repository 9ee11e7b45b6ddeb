#include "FakeClock.h"
#include "FakeHandOffApps.h"
#include "FakeKeyPoster.h"
#include "FileModes.h"
#include "TempDataFolder.h"
#include "panels/HandOffScreenshots.h"
#include "panels/HandOffSender.h"
#include "panels/HandOffService.h"
#include "voice/api/SoundCues.h"

#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <utime.h>

using namespace vimsel;

namespace {

const QString claude = QStringLiteral("com.anthropic.claudefordesktop");
const QString chatgpt = QStringLiteral("com.openai.chat");
const QString cursor = QStringLiteral("com.todesktop.230313mzl4w4u92");
const QString vscode = QStringLiteral("com.microsoft.VSCode");
const QString warp = QStringLiteral("dev.warp.Warp-Stable");
const QString terminal = QStringLiteral("com.apple.Terminal");

struct FakeCues final : SoundCues {
    QStringList played;
    void play(Cue cue, double) override { played.append(name(cue)); }
};

HandOffTarget targetOf(const QString& id)
{
    for (const HandOffTarget& target : HandOffTarget::catalog()) {
        if (target.id == id)
            return target;
    }
    return {};
}

// The receiving app: what each Ctrl+V pasted (the clipboard as it stood)
// and each Return, read the way a target reads the clipboard.
struct Fixture {
    test::TempDataFolder folder;
    test::FakeClock clock;
    test::FakeHandOffApps apps;
    test::FakeKeyPoster keys;
    FakeCues cues;
    HandOffScreenshots screenshots{folder.file("Vimsel Hand-off")};
    QClipboard& clipboard = *QGuiApplication::clipboard();
    HandOffSender sender{{apps, keys, clipboard, clock, screenshots, &cues}};
    QStringList received;
    // Called before each key press reaches the target.
    std::function<void(int press)> beforePress;

    Fixture()
    {
        keys.onPost = [this](qint64 code, quint64 flags) {
            const QString keys = flags == 0x60000 ? "ctrl+shift+" : flags == 0x40000 ? "ctrl+" : "";
            if (code == 36) {
                received.append(keys + "return");
                return;
            }
            const QMimeData* data = clipboard.mimeData();
            if (data && data->hasFormat("image/png"))
                received.append(keys + "v picture " + QString::number(data->data("image/png").size() > 0));
            else
                received.append(keys + "v " + (data ? data->text() : QString()));
        };
    }

    // Runs the send to its end, moving the clock while it waits.
    QString send(std::optional<QImage> picture, const QString& text, const QString& id, bool sends)
    {
        auto task = sender.send(std::move(picture), text, targetOf(id), sends);
        for (int i = 0; i < 2000 && !task.isReady(); ++i) {
            QCoreApplication::processEvents();
            clock.advance(0.05);
        }
        return task.isReady() ? QCoro::waitFor(task) : QStringLiteral("(still running)");
    }
};

QImage picture()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

class TestHandOff : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void targetsRunningFirst();
    void names_data();
    void names();
    void chatGetsPictureThenWords();
    void codingAgentGetsThePathLine();
    void terminalsGetControlShiftV();
    void clipboardComesBack();
    void notInstalledAndNeverInFront();
    void theTargetSeenInFrontIsTaken();
    void launchesWhenNotRunning();
    void anotherWindowInFrontStops();
    void returnOnlyToTheTarget();
    void twoSendsArriveWholeInOrder();
    void talkToATerminalPastesNothing();
    void screenshotsNamesAndModes();
    void screenshotsArePruned();
};

void TestHandOff::init()
{
    QGuiApplication::clipboard()->clear();
}

void TestHandOff::targetsRunningFirst()
{
    test::FakeHandOffApps apps;
    apps.installed = {claude, warp, terminal, vscode};
    apps.run(terminal, 5);
    QStringList names;
    for (const HandOffTarget& target : HandOffTarget::installed(apps))
        names.append(target.name);
    QCOMPARE(names, (QStringList{"Terminal", "Claude", "VS Code", "Warp"}));
}

void TestHandOff::names_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("running");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found");
    const QStringList all{claude, chatgpt, cursor, vscode, warp, terminal};
    QTest::newRow("terminal: the running one") << QStringList{warp, terminal} << QStringList{terminal} << "terminal"
                                               << "Terminal";
    QTest::newRow("terminal: none running") << QStringList{warp, terminal} << QStringList() << "Terminal" << "Warp";
    QTest::newRow("claude code alias") << all << QStringList() << "send it to Claude Code" << "Warp";
    QTest::newRow("vscode alias") << all << QStringList() << "VSCode" << "VS Code";
    QTest::newRow("vs code any case") << all << QStringList() << "vs CODE" << "VS Code";
    QTest::newRow("chat gpt alias") << all << QStringList() << "chat gpt please" << "ChatGPT";
    QTest::newRow("contained name") << all << QStringList() << "the cursor app" << "Cursor";
    QTest::newRow("not installed") << QStringList{claude} << QStringList() << "cursor" << "";
    QTest::newRow("unknown") << all << QStringList() << "notepad" << "";
}

void TestHandOff::names()
{
    QFETCH(QStringList, installed);
    QFETCH(QStringList, running);
    QFETCH(QString, name);
    QFETCH(QString, found);
    test::FakeHandOffApps apps;
    apps.installed = QSet<QString>(installed.begin(), installed.end());
    for (const QString& id : running)
        apps.run(id, 7);
    const std::optional<HandOffTarget> target = HandOffTarget::named(name, HandOffTarget::installed(apps));
    QCOMPARE(target ? target->name : QString(), found);
}

void TestHandOff::chatGetsPictureThenWords()
{
    Fixture f;
    f.apps.run(claude, 11);
    QCOMPARE(f.send(picture(), QStringLiteral("  What is this?\n"), claude, true), QStringLiteral("Sent to \u2068Claude\u2069."));
    QCOMPARE(f.received, (QStringList{"ctrl+v picture 1", "ctrl+v What is this?", "return"}));
    QCOMPARE(f.cues.played, QStringList{"send"});

    // A picture with no words pastes the picture alone.
    f.received.clear();
    QCOMPARE(f.send(picture(), QString(), claude, false), QStringLiteral("In \u2068Claude\u2069, ready to send."));
    QCOMPARE(f.received, QStringList{"ctrl+v picture 1"});
}

void TestHandOff::codingAgentGetsThePathLine()
{
    Fixture f;
    f.apps.run(cursor, 12);
    QCOMPARE(f.send(picture(), QString(), cursor, false), QStringLiteral("In \u2068Cursor\u2069, ready to send."));
    QCOMPARE(f.received.size(), 1);
    QVERIFY2(f.received[0].startsWith("ctrl+v Screenshot: " + f.screenshots.folder() + "/screen-"), qPrintable(f.received[0]));
    const QString path = f.received[0].mid(QStringLiteral("ctrl+v Screenshot: ").size());
    QVERIFY(!QImage(path).isNull());

    f.received.clear();
    f.send(picture(), QStringLiteral("Fix the layout"), cursor, false);
    QCOMPARE(f.received.size(), 1);
    QVERIFY(f.received[0].startsWith("ctrl+v Fix the layout\n\nScreenshot: "));
}

void TestHandOff::terminalsGetControlShiftV()
{
    Fixture f;
    f.apps.run(terminal, 13, QStringLiteral("xfce4-terminal"));
    f.send(std::nullopt, QStringLiteral("ls"), terminal, false);
    QCOMPARE(f.received, QStringList{"ctrl+shift+v ls"});
}

void TestHandOff::clipboardComesBack()
{
    Fixture f;
    f.apps.run(claude, 11);
    f.clipboard.setText(QStringLiteral("the user's own"));
    f.send(picture(), QStringLiteral("words"), claude, false);
    QCOMPARE(f.clipboard.text(), QStringLiteral("the user's own"));
}

void TestHandOff::notInstalledAndNeverInFront()
{
    Fixture f;
    QCOMPARE(f.send(std::nullopt, "x", claude, false), QStringLiteral("\u2068Claude\u2069 isn't installed."));
    f.apps.run(claude, 11);
    f.apps.activationWorks = false;
    const double start = f.clock.now();
    QCOMPARE(f.send(std::nullopt, "x", claude, false), QStringLiteral("\u2068Claude\u2069 didn't come to the front."));
    QVERIFY(f.clock.now() - start >= 2.9);
    QVERIFY(f.received.isEmpty());
}

// The window manager may answer no window for a moment right after the
// target came up.
void TestHandOff::theTargetSeenInFrontIsTaken()
{
    Fixture f;
    f.apps.run(claude, 11);
    // No window for an instant once the target was first seen.
    std::optional<double> seen;
    f.apps.frontAnswer = [&]() -> std::optional<HandOffApps::App> {
        if (!seen)
            seen = f.clock.now();
        else if (f.clock.now() == *seen)
            return std::nullopt;
        return f.apps.front;
    };
    QCOMPARE(f.send(std::nullopt, "hello", claude, false), QStringLiteral("In \u2068Claude\u2069, ready to send."));
    QCOMPARE(f.received, QStringList{"ctrl+v hello"});
}

void TestHandOff::launchesWhenNotRunning()
{
    Fixture f;
    f.apps.installed.insert(chatgpt);
    f.apps.launchWorks = false;
    QCOMPARE(f.send(std::nullopt, "x", chatgpt, false), QStringLiteral("Couldn't open \u2068ChatGPT\u2069."));
    f.apps.launchWorks = true;
    QCOMPARE(f.send(std::nullopt, "hello", chatgpt, false), QStringLiteral("In \u2068ChatGPT\u2069, ready to send."));
    QCOMPARE(f.apps.log, (QStringList{"launch " + chatgpt, "launch " + chatgpt, "activate " + chatgpt}));
    QCOMPARE(f.received, QStringList{"ctrl+v hello"});
}

void TestHandOff::anotherWindowInFrontStops()
{
    Fixture f;
    f.apps.run(claude, 11);
    f.clipboard.setText(QStringLiteral("kept"));
    // Another window comes up once the picture is pasted.
    f.keys.onPost = [&, original = f.keys.onPost](qint64 code, quint64 flags) {
        original(code, flags);
        f.apps.front = HandOffApps::App{99, 99, QStringLiteral("other"), QStringLiteral("Other")};
    };
    QCOMPARE(f.send(picture(), QStringLiteral("words"), claude, true),
             QStringLiteral("\u2068Claude\u2069 was no longer in front; nothing more was sent."));
    QCOMPARE(f.received, QStringList{"ctrl+v picture 1"});
    QCOMPARE(f.clipboard.text(), QStringLiteral("kept"));
}

void TestHandOff::returnOnlyToTheTarget()
{
    Fixture f;
    f.apps.run(vscode, 14);
    int presses = 0;
    f.keys.onPost = [&, original = f.keys.onPost](qint64 code, quint64 flags) {
        original(code, flags);
        if (++presses == 1)
            f.apps.front = HandOffApps::App{99, 99, QStringLiteral("other"), QStringLiteral("Other")};
    };
    QCOMPARE(f.send(std::nullopt, QStringLiteral("words"), vscode, true),
             QStringLiteral("\u2068VS Code\u2069 was no longer in front; nothing more was sent."));
    QCOMPARE(f.received, QStringList{"ctrl+v words"});
}

void TestHandOff::twoSendsArriveWholeInOrder()
{
    Fixture f;
    f.apps.run(claude, 11);
    auto first = f.sender.send(picture(), QStringLiteral("first words"), targetOf(claude), true);
    auto second = f.sender.send(std::nullopt, QStringLiteral("second words"), targetOf(claude), true);
    for (int i = 0; i < 2000 && !(first.isReady() && second.isReady()); ++i) {
        QCoreApplication::processEvents();
        f.clock.advance(0.05);
    }
    QVERIFY(first.isReady() && second.isReady());
    QCOMPARE(f.received,
             (QStringList{"ctrl+v picture 1", "ctrl+v first words", "return", "ctrl+v second words", "return"}));
}

void TestHandOff::talkToATerminalPastesNothing()
{
    Fixture f;
    f.apps.run(terminal, 15);
    f.apps.installed.insert(claude);
    QStringList shown;
    struct Surface final : HandOffService::Surface {
        QStringList* shown;
        explicit Surface(QStringList* s) : shown(s) {}
        void present(const QRectF&) override { shown->append("present"); }
        void dismiss() override { shown->append("dismiss"); }
    };
    HandOffService service({f.apps, f.sender, {}, {}, [&](HandOffPanelModel&) { return std::make_unique<Surface>(&shown); },
                            {}, [] { return false; }, {}, {}});
    auto task = service.handOffFromTalk(QStringLiteral("claude code"), QStringLiteral(" run the tests "), picture(), true);
    QVERIFY(task.isReady());
    QCOMPARE(QCoro::waitFor(task), QStringLiteral("Check it in the hand-off card, then send."));
    QVERIFY(f.received.isEmpty());
    QCOMPARE(shown, QStringList{"present"});
    QCOMPARE(service.model().target()->name, QStringLiteral("Terminal"));
    QCOMPARE(service.model().text(), QStringLiteral("run the tests"));
    QVERIFY(service.model().hasImage());

    // A chat app is handed the words at once.
    auto chat = service.handOffFromTalk(QStringLiteral("ask Claude"), QStringLiteral("hello"), std::nullopt, false);
    for (int i = 0; i < 2000 && !chat.isReady(); ++i) {
        QCoreApplication::processEvents();
        f.clock.advance(0.05);
    }
    QCOMPARE(QCoro::waitFor(chat), std::optional<QString>(QStringLiteral("In \u2068Claude\u2069, ready to send.")));
}

void TestHandOff::screenshotsNamesAndModes()
{
    test::TempDataFolder folder;
    HandOffScreenshots shots(folder.file("cache/Vimsel Hand-off"));
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1780000000, Qt::UTC);
    const std::optional<QString> first = shots.save(picture(), at);
    const std::optional<QString> second = shots.save(picture(), at);
    const std::optional<QString> third = shots.save(picture(), at);
    QVERIFY(first && second && third);
    QCOMPARE(QFileInfo(*first).fileName(), QStringLiteral("screen-1780000000.png"));
    QCOMPARE(QFileInfo(*second).fileName(), QStringLiteral("screen-1780000000-2.png"));
    QCOMPARE(QFileInfo(*third).fileName(), QStringLiteral("screen-1780000000-3.png"));
    QCOMPARE(test::fileMode(shots.folder()), 0700);
    QCOMPARE(test::fileMode(*first), 0600);
    QCOMPARE(test::fileMode(*third), 0600);
    QCOMPARE(QImage(*second).size(), QSize(40, 30));

    // A link planted at the next name is not written through.
    const QString target = folder.file("elsewhere.png");
    QFile::link(target, shots.folder() + "/screen-1780000001.png");
    const std::optional<QString> fourth = shots.save(picture(), at.addSecs(1));
    QVERIFY(fourth);
    QCOMPARE(QFileInfo(*fourth).fileName(), QStringLiteral("screen-1780000001-2.png"));
    QVERIFY(!QFile::exists(target));
}

void TestHandOff::screenshotsArePruned()
{
    test::TempDataFolder folder;
    HandOffScreenshots shots(folder.file("shots"));
    const QDateTime at = QDateTime::currentDateTimeUtc();
    const QString old = *shots.save(picture(), at.addSecs(-90000));
    const struct utimbuf times{at.addSecs(-86500).toSecsSinceEpoch(), at.addSecs(-86500).toSecsSinceEpoch()};
    QCOMPARE(::utime(QFile::encodeName(old).constData(), &times), 0);
    const QString recent = *shots.save(picture(), at.addSecs(-100));
    QVERIFY(QFile::exists(old));
    shots.save(picture(), at);
    QVERIFY(!QFile::exists(old));
    QVERIFY(QFile::exists(recent));
}

QTEST_MAIN(TestHandOff)
#include "tst_handoff.moc"
