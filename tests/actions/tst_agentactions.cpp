/*
 * Checks how a step asked for as a JSON object becomes clicks, typed text, keystrokes, scrolls,
 * started apps and opened addresses. The static helpers of AgentActions and AgentKeys are tried on
 * tables; whole steps go through Acting, which builds an AgentActions on recording fakes and moves
 * a fake clock past the step's pause. Positions arrive as fractions of a display, and the one used
 * here begins at x 1440, so forgetting its offset shows up as a wrong point.
 */
#include "../talk/FakeClock.h"
#include "FakeKeyPoster.h"

#include "actions/agents/AgentActions.h"
#include "actions/agents/AgentKeys.h"
#include "kit/CopyOf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

namespace {

// One Acting can perform several steps in a row; its records add up and are not cleared in
// between.
struct Acting {
    FakeClock clock;
    FakeKeyPoster keys;
    // What pressControl answers: true means the control itself was pressed, so a plain click needs
    // no mouse click.
    bool pressed = false;
    QList<QPointF> rings;
    QStringList opened;
    bool launches = true;
    bool opens = true;
    QList<QUrl> urls;
    std::unique_ptr<AgentActions> actions;

    // With false the openURL service is left unset, which is different from one that is there and
    // refuses.
    explicit Acting(bool opensURLs = true)
    {
        AgentActions::Services services;
        services.keys = &keys;
        services.pressControl = [this](QPointF) -> QCoro::Task<bool> { co_return copyOf(pressed); };
        services.showClickTarget = [this](QPointF at, const ScreenShot&) { rings.append(at); };
        services.openApp = [this](const QString& name) {
            opened.append(name);
            return launches;
        };
        if (opensURLs)
            services.openURL = [this](const QUrl& url) {
                // Recorded before the answer, so a refused address shows up in `urls` too.
                urls.append(url);
                return opens;
            };
        // The pause is on the fake clock, so a step stays suspended until perform() advances it.
        services.sleep = [this](double seconds) { return clock.sleep(seconds); };
        actions = std::make_unique<AgentActions>(services);
    }

    // Whether the step was done, once its pause has passed.
    std::optional<bool> perform(const QJsonObject& action)
    {
        ScreenShot shot;
        shot.displayBounds = QRect(1440, 0, 1920, 1080);
        std::optional<bool> done;
        // The lambda captures nothing and takes its values as parameters: parameters are copied
        // into the coroutine's frame, while captures would live in the lambda object, which is
        // gone at the end of this statement.
        [](AgentActions& acts, QJsonObject a, ScreenShot s, std::optional<bool>& out) -> QCoro::Task<> {
            out = co_await acts.perform(std::move(a), std::move(s), {});
        }(*actions, action, shot, done);
        // Has to cover the step's pause. With a longer pause `done` would still be empty on
        // return, and the suspended coroutine would hold a reference to a local that no longer
        // exists.
        clock.advance(3.0);
        return done;
    }
};

} // namespace

class AgentActionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void points_data()
    {
        QTest::addColumn<QJsonObject>("action");
        QTest::addColumn<std::optional<QPointF>>("point");
        // 1440 + 0.5 * 1920 = 2400 across, and 0.5 * 1080 = 540 down.
        QTest::newRow("middle") << QJsonObject{{"x", 0.5}, {"y", 0.5}} << std::optional<QPointF>(QPointF(2400, 540));
        // Held to the last pixel inside the display: 1440 + 1920 = 3360 would already be one past
        // it, so the result is 3359.
        QTest::newRow("x past the right edge") << QJsonObject{{"x", 1.4}, {"y", 0.5}}
                                               << std::optional<QPointF>(QPointF(3359, 540));
        QTest::newRow("below the top") << QJsonObject{{"x", 0.0}, {"y", -0.2}}
                                       << std::optional<QPointF>(QPointF(1440, 0));
        QTest::newRow("x without y") << QJsonObject{{"x", 0.5}} << std::optional<QPointF>();
        // Text is not converted to a number; the whole point is refused, just as when a coordinate
        // is missing.
        QTest::newRow("a number written as text") << QJsonObject{{"x", "0.5"}, {"y", 0.5}} << std::optional<QPointF>();
    }
    void points()
    {
        QFETCH(QJsonObject, action);
        QFETCH(std::optional<QPointF>, point);
        QCOMPARE(AgentActions::pointOf(action, QRect(1440, 0, 1920, 1080)), point);
    }

    void keyCombos_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<std::optional<AgentKeys::Combo>>("combo");
        using Combo = AgentKeys::Combo;
        // "cmd" gives the control modifier, the same as "ctrl" in the next row.
        QTest::newRow("cmd+shift+k, any case")
            << "CMD+Shift+k" << std::optional<Combo>(Combo{40, AgentKeys::control | AgentKeys::shift});
        // The key "a" has code 0, so a missing combo has to be an empty optional and cannot be
        // marked by a zero code.
        QTest::newRow("ctrl is control too") << "ctrl + a" << std::optional<Combo>(Combo{0, AgentKeys::control});
        QTest::newRow("modifier after the key") << "k+alt" << std::optional<Combo>(Combo{40, AgentKeys::option});
        QTest::newRow("enter is return") << "enter" << std::optional<Combo>(Combo{36, 0});
        // The later key replaces the earlier one: 11 is the code of "b".
        QTest::newRow("two names: the last") << "a+b" << std::optional<Combo>(Combo{11, 0});
        QTest::newRow("modifier alone") << "cmd" << std::optional<Combo>();
        // One unknown name refuses the whole combo, rather than pressing what is left of it.
        QTest::newRow("unknown name") << "cmd+f5" << std::optional<Combo>();
        QTest::newRow("unknown before a modifier") << "hyper+shift" << std::optional<Combo>();
        // Splitting at the plus signs leaves empty names, which refuse the combo; the plus key
        // cannot be asked for this way.
        QTest::newRow("plus plus") << "cmd++" << std::optional<Combo>();
    }
    void keyCombos()
    {
        QFETCH(QString, keys);
        QFETCH(std::optional<AgentKeys::Combo>, combo);
        QCOMPARE(AgentKeys::parse(keys), combo);
    }

    void pressable_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("pressable");
        // Spans x 100 to 180. The edge rows below use 98 and 182, so the frame is taken as grown
        // by 2 on each side.
        const QRectF button(100, 100, 80, 30);
        QTest::newRow("button") << "AXButton" << button << QPointF(120, 110) << true;
        QTest::newRow("link") << "AXLink" << button << QPointF(120, 110) << true;
        QTest::newRow("static text") << "AXStaticText" << button << QPointF(120, 110) << false;
        // The point is inside the frame, so this row and the next fail on size alone: a control
        // this wide or this high is not pressed directly.
        QTest::newRow("700 wide") << "AXButton" << QRectF(0, 0, 700, 30) << QPointF(10, 10) << false;
        QTest::newRow("200 high") << "AXButton" << QRectF(0, 0, 100, 200) << QPointF(10, 10) << false;
        QTest::newRow("on the grown left edge") << "AXButton" << button << QPointF(98, 110) << true;
        // The grown left edge counts as inside and the right one does not. QRectF::contains would
        // accept both, so it cannot simply take the place of this test.
        QTest::newRow("on the grown right edge") << "AXButton" << button << QPointF(182, 110) << false;
    }
    void pressable()
    {
        QFETCH(QString, role);
        QFETCH(QRectF, frame);
        QFETCH(QPointF, point);
        QFETCH(bool, pressable);
        platform::AccessibilityTree::Node node;
        node.role = role;
        node.frame = frame;
        QCOMPARE(AgentActions::pressable(node, point), pressable);
    }

    void electronApps_data()
    {
        QTest::addColumn<std::optional<platform::FrontApps::App>>("app");
        QTest::addColumn<bool>("electron");
        using App = platform::FrontApps::App;
        // With no app known the answer is true, so callers get the Electron treatment when in
        // doubt.
        QTest::newRow("no app") << std::optional<App>() << true;
        QTest::newRow("the file manager") << std::optional<App>(App{1, 0, "org.gnome.Nautilus", "Files"}) << true;
        QTest::newRow("the chat app") << std::optional<App>(App{1, 0, "slack", "Slack"}) << true;
        QTest::newRow("a plain app") << std::optional<App>(App{1, 0, "org.gnome.gedit", "Text Editor"}) << false;
    }
    void electronApps()
    {
        QFETCH(std::optional<platform::FrontApps::App>, app);
        QFETCH(bool, electron);
        QCOMPARE(AgentActions::isElectronApp(app), electron);
    }

    void electronBundleBesideTheExecutable()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("resources")));
        const QString executable = folder.filePath(QStringLiteral("app"));
        // The resources folder exists by now but is empty, so this shows that the folder alone is
        // not enough. The executable itself is never created; only its path matters.
        QVERIFY(!AgentActions::hasElectronBundle(executable));
        QFile asar(folder.filePath(QStringLiteral("resources/app.asar")));
        QVERIFY(asar.open(QIODevice::WriteOnly));
        // Left empty: that the file exists is enough, its content is not needed.
        asar.close();
        QVERIFY(AgentActions::hasElectronBundle(executable));
    }

    // The amount is cut to a whole number and kept from 1 to 10: 4.9 gives 4 rather than 5, 0 is
    // raised to 1, and 50 is lowered to 10.
    void scrollClicks_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("clicks");
        QTest::newRow("0") << 0.0 << 1;
        QTest::newRow("1") << 1.0 << 1;
        QTest::newRow("4.9") << 4.9 << 4;
        QTest::newRow("50") << 50.0 << 10;
    }
    void scrollClicks()
    {
        QFETCH(double, amount);
        QFETCH(int, clicks);
        QCOMPARE(AgentActions::scrollClicks(amount), clicks);
    }

    void webAddresses_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("opened");
        QTest::newRow("no scheme") << "example.com/path" << "https://example.com/path";
        QTest::newRow("http kept") << "http://example.com" << "http://example.com";
        // Beginning with the letters "http" does not make it an address, and it is not completed
        // to an https one either.
        QTest::newRow("a word beginning with http") << "httpfoo" << "";
        QTest::newRow("another scheme") << "https:" << "";
    }
    void webAddresses()
    {
        QFETCH(QString, given);
        QFETCH(QString, opened);
        const std::optional<QUrl> url = AgentActions::webAddress(given);
        // A refused address is compared as an empty string, which is what the last two rows
        // expect.
        QCOMPARE(url ? url->toString() : QString(), opened);
    }

    void clicks_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QList<FakeKeyPoster::Click>>("clicks");
        const QPoint at(2400, 540);
        QTest::newRow("click on a control") << "click" << true << QList<FakeKeyPoster::Click>{};
        QTest::newRow("click elsewhere") << "click" << false << QList<FakeKeyPoster::Click>{{at, 1, 1}};
        // Each expected click is a position, a button and a count. `pressed` is true here and in
        // the next row, yet the mouse click is still posted: only a plain click may be replaced by
        // pressing the control.
        QTest::newRow("double click never presses") << "double_click" << true << QList<FakeKeyPoster::Click>{{at, 1, 2}};
        QTest::newRow("right click") << "right_click" << true << QList<FakeKeyPoster::Click>{{at, 3, 1}};
    }
    void clicks()
    {
        QFETCH(QString, type);
        QFETCH(bool, pressed);
        QFETCH(QList<FakeKeyPoster::Click>, clicks);
        Acting acting;
        acting.pressed = pressed;
        acting.perform(QJsonObject{{"type", type}, {"x", 0.5}, {"y", 0.5}});
        QCOMPARE(acting.keys.clicks, clicks);
        // The ring is shown once for each kind of click, also when the control was pressed and no
        // mouse click followed.
        QCOMPARE(acting.rings, QList<QPointF>{QPointF(2400, 540)});
    }

    void otherActions()
    {
        Acting acting;
        // Without y there is no point, so this step must leave neither a click nor a ring.
        acting.perform(QJsonObject{{"type", "click"}, {"x", 0.5}});
        acting.perform(QJsonObject{{"type", "type"}, {"text", "Grüße\tok"}});
        acting.perform(QJsonObject{{"type", "key"}, {"keys", "cmd+v"}});
        // The direction is compared with its case, so "Up" does not count as up and is recorded
        // with false. Without a point the scroll has no position.
        acting.perform(QJsonObject{{"type", "scroll"}, {"direction", "Up"}, {"amount", 4}});
        // Fractions of 0 land on the display's corner at (1440, 0), and the missing amount becomes
        // 3 clicks.
        acting.perform(QJsonObject{{"type", "scroll"}, {"direction", "up"}, {"x", 0.0}, {"y", 0.0}});
        acting.perform(QJsonObject{{"type", "open_app"}, {"app", "Files"}});
        acting.perform(QJsonObject{{"type", "open_url"}, {"url", "example.com"}});
        // An unknown type leaves no trace in any of the records checked below.
        acting.perform(QJsonObject{{"type", "fly"}});
        QVERIFY(acting.keys.clicks.isEmpty());
        QVERIFY(acting.rings.isEmpty());
        QCOMPARE(acting.keys.typed, QStringList{QStringLiteral("Grüße\tok")});
        QCOMPARE(acting.keys.posted, (QList<FakeKeyPoster::Keystroke>{{9, AgentKeys::control}}));
        QCOMPARE(acting.keys.scrolls, (QList<FakeKeyPoster::Scroll>{{std::nullopt, false, 4}, {QPoint(1440, 0), true, 3}}));
        QCOMPARE(acting.opened, QStringList{QStringLiteral("Files")});
        QCOMPARE(acting.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.com"))});
    }

    void anAppThatDoesNotStartFailsTheStep()
    {
        Acting acting;
        QCOMPARE(acting.perform(QJsonObject{{"type", "open_app"}, {"app", "Files"}}), std::optional<bool>(true));
        acting.launches = false;
        QCOMPARE(acting.perform(QJsonObject{{"type", "open_app"}, {"app", "Nothing"}}), std::optional<bool>(false));
        // `launches` is still false here, so this shows that it fails only the step that starts an
        // app.
        QCOMPARE(acting.perform(QJsonObject{{"type", "wait"}}), std::optional<bool>(true));
    }

    void anAddressWithNoWayToOpenItFailsTheStep()
    {
        Acting acting(false);
        QCOMPARE(acting.perform(QJsonObject{{"type", "open_url"}, {"url", "example.com"}}), std::optional<bool>(false));
        QVERIFY(acting.urls.isEmpty());
    }

    void aRefusedAddressFailsTheStep()
    {
        Acting acting;
        acting.opens = false;
        QCOMPARE(acting.perform(QJsonObject{{"type", "open_url"}, {"url", "example.com"}}), std::optional<bool>(false));
        // The address was handed over exactly once, already completed with https, and the refusal
        // is what fails the step.
        QCOMPARE(acting.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.com"))});
    }
};

QTEST_GUILESS_MAIN(AgentActionsTest)
#include "tst_agentactions.moc"
