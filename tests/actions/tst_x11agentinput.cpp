#include "AwaitTask.h"
#include "InputProbe.h"
#include "FakeClock.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "actions/agents/AgentActions.h"
#include "actions/agents/TakeOver.h"
#include "platform/input/PostedKeys.h"
#include "platform/input/XTestKeyPoster.h"
#include "platform/pointer/X11PointerWatch.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>

using namespace vimsel;
using namespace vimsel::test;

namespace {

XServer* g_server = nullptr;

QByteArray keymap()
{
    return g_server->run(QStringLiteral("xmodmap"), {QStringLiteral("-pke")});
}

} // namespace

class TestX11AgentInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(g_server && g_server->isRunning(), qPrintable(g_server ? g_server->errorString() : QString()));
        m_probe = std::make_unique<InputProbe>();
        m_probe->setGeometry(100, 100, 600, 300);
        m_probe->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_probe.get(), 30000));
        for (int attempt = 0; attempt < 20 && !m_probe->isActiveWindow(); ++attempt) {
            m_probe->activateWindow();
            if (QTest::qWaitForWindowActive(m_probe.get(), 500))
                break;
        }
        QVERIFY(m_probe->isActiveWindow());
        m_probe->setFocus();
        m_keys = std::make_unique<platform::XTestKeyPoster>(m_posted, g_server->display().toUtf8());
        AgentActions::Services services;
        services.keys = m_keys.get();
        m_actions = std::make_unique<AgentActions>(services);
    }

    void init()
    {
        m_probe->clear();
        m_probe->presses.clear();
        m_probe->keys.clear();
        m_probe->wheel.clear();
    }

    void clickLandsAtItsPoint_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("rightEdge");
        QTest::newRow("middle") << 0.5 << false;
        QTest::newRow("past the right edge") << 1.4 << true;
    }
    void clickLandsAtItsPoint()
    {
        QFETCH(double, x);
        QFETCH(bool, rightEdge);
        ScreenShot shot;
        const QWidget* viewport = m_probe->viewport();
        const int width = viewport->width();
        shot.displayBounds = QRect(viewport->mapToGlobal(QPoint(0, 0)), QSize(width, 100));
        m_actions->perform(QJsonObject{{"type", "click"}, {"x", x}, {"y", 0.5}}, shot, {});
        QTRY_COMPARE_WITH_TIMEOUT(m_probe->presses.size(), 1, 20000);
        QCOMPARE(m_probe->presses[0].button, Qt::LeftButton);
        QCOMPARE(m_probe->presses[0].at, QPoint(rightEdge ? width - 1 : width / 2, 50));
    }

    void doubleClickIsTwoPairs()
    {
        ScreenShot shot;
        shot.displayBounds = QRect(m_probe->viewport()->mapToGlobal(QPoint(0, 0)), QSize(200, 100));
        m_actions->perform(QJsonObject{{"type", "double_click"}, {"x", 0.5}, {"y", 0.5}}, shot, {});
        QTRY_COMPARE_WITH_TIMEOUT(m_probe->presses.size(), 2, 20000);
        QVERIFY(!m_probe->presses[0].doubled);
        QVERIFY(m_probe->presses[1].doubled);
    }

    void textArrivesExactAndTheKeymapIsBack()
    {
        const QByteArray before = keymap();
        QVERIFY(!before.isEmpty());
        const QString text = QStringLiteral("Grüße 日本語 😀\tok");
        bool done = false;
        auto type = [&]() -> QCoro::Task<> {
            co_await m_keys->typeText(text, std::make_shared<std::atomic<bool>>(false));
            done = true;
        };
        type();
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_probe->toPlainText(), text, 10000);
        // The remapped codes are given back a while after the typing.
        QTRY_COMPARE_WITH_TIMEOUT(keymap(), before, 60000);
    }

    // A client that reads its keys late, as on a loaded machine, reads the
    // typed characters all the same: the remapped codes keep them a while.
    void aClientReadingLateGetsTheText()
    {
        Display* display = XOpenDisplay(g_server->display().toLatin1().constData());
        QVERIFY(display);
        // The probe has the keys again afterwards.
        const auto closing = qScopeGuard([this, display] {
            XSetInputFocus(display, Window(m_probe->winId()), RevertToParent, CurrentTime);
            XCloseDisplay(display);
            QTRY_VERIFY_WITH_TIMEOUT(m_probe->isActiveWindow(), 30000);
        });
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 720, 100, 200, 100, 0, 0, 0);
        XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
        XMapWindow(display, window);
        for (XEvent event; XNextEvent(display, &event), event.type != MapNotify;) {
        }
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        const QString text = QStringLiteral("Grüße 日本語");
        bool done = false;
        auto type = [&]() -> QCoro::Task<> {
            co_await m_keys->typeText(text, std::make_shared<std::atomic<bool>>(false));
            done = true;
        };
        type();
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        // Later than the keymap once kept the characters.
        QTest::qWait(1000);
        QString read;
        const QDeadlineTimer deadline(20000);
        while (read.size() < text.size() && !deadline.hasExpired()) {
            if (!XPending(display)) {
                QTest::qWait(10);
                continue;
            }
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
            } else if (event.type == KeyPress) {
                KeySym symbol = NoSymbol;
                char bytes[8];
                XLookupString(&event.xkey, bytes, sizeof bytes, &symbol, nullptr);
                if (symbol >= 0x1000000)
                    read += QString::fromUcs4(std::array{char32_t(symbol - 0x1000000)}.data(), 1);
                else if (symbol >= 0x20 && symbol <= 0xff)
                    read += QChar(char16_t(symbol));
            }
        }
        QCOMPARE(read, text);
    }

    void keyComboArrivesWithControl()
    {
        QVERIFY(awaitTask(m_actions->postKeyCombo(QStringLiteral("cmd+shift+k"))));
        QTRY_VERIFY_WITH_TIMEOUT(!m_probe->keys.isEmpty(), 20000);
        const InputProbe::Key last = m_probe->keys.last();
        QCOMPARE(last.key, int(Qt::Key_K));
        QCOMPARE(last.modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier),
                 Qt::ControlModifier | Qt::ShiftModifier);
    }

    void scrollTurnsTheWheel()
    {
        const QPointF inside = m_probe->viewport()->mapToGlobal(QPointF(50, 50));
        m_actions->postScroll(QStringLiteral("up"), 4, inside);
        QTRY_COMPARE_WITH_TIMEOUT(m_probe->wheel.size(), 4, 20000);
        QVERIFY(m_probe->wheel[0] > 0);
    }

    // Another program's move takes over mid-text; ours never do.
    void anotherProgramsMoveTakesOver()
    {
        platform::X11PointerWatch pointer(nullptr, &m_posted);
        FakeClock clock;
        TakeOver watch(TakeOver::Services{&pointer, &clock, [] { return 1.0; }, {}});
        int takenOver = 0;
        const std::optional<TakeOver::Watch> started = watch.start([&] { ++takenOver; });
        QVERIFY(started);
        clock.advance(TakeOver::graceSeconds + 0.2);
        QList<platform::PointerInput> seen;
        connect(&pointer, &platform::PointerWatch::input, this,
                [&seen](const platform::PointerInput& input) { seen << input; });
        const auto oursSeen = [&seen](platform::PointerInput::Kind kind) {
            return std::count_if(seen.cbegin(), seen.cend(), [kind](const platform::PointerInput& input) {
                return input.ours && input.kind == kind;
            });
        };

        // Ours: a click and some text.
        ScreenShot shot;
        shot.displayBounds = QRect(m_probe->viewport()->mapToGlobal(QPoint(0, 0)), QSize(200, 100));
        m_actions->perform(QJsonObject{{"type", "click"}, {"x", 0.9}, {"y", 0.9}}, shot, {});
        bool typed = false;
        auto typeShort = [&]() -> QCoro::Task<> {
            co_await m_keys->typeText(QStringLiteral("ours"), started->ended);
            typed = true;
        };
        typeShort();
        QTRY_VERIFY_WITH_TIMEOUT(typed, 20000);
        // The watch has been shown the click and the four keys, as ours.
        QTRY_VERIFY_WITH_TIMEOUT(oursSeen(platform::PointerInput::Kind::button) >= 1
                                     && oursSeen(platform::PointerInput::Kind::key) >= 4,
                                 20000);
        QCOMPARE(takenOver, 0);

        m_probe->clear();
        const QString text(4000, u'a');
        bool done = false;
        auto typeLong = [&]() -> QCoro::Task<> {
            co_await m_keys->typeText(text, started->ended);
            done = true;
        };
        typeLong();
        QTRY_VERIFY_WITH_TIMEOUT(m_probe->toPlainText().size() >= 32, 10000);
        int exitCode = -1;
        g_server->run(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("80"), QStringLiteral("0")},
                      &exitCode);
        QCOMPARE(exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(takenOver, 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        // A key of another program after the halt: everything typed before it has arrived.
        g_server->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F12")}, &exitCode);
        QCOMPARE(exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(m_probe->keys.cbegin(), m_probe->keys.cend(),
                                             [](const InputProbe::Key& key) { return key.key == Qt::Key_F12; }),
                                 20000);
        QVERIFY(m_probe->toPlainText().size() < text.size());
        QCOMPARE(takenOver, 1);
    }

private:
    platform::PostedKeys m_posted;
    std::unique_ptr<InputProbe> m_probe;
    std::unique_ptr<platform::XTestKeyPoster> m_keys;
    std::unique_ptr<AgentActions> m_actions;
};

int main(int argc, char** argv)
{
    return runOnPrivateDesktop<TestX11AgentInput, QApplication>(
        argc, argv, DesktopOptions().withoutWindowManager(), &g_server);
}

#include "tst_x11agentinput.moc"
