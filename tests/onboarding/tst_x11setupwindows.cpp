// The setup interview window and the permission guide on a real X server
// with a window manager and the accessibility bus on a private session
// bus, with and without a compositor: the window's size, place, focus and
// paper on the screen; the guide's card on the screen's pixels, clicks
// beside it reaching the window below, "Turn on" read back by gdbus, and
// Done leaving the focus where it was.

#include "BelowWindow.h"
#include "Prerequisite.h"
#include "QuickItems.h"
#include "Screenshot.h"
#include "SessionBus.h"
#include "SizedScreen.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "kit/overlay/OverlayPresenter.h"
#include "kit/surface/NotchCardPanel.h"
#include "onboarding/PermissionGuidePanel.h"
#include "onboarding/PermissionReasons.h"
#include "onboarding/SetupInterviewWindow.h"
#include "platform/accessibility/AtspiAccessibilityTree.h"
#include "platform/overlay/X11OverlayShaping.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;
using test::findItem;

namespace {

test::XServer* g_server = nullptr;

bool busEnabled()
{
    const QByteArray out = g_server->run(
        QStringLiteral("gdbus"), {"call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                                  "--method", "org.freedesktop.DBus.Properties.Get", "org.a11y.Status", "IsEnabled"});
    return out.contains("true");
}

bool setBus(bool on)
{
    int exit = -1;
    g_server->run(QStringLiteral("gdbus"),
                  {"call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
                   "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", on ? "<true>" : "<false>"},
                  &exit);
    return exit == 0;
}

WId activeWindow()
{
    return g_server->run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toULongLong();
}

// The centre of an item of the card, on the screen.
QPoint centreOf(QQuickWindow* window, const char* name)
{
    QQuickItem* item = findItem(window->contentItem(), QString::fromLatin1(name));
    return window->mapToGlobal(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

} // namespace

class TestX11SetupWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
            VIMSEL_MISSING_PREREQUISITE("needs xdotool and gdbus (scripts/install-deps)");
    }

    void cleanup()
    {
        g_server->stopCompositor();
        setBus(false);
    }

    void withAndWithoutACompositor_data()
    {
        QTest::addColumn<bool>("composited");
        QTest::newRow("without a compositor") << false;
        QTest::newRow("with a compositor") << true;
    }

    void theInterviewWindowOpensCentredAndFocused_data() { withAndWithoutACompositor_data(); }

    void theInterviewWindowOpensCentredAndFocused()
    {
        QFETCH(bool, composited);
        if (composited && !g_server->startCompositor())
            VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        InterviewStep::Services services;
        services.canUseAI = [] { return true; };
        services.complete = [](CompletionRequest) -> QCoro::Task<CloudResult<QString>> {
            co_return CloudResult<QString>(QStringLiteral(
                R"({"helper": {"name": "Atlas", "role": "keeps your proposals moving"}, "skills": ["Figma",)"
                R"( "Proposal writing", "Cold email"], "tasks": ["Draft a proposal", "Sum up my calls"]})"));
        };
        services.triggerCaps = [] { return QStringList{QStringLiteral("Right Ctrl")}; };
        SetupInterviewWindow interview(engine, services);
        interview.open();
        QQuickWindow* window = interview.window();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), window->winId(), 10000);
        const QRect frame = g_server->windowGeometry(window->winId());
        QCOMPARE(frame.size(), QSize(600, 692));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(std::abs(frame.center().x() - area.center().x()) <= 2, qPrintable(QString::number(frame.x())));
        QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(frame.topLeft() + QPoint(8, 8)), QColor(251, 251, 248), 3), 20000);
        const QString mode = composited ? QStringLiteral("composited") : QStringLiteral("plain");
        test::screenshot(QStringLiteral("setup-interview-") + mode);

        // A plan: the white plan card stands on the paper.
        interview.page().setAnswer(0, QStringLiteral("I run a studio"));
        interview.page().makePlan();
        QTRY_VERIFY_WITH_TIMEOUT(interview.page().hasPlan(), 20000);
        QQuickItem* card = findItem(window->contentItem(), QStringLiteral("planCard"));
        QTRY_VERIFY_WITH_TIMEOUT(card->isVisible() && card->height() > 100, 20000);
        const QPoint inCard = window->mapToGlobal(card->mapToScene(QPointF(card->width() - 80, 8)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(inCard), Qt::white, 3), 20000);
        QTest::qWait(500);
        test::screenshot(QStringLiteral("setup-interview-plan-") + mode);

        // Closed by the window manager it is hidden and kept, with what was typed.
        interview.page().toggleEditing();
        interview.page().setAnswer(0, QStringLiteral("maps"));
        // The window manager closes the active window.
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), window->winId(), 20000);
        g_server->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")});
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 20000);
        interview.open();
        QCOMPARE(interview.window(), window);
        QVERIFY(QTest::qWaitForWindowExposed(window, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), window->winId(), 10000);
        QCOMPARE(findItem(window->contentItem(), QStringLiteral("answer0"))->property("text").toString(),
                 QStringLiteral("maps"));

        // A paste of 1 MB is kept whole without reaching the editor, which
        // would lay it out on the main thread for most of a minute; the
        // answer shows its start and its size.
        const QString pasted = QStringLiteral("a pasted line of words\n").repeated(1024 * 1024 / 23);
        QGuiApplication::clipboard()->setText(pasted);
        QQuickItem* answer = findItem(window->contentItem(), QStringLiteral("answer0"));
        QQuickItem* editor = answer->property("input").value<QQuickItem*>();
        QVERIFY(editor);
        QVERIFY(QMetaObject::invokeMethod(editor, "forceActiveFocus"));
        QTRY_VERIFY_WITH_TIMEOUT(editor->hasActiveFocus(), 20000);
        g_server->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+v")});
        QTRY_COMPARE_WITH_TIMEOUT(interview.page().answers().value(0).size(), pasted.size(), 20000);
        QCOMPARE(interview.page().answers().value(0), pasted);
        QVERIFY(editor->property("text").toString().size() < 100);
        QTRY_VERIFY_WITH_TIMEOUT(!editor->isVisible() && findItem(answer, QStringLiteral("sizeLine"))->isVisible(), 20000);
    }

    void turnOnAndDone_data() { withAndWithoutACompositor_data(); }

    void turnOnAndDone()
    {
        QFETCH(bool, composited);
        if (composited && !g_server->startCompositor())
            VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());
        QVERIFY(setBus(false));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        test::BelowWindow below(QColor(0, 160, 0));
        below.setGeometry(area);
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below, 30000));
        below.requestActivate();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), below.winId(), 10000);

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        platform::X11OverlayShaping shaping;
        OverlayPresenter::install(&shaping);
        platform::AtspiAccessibilityTree tree;
        PermissionGuidePanel::Services services;
        services.clock = &platform::Clock::system();
        services.engine = &engine;
        services.reasons = [&tree](const QString& permission) {
            return permissionReasons(permission, {true, true, tree.isEnabled()});
        };
        services.busOff = [&tree] { return !tree.isEnabled(); };
        services.turnOnBus = [&tree]() -> QCoro::Task<bool> { co_return tree.setEnabled(true); };
        PermissionGuidePanel guide(services);
        guide.show(PermissionGuidePanel::accessibility, [&tree] { return tree.isEnabled(); });
        auto* window = qobject_cast<QQuickWindow*>(guide.window());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window, 30000));
        // Sized to its card once the wrapped text is laid out, and placed,
        // as the X server has it.
        auto* panel = static_cast<NotchCardPanel*>(window);
        const auto settled = [&] {
            return window->size() == panel->fittingSize().toSize() &&
                   window->geometry().bottom() + 1 == area.y() + area.height() / 2 &&
                   g_server->windowGeometry(window->winId()) == window->geometry();
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
        QTest::qWait(300);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
        const QRect frame = window->geometry();
        test::screenshot(QStringLiteral("permission-guide-") + (composited ? QStringLiteral("composited")
                                                                          : QStringLiteral("plain")));
        QCOMPARE(frame.right() + 1, area.right() + 1 - 30);

        // The card's dark fill is on the screen; beside its rounded corner
        // the window below shows, whether or not a compositor blends it.
        QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(frame.topLeft() + QPoint(200, 28)), QColor(22, 22, 29), 6), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(frame.topLeft() + QPoint(1, 1)), QColor(0, 160, 0), 6), 20000);
        if (!composited) {
            // A compositor starting while the card shows: it is drawn whole and blended.
            if (!g_server->startCompositor())
                VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());
            QTRY_VERIFY_WITH_TIMEOUT(panel->presenter().compositing(), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(frame.topLeft() + QPoint(1, 1)), QColor(0, 160, 0), 6), 20000);
            QVERIFY(test::nearColor(test::screenPixel(frame.topLeft() + QPoint(200, 28)), QColor(22, 22, 29), 6));
        }
        // A click beside the card reaches the window below, focus unmoved.
        test::clickAt(*g_server, frame.topLeft() + QPoint(1, 1));
        QTRY_COMPARE_WITH_TIMEOUT(below.presses, 1, 20000);
        test::clickAt(*g_server, frame.topLeft() + QPoint(-20, 40));
        QTRY_COMPARE_WITH_TIMEOUT(below.presses, 2, 20000);

        // "Turn on" sets the bus; the next poll shows the on face.
        test::clickAt(*g_server, centreOf(window, "guideTurnOn"));
        QTRY_VERIFY_WITH_TIMEOUT(busEnabled(), 5000);
        QCOMPARE(below.presses, 2);
        QVERIFY(!guide.restartNote().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(guide.on(), 5000);
        QCOMPARE(findItem(window->contentItem(), QStringLiteral("guideTitle"))->property("text").toString(),
                 QStringLiteral("Accessibility is on."));
        QCOMPARE(activeWindow(), below.winId());

        // Shown again while off, Done closes it and the focus stays below.
        QVERIFY(setBus(false));
        guide.show(PermissionGuidePanel::accessibility, [&tree] { return tree.isEnabled(); });
        QTRY_VERIFY_WITH_TIMEOUT(findItem(window->contentItem(), QStringLiteral("guideDone"))->isVisible(), 20000);
        QTest::qWait(300);
        test::clickAt(*g_server, centreOf(window, "guideDone"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
        QVERIFY(!guide.shown());
        QCOMPARE(below.presses, 2);
        QCOMPARE(activeWindow(), below.winId());
        QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(frame.topLeft() + QPoint(200, 28)), QColor(0, 160, 0), 6), 20000);
        OverlayPresenter::install(nullptr);
    }

    void theGuideStandsOnEveryScreen_data()
    {
        test::screenSizeRows();
    }

    // The guide's case above on every screen size from 1280×720 up, on a
    // desktop of that size.
    void theGuideStandsOnEveryScreen()
    {
        const QString failures = test::failuresOnTheRowsScreen({QStringLiteral("turnOnAndDone:without a compositor")});
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }
};

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11SetupWindows, QGuiApplication>(
        argc, argv, test::sizedDesktop(test::DesktopOptions().withSessionBus()), &g_server);
}

#include "tst_x11setupwindows.moc"
