/*
 * Checks on a private X server how notch cards behave among other windows: a question card must
 * leave the keyboard alone until its field is clicked, and the clear pill must let clicks beside
 * it through and follow its region. Input comes from xdotool, so the X server itself picks the
 * window that gets it. Both tests install the overlay shaping before they build a NotchSurface,
 * then hang their cards in that surface's CardStack through the Services structs. Results come
 * back through the callbacks in those structs and the press count of a plain window. Input arrives
 * asynchronously, so its effects are polled for.
 */
#include "jobs/Job.h"
#include "jobs/question/JobQuestionCard.h"
#include "kit/overlay/OverlayPresenter.h"
#include "kit/surface/NotchCardPanel.h"
#include "notch/CardStack.h"
#include "notch/NotchSurface.h"
#include "panels/ScreenClearTray.h"
#include "panels/TypedReply.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include <QApplication>
#include <QScopeGuard>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QWidget>
#include <QtQml/QQmlExtensionPlugin>

// The QML modules are linked in statically. Without these imports nothing refers to their plugins,
// and the engine could not load the types.
Q_IMPORT_QML_PLUGIN(Vimsel_JobsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_PanelsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_NotchPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

// Null until main's call to the test harness, which gets its address. The helpers use it
// unchecked, so they may only be called from within a test.
test::XServer* g_server = nullptr;

// A window of the test that counts the clicks it gets.
class Below final : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Takes global coordinates and moves the real pointer there. The press goes to whichever window
// the server finds at that point, which an event sent straight to a widget would not show.
void clickAt(QPoint at)
{
    g_server->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                              QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// Searches depth first through the visual children, the item itself included, and returns the
// first match. A null item comes back as null, so callers need only check the result.
QQuickItem* find(QQuickItem* item, const QString& name)
{
    if (!item || item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = find(child, name))
            return found;
    return nullptr;
}

// Maps from item to scene to window to screen: for an item of 40 by 20 the point (20, 10) is
// mapped. The item must belong to `window`, since its scene coordinates are taken as that window's
// own.
QPoint centreOf(QWindow& window, QQuickItem& item)
{
    return window.mapToGlobal(item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint());
}

} // namespace

class TestX11NotchCards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void questionFieldTakesKeysOnlyWhenClicked();
    void clearPillPassesClicksBesideItAndFollowsWindows();

private:
    QQmlEngine m_engine;
};

void TestX11NotchCards::questionFieldTakesKeysOnlyWhenClicked()
{
    Below focused;
    focused.setGeometry(100, 500, 600, 300);
    // The window manager may still be settling in: a window it missed is shown again.
    bool exposed = false;
    // Six tries of at most five seconds bound the wait at about 30 seconds.
    for (int tries = 0; tries < 6 && !exposed; ++tries) {
        focused.hide();
        focused.show();
        exposed = QTest::qWaitForWindowExposed(&focused, 5000);
    }
    QVERIFY(exposed);
    focused.activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(focused.isActiveWindow(), 10000);

    platform::X11OverlayShaping shaping;
    // What shapes every overlay, as in the app.
    OverlayPresenter::install(&shaping);
    // Locals go in reverse order, so this runs after the surface and the cards are destroyed but
    // before `shaping` is. The presenter is therefore never left with a pointer to a dead object.
    const auto uninstall = qScopeGuard([] { OverlayPresenter::install(nullptr); });
    NotchSurface surface({&m_engine, nullptr, nullptr, [] { return false; }, {}, {}, {}, {}, {}, {}, {}, nullptr});
    CardStack& stack = surface.stack();
    // Filled by reference from the card's answer callback, so it is declared before the card and
    // outlives it.
    QList<std::pair<QUuid, QString>> answers;
    JobQuestionCard::Services services;
    services.stack = &stack;
    services.engine = &m_engine;
    services.answer = [&answers](const QUuid& id, const QString& text) {
        answers.append({id, text});
        return true;
    };
    JobQuestionCard card(platform::Clock::system(), services);
    TypedReply::Services replyServices;
    replyServices.stack = &stack;
    replyServices.engine = &m_engine;
    TypedReply reply(platform::Clock::system(), replyServices);

    // The reply is shown before the question, so the slot order checked below cannot come from the
    // order of showing.
    reply.show(QStringLiteral("What is 2+2?"), QStringLiteral("4"));
    Job job;
    job.title = QStringLiteral("Trip");
    job.questionsAsked = 1;
    card.show(job, JobQuestion{QStringLiteral("Which city?"), {}, QString(), QDateTime::currentDateTimeUtc()});
    auto* panel = static_cast<NotchCardPanel*>(card.panel());
    QVERIFY(QTest::qWaitForWindowExposed(panel, 30000));
    QVERIFY(QTest::qWaitForWindowExposed(reply.panel(), 30000));
    stack.relayout(false);
    // The question's slot comes before the reply's.
    QTRY_VERIFY_WITH_TIMEOUT(panel->geometry().bottom() < reply.panel()->geometry().top(), 10000);
    // A panel that wrongly took the focus might do so a little after it appears. Checking at once
    // could pass too early.
    QTest::qWait(300);
    QVERIFY(focused.isActiveWindow());

    QQuickItem* field = find(panel->card(), QStringLiteral("answerField"));
    QVERIFY(field);
    clickAt(centreOf(*panel, *field));
    QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), 10000);
    // The keys go to the window that holds the keyboard focus, with no target named. The text can
    // only reach the card if the click really moved the focus to its panel.
    g_server->run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                              QStringLiteral("Oslo")});
    QTRY_COMPARE_WITH_TIMEOUT(card.typed(), QStringLiteral("Oslo"), 10000);
    g_server->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 10000);
    QCOMPARE(answers.first().second, QStringLiteral("Oslo"));
    QTRY_VERIFY_WITH_TIMEOUT(!stack.holds(panel), 10000);
}

