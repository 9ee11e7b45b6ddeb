// The permission guide on a fake clock and fake access answers: its polls,
// its close after "on", a second show, its end after 450 polls and "Turn
// on"; and the panel pieces it and other guides draw with.

#include "FakeAccessibilityTree.h"
#include "FakeClock.h"
#include "FakeSetupAccess.h"
#include "QuickItems.h"

#include "actions/agents/AccessibilityCalls.h"
#include "kit/mark/RendersStill.h"
#include "onboarding/DragHintLook.h"
#include "onboarding/PermissionGuidePanel.h"
#include "onboarding/PermissionReasons.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML modules are linked in statically, so their plugins have to be imported by name or the
// engine would not find them.
Q_IMPORT_QML_PLUGIN(Vimsel_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;
using test::findItem;

// The guide polls its access check every 0.8 s of fake time and closes 2 s after the check first
// says yes. Tests change m_access, advance the clock and read the guide's state. Most guides are
// made without an engine, which leaves their logic testable without a window.
class TestPermissionGuide : public QObject {
    Q_OBJECT

private:
    test::FakeClock m_clock;
    test::FakeSetupAccess m_access;
    // Counts calls of the fake turnOnBus, to show that polling alone never switches the bus.
    int m_turnedOn = 0;
    QQmlEngine m_engine;

    // `tree`: the bus is switched in it as the app does.
    std::unique_ptr<PermissionGuidePanel> make(QQmlEngine* engine = nullptr, platform::AccessibilityTree* tree = nullptr)
    {
        PermissionGuidePanel::Services services;
        services.clock = &m_clock;
        services.engine = engine;
        services.refresh = [this] { m_access.refresh({}); };
        // Worked out from m_access at each call, so the reasons follow changes in the test. The
        // leading true is the X11 case; false is the Wayland one.
        services.reasons = [this](const QString& permission) {
            return permissionReasons(permission, {true, m_access.keysAndTyping(), m_access.accessibilityBus()});
        };
        services.busOff = [this] { return !m_access.accessibilityBus(); };
        // Finishes without waiting, so its effects can be checked right after turnOn().
        services.turnOnBus = [this]() -> QCoro::Task<bool> {
            ++m_turnedOn;
            m_access.busOn = true;
            co_return true;
        };
        // Replaces the fake above, so with a tree m_turnedOn doesn't count and m_access isn't
        // changed.
        if (tree)
            services.turnOnBus = [tree] { return AccessibilityCalls::switchBus(tree, true); };
        services.screenArea = [] { return QRect(0, 0, 1920, 1080); };
        return std::make_unique<PermissionGuidePanel>(std::move(services));
    }

    // Returns a check rather than a value, because the guide has to ask again at each poll.
    std::function<bool()> accessibilityOn()
    {
        return [this] { return m_access.accessibility(); };
    }

    std::unique_ptr<QQuickItem> load(const char* type, const QVariantMap& fields)
    {
        QQmlComponent component(
            &m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/%1.qml").arg(QLatin1String(type))));
        // The fields are set while the item is being created, so its first bindings already see
        // them. On an error nothing is made; the reason is logged and the caller gets null to test
        // for.
        std::unique_ptr<QObject> made(component.createWithInitialProperties(fields));
        if (!made)
            qWarning() << component.errorString();
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(made.release()));
    }

private Q_SLOTS:
    void init()
    {
        m_access = test::FakeSetupAccess();
        m_access.keysOn = true;
        m_turnedOn = 0;
    }

    // Even when the permission is on from the start, the guide first shows its "Turn on" face and
    // changes at the first poll, 0.8 s later. It then stays 1.9 s and is gone at 2.1 s, on either
    // side of the 2 s limit.
    void alreadyOnShowsItsOnFaceThenCloses()
    {
        auto guide = make();
        guide->show(QStringLiteral("Screen & System Audio Recording"), [] { return true; });
        QVERIFY(guide->shown());
        QVERIFY(!guide->on());
        QCOMPARE(guide->title(), QStringLiteral("Turn on Screen & System Audio Recording."));
        QVERIFY(!guide->offersTurnOn());
        m_clock.advance(0.8);
        QVERIFY(guide->on());
        QVERIFY(!guide->polling());
        QCOMPARE(guide->title(), QStringLiteral("Screen & System Audio Recording is on."));
        QCOMPARE(guide->onNote(), QStringLiteral("The welcome carries on where you left it."));
        m_clock.advance(1.9);
        QVERIFY(guide->shown());
        m_clock.advance(0.2);
        QVERIFY(!guide->shown());
    }

    void aSecondShowRenamesAndRestarts()
    {
        auto guide = make();
        guide->show(PermissionGuidePanel::accessibility, accessibilityOn());
        m_clock.advance(0.8 * 3);
        QCOMPARE(guide->ticks(), 3);
        QCOMPARE(guide->reasons(),
                 QStringList{QStringLiteral("The accessibility bus is off, so Vimsel can't read the text of other "
                                            "apps.")});
        QVERIFY(guide->offersTurnOn());
        // Showing again reuses the same guide: the poll count restarts, and the reasons and the
        // button now belong to the new permission.
        guide->show(QStringLiteral("Screen & System Audio Recording"), [] { return false; });
        QCOMPARE(guide->ticks(), 0);
        QCOMPARE(guide->permission(), QStringLiteral("Screen & System Audio Recording"));
        QVERIFY(guide->reasons().isEmpty());
        QVERIFY(!guide->offersTurnOn());
        m_clock.advance(0.8);
        QCOMPARE(guide->ticks(), 1);
    }

    // A show within 2 s of "on" stays up: the earlier close is dropped.
    void aShowAfterOnStays()
    {
        auto guide = make();
        guide->show(QStringLiteral("Screen & System Audio Recording"), [] { return true; });
        m_clock.advance(0.8);
        QVERIFY(guide->on());
        m_clock.advance(1.0);
        guide->show(PermissionGuidePanel::accessibility, accessibilityOn());
        // Now 2.5 s after "on", so the first show's close, due at 2 s, would have fired by now.
        m_clock.advance(1.5);
        QVERIFY(guide->shown());
        QVERIFY(!guide->on());
        QVERIFY(guide->polling());
    }

    void endsAfter450Polls()
    {
        auto guide = make();
        guide->show(PermissionGuidePanel::accessibility, accessibilityOn());
        // 450 polls at 0.8 s, or six minutes of fake time. The guide is still up after the last of
        // them; the next poll closes it.
        m_clock.advance(0.8 * 450);
        QVERIFY(guide->shown());
        QCOMPARE(guide->ticks(), 450);
        m_clock.advance(0.8);
        QVERIFY(!guide->shown());
        QVERIFY(!guide->polling());
        m_clock.advance(10);
        // 451 counts the poll that closed the guide. Ten more seconds add none, so the polling has
        // really stopped.
        QCOMPARE(guide->ticks(), 451);
    }

    void turnOnSetsTheBusOnlyWhenClicked()
    {
        auto guide = make();
        guide->show(PermissionGuidePanel::accessibility, accessibilityOn());
        m_clock.advance(0.8 * 5);
        QCOMPARE(m_turnedOn, 0);
        guide->turnOn();
        QCOMPARE(m_turnedOn, 1);
        QVERIFY(guide->restartNote().contains(u"restart"));
        // turnOn() doesn't change the guide's face itself; the next poll finds the bus on.
        m_clock.advance(0.8);
        QVERIFY(guide->on());
        guide->close();
        QVERIFY(!guide->shown());
    }

    // The bus may take its whole time-out to answer "Turn on": the guide
    // asks it off the main thread, then says what a restart is for.
    void slowBusLeavesTheMainThreadFree()
    {
        // Declared before the guide, which keeps a plain pointer to it, so that it is destroyed
        // after the guide.
        test::FakeAccessibilityTree tree;
        tree.enabled = false;
        tree.answerAfterMainThread();
        auto guide = make(nullptr, &tree);
        guide->show(PermissionGuidePanel::accessibility, accessibilityOn());
        guide->turnOn();
        // The wait keeps the main thread's event loop running while the call is answered
        // elsewhere.
        QTRY_VERIFY_WITH_TIMEOUT(guide->restartNote().contains(u"restart"), 20000);
        QVERIFY(tree.enabled);
        QCOMPARE(tree.unanswered.load(), 0);
        QCOMPARE(tree.answered.load(), 1);
        guide->close();
    }

    // On Wayland the accessibility reason is given even with the bus on. Screen recording has a
    // reason there too, but none on X11.
    void onWaylandTheReasonStaysUntilDone()
    {
        QCOMPARE(permissionReasons(PermissionGuidePanel::accessibility, {false, false, true}).size(), 1);
        QVERIFY(permissionReasons(QStringLiteral("Screen & System Audio Recording"), {false, false, false})
                    .first()
                    .contains(u"X11"));
        QVERIFY(permissionReasons(QStringLiteral("Screen & System Audio Recording"), {true, false, false}).isEmpty());
    }

    // Beside the welcome (centred, in its frame) on a screen with a panel
    // along its top: wholly on the screen at every size, and clear of the
    // welcome where the screen has the room.
    void theGuideKeepsOnTheScreenBesideTheWelcome_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("apart");
        // The third column says whether the guide fits beside the welcome. The room on each side
        // is (width - 808) / 2: 279 at 1366, too little for a guide 300 wide, but 316 at 1440.
        QTest::newRow("1280×720") << QSize(1280, 720) << false;
        QTest::newRow("1366×768") << QSize(1366, 768) << false;
        QTest::newRow("1440×900") << QSize(1440, 900) << true;
        QTest::newRow("1600×900") << QSize(1600, 900) << true;
        QTest::newRow("1920×1080") << QSize(1920, 1080) << true;
        QTest::newRow("2560×1440") << QSize(2560, 1440) << true;
    }
    void theGuideKeepsOnTheScreenBesideTheWelcome()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, apart);
        const QRect area(QPoint(0, 27), QSize(screen.width(), screen.height() - 27));
        const QSize welcome(808, 676);
        const QRect welcomeFrame(area.center() - QPoint(welcome.width() / 2, welcome.height() / 2), welcome);
        // A short guide and a tall one, since its height depends on what it has to say.
        for (const QSize& guide : {QSize(300, 216), QSize(300, 420)}) {
            const QRect placed = PermissionGuidePanel::place(area, guide, {welcomeFrame});
            QCOMPARE(placed.size(), guide);
            QVERIFY(area.contains(placed));
            if (apart)
                QVERIFY(!placed.intersects(welcomeFrame));
        }
    }

    void theCardShowsTheGuide()
    {
        auto guide = make(&m_engine);
        guide->show(PermissionGuidePanel::accessibility, accessibilityOn());
        QQuickWindow* window = qobject_cast<QQuickWindow*>(guide->window());
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->width(), 300);
        // The card's right edge is 30 from the screen's, so its left is 1920 - 30 - 300 = 1590.
        // Its bottom edge sits at half the height, 540, so a taller card grows upwards.
        QCOMPARE(window->geometry(), QRect(QPoint(1920 - 30 - 300, 540 - window->height()), window->size()));
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height.
        QCOMPARE(window->geometry().bottom() + 1, 540);
        QQuickItem* root = window->contentItem();
        QCOMPARE(findItem(root, QStringLiteral("guideTitle"))->property("text").toString(),
                 QStringLiteral("Turn on Accessibility."));
        QVERIFY(findItem(root, QStringLiteral("guideTurnOn"))->isVisible());
        QVERIFY(findItem(root, QStringLiteral("guideClose"))->isVisible());
        m_access.busOn = true;
        m_clock.advance(0.8);
        // The close button goes once the permission is on, as the guide then closes by itself. The
        // wait gives the QML side real time to follow.
        QTRY_VERIFY_WITH_TIMEOUT(!findItem(root, QStringLiteral("guideClose"))->isVisible(), 20000);
        QCOMPARE(findItem(root, QStringLiteral("guideTitle"))->property("text").toString(),
                 QStringLiteral("Accessibility is on."));
        m_clock.advance(2);
        QVERIFY(!window->isVisible());
    }

    void dragHint_data()
    {
        QTest::addColumn<bool>("towardLeft");
        QTest::addColumn<bool>("still");
        QTest::addColumn<double>("startX");
        QTest::addColumn<double>("endX");
        QTest::newRow("toward the left") << true << false << 40.0 << -70.0;
        QTest::newRow("toward the right") << false << false << -40.0 << 70.0;
        // A still hint stands at the end position from the beginning, so both values are -70.
        QTest::newRow("still, toward the left") << true << true << -70.0 << -70.0;
    }

    void dragHint()
    {
        QFETCH(bool, towardLeft);
        QFETCH(bool, still);
        QFETCH(double, startX);
        QFETCH(double, endX);
        // The switch is global and is read when the hint is made, so it must be set before load().
        // It is put back straight away to keep it from reaching other items.
        setRendersStill(still);
        auto hint = load("DragHint", {{QStringLiteral("towardLeft"), towardLeft}});
        setRendersStill(false);
        QVERIFY(hint);
        QQuickItem* ghost = findItem(hint.get(), QStringLiteral("dragGhost"));
        QCOMPARE(ghost->x(), startX);
        QCOMPARE(ghost->opacity(), 0.35);
        QCOMPARE(hint->property("still").toBool(), still);
        // The resting shift and the offset at the end of the drag add up to the end position, for
        // example -70 toward the left.
        QCOMPARE(DragHintLook::shift(towardLeft) + DragHintLook::offsetX(true, towardLeft, false), endX);
        QCOMPARE(DragHintLook::opacity(true), 0.0);
        QCOMPARE(DragHintLook::offsetY(true), -6.0);
        if (still) {
            // Rendering ended: the hint stays still until it appears again.
            QTest::qWait(600);
            QCOMPARE(ghost->x(), startX);
        } else {
            // The ghost starts at 0.35 and fades to 0, so falling below 0.3 shows that the
            // animation is under way. By then it must have moved the right way and upwards.
            QTRY_VERIFY_WITH_TIMEOUT(ghost->opacity() < 0.3, 20000);
            QVERIFY(towardLeft ? ghost->x() < startX : ghost->x() > startX);
            QVERIFY(ghost->y() < 0);
        }
    }

    void aPressedPanelButtonDims()
    {
        auto button = load("PanelButton", {{QStringLiteral("text"), QStringLiteral("Done")}});
        QVERIFY(button);
        QQuickWindow window;
        // This sets the visual parent and not the owner; the button still belongs to its
        // unique_ptr.
        button->setParentItem(window.contentItem());
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(button->height(), 32.0);
        // The clicked signal is declared in QML and QQuickItem has none, so it has to be named by
        // its text.
        QSignalSpy clicked(button.get(), SIGNAL(clicked()));
        // 16 is half the button's height of 32, checked above.
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, 16)).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, centre);
        // Waits for the value, as the dimming need not be complete when the press returns.
        QTRY_COMPARE_WITH_TIMEOUT(button->opacity(), 0.8, 20000);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, centre);
        QTRY_COMPARE_WITH_TIMEOUT(button->opacity(), 1.0, 20000);
        QCOMPARE(clicked.count(), 1);
    }
};

QTEST_MAIN(TestPermissionGuide)
#include "tst_permissionguide.moc"