void TestX11NotchCards::clearPillPassesClicksBesideItAndFollowsWindows()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    Below below;
    below.setGeometry(screen->geometry());
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below, 30000));

    // A window of ours stands for a board: the marked region, below it, follows it.
    QWindow board;
    // The board covers y 300 to 399, while the region reported below starts at y 500. The board
    // itself thus never lies under the pill or takes its clicks.
    board.setGeometry(200, 300, 600, 100);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board, 30000));
    // Stands for the boards' state: boardsOpen reads it and closeBoards clears it, so the last
    // checks can tell that the clear button went through the callback.
    bool open = true;
    platform::X11OverlayShaping shaping;
    // What shapes every overlay, as in the app.
    OverlayPresenter::install(&shaping);
    const auto uninstall = qScopeGuard([] { OverlayPresenter::install(nullptr); });
    NotchSurface surface({&m_engine, nullptr, nullptr, [] { return false; }, {}, {}, {}, {}, {}, {}, {}, nullptr});
    ScreenClearTray::Services services;
    services.stack = &surface.stack();
    services.engine = &m_engine;
    services.boardsOpen = [&open] { return open; };
    // Computed from the board's position at the time of the call, so moving the board moves the
    // region without any further setup.
    services.boardScreen = [&board]() -> std::optional<QRectF> {
        return QRectF(board.x(), board.y() + 200, 600, 400);
    };
    services.closeBoards = [&open] { open = false; };
    services.underMouse = [screen] { return QRectF(screen->geometry()); };
    ScreenClearTray tray(services);
    TypedReply::Services replyServices;
    replyServices.stack = &surface.stack();
    replyServices.engine = &m_engine;
    TypedReply reply(platform::Clock::system(), replyServices);
    // Gives the stack a second card, so the test can see that clearing also removes what the tray
    // did not put there.
    reply.show(QStringLiteral("Why?"), QStringLiteral("Because."));
    QVERIFY(surface.stack().holds(reply.panel()));
    tray.refresh();
    QWindow* pill = tray.panel();
    QVERIFY(pill);
    QVERIFY(QTest::qWaitForWindowExposed(pill, 30000));
    // The region is (200, 500, 600, 400). Its middle is at x 500, so a pill window 200 wide starts
    // at 400, and its top lies 56 below the region's.
    QCOMPARE(pill->geometry(), QRect(400, 556, 200, 78));

    // Beside the pill but inside its window: the click lands below.
    clickAt(pill->geometry().topLeft() + QPoint(6, 4));
    // `below` covers the whole screen, so it gets the press if the pill's window lets it through
    // there.
    QTRY_COMPARE_WITH_TIMEOUT(below.presses, 1, 10000);

    // Nothing calls refresh() again, so the tray has to notice the move itself. The region becomes
    // (500, 400, 600, 400), which puts the pill at 800 - 100 = 700 and 400 + 56 = 456.
    board.setPosition(500, 200);
    QTRY_COMPARE_WITH_TIMEOUT(pill->geometry(), QRect(700, 456, 200, 78), 10000);

    QQuickItem* clear = find(static_cast<NotchCardPanel*>(pill)->card(), QStringLiteral("clear"));
    QVERIFY(clear);
    clickAt(centreOf(*pill, *clear));
    QTRY_VERIFY_WITH_TIMEOUT(!pill->isVisible(), 10000);
    QVERIFY(!open);
    QVERIFY(!surface.stack().holds(reply.panel()));
    // Still the one press from before: the click on the button was taken by the pill and did not
    // fall through.
    QCOMPARE(below.presses, 1);
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11NotchCards, QApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11notchcards.moc"
