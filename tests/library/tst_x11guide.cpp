/*
 * Real input made with xdotool goes to a fixture program on a private X desktop, while a pointer
 * watch in this process passes the same input to a guide. The guide looks up what lies under the
 * pointer and tells its events, which the slots compare with what they expect. The slots share one
 * fixture, one clock and one set of services, set up before the first of them. A slot starts a
 * guide, presents a step, makes the input, then moves the clock. What one slot does to the fixture
 * is still there for the next, so their order matters.
 */
#include "ClockSteps.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "SessionBus.h"
#include "TestPaths.h"
#include "XServer.h"

#include "actions/agents/AccessibilityCalls.h"
#include "actions/agents/AgentActions.h"
#include "library/guide/GuideWatch.h"
#include "library/guide/HitTest.h"
#include "library/guide/LiveGuide.h"
#include "platform/Clock.h"
#include "platform/accessibility/AtspiAccessibilityTree.h"
#include "platform/frontapp/X11FrontApps.h"
#include "platform/input/PostedKeys.h"
#include "platform/input/XTestKeyPoster.h"
#include "platform/pointer/X11PointerWatch.h"
#include "platform/windows/X11WindowList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace vimsel;

namespace vimsel {
// Events as failures print them.
char* toString(const GuideEvent& event)
{
    // QCOMPARE finds this overload through the namespace of its argument, so it has to stay in the
    // one GuideEvent lives in. QCOMPARE also frees the returned buffer, which is why it comes from
    // QTest::toString and not from a temporary string.
    return QTest::toString(GuideEvent::name(event.kind) + QStringLiteral(" ") + event.text);
}
} // namespace vimsel
using namespace vimsel::test;
using Kind = GuideEvent::Kind;
using Input = platform::PointerInput;

namespace {

// Null until main hands its address to runOnPrivateDesktop; initTestCase checks it before anything
// here runs a command through it.
XServer* g_server = nullptr;
// The key code of K in the server's evdev keymap.
constexpr int keyK = 45;

} // namespace

// A live guide on a real desktop: presses, keys and scrolls from outside
// (xdotool), the elements under them read over AT-SPI from another program,
// and "Do it" acting on that program. The guide's settles and rests run on
// a clock of the test, moved once the watch has seen what it waits for, and
// the hit test has a budget no load reaches.
class TestX11Guide : public QObject {
    Q_OBJECT

    std::unique_ptr<SessionBus> m_bus;
    QProcess m_app;
    // Output of the fixture that has been read but not yet matched by saw().
    QByteArray m_out;
    // Screen positions the fixture prints at its start, used both for xdotool and for hit tests.
    QPoint m_send, m_face, m_picture, m_field, m_deep, m_dockButton;
    // Handed to both the key poster and the pointer watch. Members are destroyed in reverse order,
    // so being declared first it outlives the two.
    std::unique_ptr<platform::PostedKeys> m_posted;
    std::unique_ptr<platform::XTestKeyPoster> m_keys;
    std::unique_ptr<platform::X11PointerWatch> m_pointer;
    platform::AtspiAccessibilityTree m_tree;
    std::unique_ptr<platform::X11WindowList> m_windows;
    std::unique_ptr<platform::X11FrontApps> m_apps;
    std::unique_ptr<HitTest> m_hits;
    std::unique_ptr<AgentActions> m_actions;
    std::unique_ptr<LiveGuide> m_guide;
    // Events of the current guide only: start() empties the list, and until then it grows, so the
    // counts given to reported() are totals since start().
    QList<GuideEvent> m_events;
    FakeClock m_clock;
    // What the pointer watch passed on, in order: the guide got each too.
    QList<Input> m_inputs;

    // Waits for text from the fixture and uses it up. Everything before the match is dropped as
    // well, so calls must follow the order in which the fixture prints. It matches anywhere in the
    // output, not whole lines: after "pressed Send" the line break stays in m_out.
    bool saw(const QByteArray& line, int timeout = 10000)
    {
        return QTest::qWaitFor([&] {
            m_out += m_app.readAllStandardOutput();
            const qsizetype at = m_out.indexOf(line);
            if (at < 0)
                return false;
            m_out.remove(0, at + line.size());
            return true;
        }, timeout);
    }
    void xdotool(const QStringList& arguments) { g_server->run(QStringLiteral("xdotool"), arguments); }
    // Counts over the whole run, as m_inputs is never emptied. Callers take the count before their
    // input and wait for one more. The detail is a key code for keys and a button number for
    // buttons.
    qsizetype seen(Input::Kind kind, int detail) const
    {
        return std::count_if(m_inputs.cbegin(), m_inputs.cend(),
                             [&](const Input& input) { return input.kind == kind && input.detail == detail; });
    }
    // Runs the guide's timers that fall due within `seconds`.
    void advance(double seconds) { advanceWithEvents(m_clock, seconds); }
    // Whether the guide has told `events` events in all once its watch
    // decided on the current step and the settle ran out on its clock.
    bool reported(LiveGuide& guide, qsizetype events)
    {
        // The wait ends early if the events are there already, with no settle left to see. A watch
        // that decides nothing in 20 s gives false.
        if (!QTest::qWaitFor([&] { return guide.settling() || m_events.size() >= events; }, 20000))
            return false;
        // Longer than the settle, so a report still pending is told now. The count must then match
        // exactly, so one event too many fails just as one too few does.
        advance(5);
        return m_events.size() == events;
    }
    void click(QPoint at, const QString& button = QStringLiteral("1"))
    {
        // No --sync: it waits for a motion that never comes when the pointer is there already.
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", button});
    }
    // Asks again until something is found, for at most 10 s. If nothing is, the caller gets a
    // default element and its comparisons of role or label fail, with no optional to unwrap.
    ScreenElement elementAt(QPoint at)
    {
        std::optional<HitElement> hit;
        (void)QTest::qWaitFor([&] { return bool(hit = QCoro::waitFor(m_hits->at(at))); }, 10000);
        ScreenElement out;
        if (hit) {
            out.role = hit->role;
            out.label = hit->label;
            out.frame = hit->frame;
            out.ownerPID = qint32(hit->pid);
        }
        return out;
    }
    // Replaces the guide of the previous call, so a reference from an earlier start() must not be
    // used after a new one. The app in front at this moment is what the guide begins with, hence
    // activateFixture() before it wherever another app may be in front.
    LiveGuide& start()
    {
        GuideServices s;
        s.clock = &m_clock;
        s.pointer = m_pointer.get();
        s.apps = m_apps.get();
        s.windows = m_windows.get();
        // The same hit test as in elementAt(), so a target made there and a press seen by the
        // guide are described in the same way.
        s.hitAt = [this](QPointF at) { return m_hits->at(at); };
        s.keys = m_keys.get();
        s.pressControl = [this](QPointF at) { return AccessibilityCalls::pressControl(&m_tree, at); };
        s.postKeyCombo = [this](QString keys) { return m_actions->postKeyCombo(keys); };
        s.postScroll = [this](QString direction, int lines, std::optional<QPointF> at) {
            m_actions->postScroll(direction, lines, at);
        };
        s.postTypedText = [this](QString text) { return m_actions->postTypedText(text, {}); };
        s.ownPid = QCoreApplication::applicationPid();
        // Real time, which advance() does not move; only s.clock is under the test's control.
        s.now = [] { return QDateTime::currentDateTimeUtc(); };
        const std::optional<platform::FrontApps::App> front = m_apps->frontmost();
        m_guide = std::make_unique<LiveGuide>(QStringLiteral("send it"), std::nullopt, std::nullopt, front, s);
        // Cleared once the old guide is gone, so nothing it told up to its end counts for the new
        // one.
        m_events.clear();
        m_guide->onEvent = [this](GuideEvent event) { m_events << event; };
        return *m_guide;
    }
    GuideStep step(LessonStep::Kind kind, std::optional<ScreenElement> target = std::nullopt)
    {
        GuideStep out;
        out.kind = kind;
        out.text = QStringLiteral("Do the step");
        out.target = target;
        // Steps without a target, such as wait and keys, keep the default spot.
        if (target)
            out.spot = target->frame.center();
        return out;
    }
    void activateFixture()
    {
        // The search can print several window ids, one to a line; the last is taken.
        const QByteArray ids = g_server->run(QStringLiteral("xdotool"), {"search", "--name", "Guide fixture"}).trimmed();
        xdotool({"windowactivate", "--sync", QString::fromLatin1(ids.split('\n').last())});
        // The window manager may be done before m_apps has noticed. A guide started in between
        // would take the wrong app for the one in front.
        QTRY_VERIFY_WITH_TIMEOUT(m_apps->frontmost() && m_apps->frontmost()->pid == m_app.processId(), 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(g_server && g_server->isRunning(), qPrintable(g_server ? g_server->errorString() : QString()));
        m_bus = std::make_unique<SessionBus>();
        if (!m_bus->isRunning())
            VIMSEL_MISSING_PREREQUISITE(m_bus->errorString().toUtf8());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The fixture must be an X client whatever platform the environment names, or neither
        // xdotool nor the X11 window list would reach its window.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_app.setProcessEnvironment(env);
        m_app.start(vimsel::test::builtFile("GUIDE_APP"));
        QVERIFY(saw("ready ", 20000));
        // saw() has removed "ready " itself, but the numbers behind it may come in a later read,
        // so they are parsed only once the line is complete.
        QVERIFY(QTest::qWaitFor([this] {
            m_out += m_app.readAllStandardOutput();
            return m_out.contains('\n');
        }, 5000));
        const QList<QByteArray> n = m_out.trimmed().split(' ');
        // Six points as x y pairs: n[0] and n[1] are m_send, n[10] and n[11] are m_dockButton.
        QCOMPARE(n.size(), 12);
        m_send = QPoint(n[0].toInt(), n[1].toInt());
        m_face = QPoint(n[2].toInt(), n[3].toInt());
        m_picture = QPoint(n[4].toInt(), n[5].toInt());
        m_field = QPoint(n[6].toInt(), n[7].toInt());
        m_deep = QPoint(n[8].toInt(), n[9].toInt());
        m_dockButton = QPoint(n[10].toInt(), n[11].toInt());
        // The numbers were read past saw(), so they are taken out by hand.
        m_out.clear();

        m_posted = std::make_unique<platform::PostedKeys>();
        m_keys = std::make_unique<platform::XTestKeyPoster>(*m_posted, g_server->display().toUtf8());
        m_pointer = std::make_unique<platform::X11PointerWatch>(nullptr, m_posted.get());
        QVERIFY(m_pointer->start());
        connect(m_pointer.get(), &platform::PointerWatch::input, this, [this](const Input& input) { m_inputs << input; });
        m_windows = std::make_unique<platform::X11WindowList>();
        m_apps = std::make_unique<platform::X11FrontApps>();
        m_hits = std::make_unique<HitTest>(
            HitTest::Services{&m_tree, m_windows.get(), QCoreApplication::applicationPid(), 30.0});
        AgentActions::Services actions;
        actions.keys = m_keys.get();
        m_actions = std::make_unique<AgentActions>(actions);
        activateFixture();
    }

    void cleanupTestCase()
    {
        // The guide has to go first: m_clock and m_events are declared after it, so they would
        // otherwise be destroyed while it still refers to them.
        m_guide.reset();
        // The end of its standard input is the fixture's cue to quit; if it is still running after
        // 3 s it is killed.
        m_app.closeWriteChannel();
        if (!m_app.waitForFinished(3000)) {
            m_app.kill();
            m_app.waitForFinished(3000);
        }
    }

    void findsTheElementAPressReaches()
    {
        const ScreenElement send = elementAt(m_send);
        QCOMPARE(send.role, QStringLiteral("AXButton"));
        QCOMPARE(send.label, QStringLiteral("Send"));
        QCOMPARE(send.ownerPID, qint32(m_app.processId()));
        // The static text on a button gives the button.
        const ScreenElement faced = elementAt(m_face);
        QCOMPARE(faced.role, QStringLiteral("AXButton"));
        QCOMPARE(faced.label, QStringLiteral("Go"));
        // An unlabelled picture gives its nearest labelled ancestor.
        QCOMPARE(elementAt(m_picture).label, QStringLiteral("Pictures"));
        // A field is labelled by what it shows.
        const ScreenElement field = elementAt(m_field);
        QCOMPARE(field.role, QStringLiteral("AXTextField"));
        // The text the field starts with. This slot therefore has to run before
        // hoverTypingKeysAndScrolling, which types into the field.
        QCOMPARE(field.label, QStringLiteral("hello"));
        // Seven elements up from the deepest.
        QCOMPARE(elementAt(m_deep).label, QStringLiteral("Deep"));
        // A panel's button is a dock item.
        const ScreenElement dock = elementAt(m_dockButton);
        QCOMPARE(dock.role, QStringLiteral("AXDockItem"));
        QCOMPARE(dock.label, QStringLiteral("OtherApp"));
        // Over no window at all.
        QVERIFY(!QCoro::waitFor(m_hits->at(QPointF(1400, 20))));
    }

    void followsPressesOnAndOffTarget()
    {
        LiveGuide& guide = start();
        guide.present(step(LessonStep::Kind::click, elementAt(m_send)));
        click(m_send);
        QVERIFY(reported(guide, 1));
        QCOMPARE(m_events, (QList<GuideEvent>{{Kind::clicked, QStringLiteral("button \"Send\"")}}));
        // Watching does not take the press away: the button gets it too.
        QVERIFY(saw("pressed Send"));

        guide.present(step(LessonStep::Kind::click, elementAt(m_send)));
        click(m_face);
        // The same guide goes on, so the first event is still in the list and the total is two.
        QVERIFY(reported(guide, 2));
        QCOMPARE(m_events.last(), (GuideEvent{Kind::wrongClick, QStringLiteral("button \"Go\"")}));
    }

    void followsThroughThePanel()
    {
        QProcess other;
        other.start(vimsel::test::builtFile("LESSON_WINDOW"), {QStringLiteral("--class"), QStringLiteral("OtherApp")});
        QVERIFY(other.waitForReadyRead(20000));
        // The new window may have come to the front, and the guide must begin with the fixture
        // there.
        activateFixture();
        LiveGuide& guide = start();
        guide.present(step(LessonStep::Kind::click, elementAt(m_send)));
        // A step that waits for the switch; the guide is expected to have taken it from the queue
        // by the end.
        guide.queued << step(LessonStep::Kind::wait);
        click(m_dockButton);
        // The press on the panel waits for the app it brings to the front.
        QTRY_VERIFY_WITH_TIMEOUT(guide.settling(), 20000);
        const QByteArray id = g_server->run(QStringLiteral("xdotool"), {"search", "--class", "OtherApp"}).trimmed();
        xdotool({"windowactivate", QString::fromLatin1(id.split('\n').last())});
        QTRY_VERIFY_WITH_TIMEOUT(m_apps->frontmost() && m_apps->frontmost()->pid == other.processId(), 20000);
        QVERIFY(reported(guide, 1));
        QCOMPARE(m_events[0].kind, Kind::switchedApp);
        QCOMPARE(guide.expectedPID, qint32(other.processId()));
        QVERIFY(guide.queued.isEmpty());

        // A press on the panel after which nothing changes.
        activateFixture();
        // The first guide is gone from here on, and the event count begins at zero again.
        LiveGuide& again = start();
        again.present(step(LessonStep::Kind::click, elementAt(m_send)));
        click(m_dockButton);
        QVERIFY(reported(again, 1));
        QCOMPARE(m_events, (QList<GuideEvent>{{Kind::wrongClick, QStringLiteral("dock item \"OtherApp\"")}}));
        other.kill();
        other.waitForFinished();
        activateFixture();
    }

    void hoverTypingKeysAndScrolling()
    {
        LiveGuide& guide = start();
        guide.present(step(LessonStep::Kind::hover, elementAt(m_send)));
        // Moves as a mouse makes them: relative, each a motion event, the
        // pointer resting between them on the guide's clock.
        xdotool({"mousemove", QString::number(m_send.x() - 6), QString::number(m_send.y())});
        // Steps of +2 and -2 in turn: the pointer goes from 6 left of the centre to 4 left and
        // back, so it keeps moving but stays on the button.
        int nudge = 2;
        QVERIFY2(QTest::qWaitFor([&] {
            if (guide.settling() || !m_events.isEmpty())
                return true;
            xdotool({"mousemove_relative", "--", QString::number(nudge), "0"});
            nudge = -nudge;
            // Just over the rest a hover needs. If the guide had not yet seen the move, the next
            // round makes another.
            advance(GuideWatch::hoverRest + 0.1);
            return false;
        }, 20000), "the guide never saw the pointer rest on the button");
        QVERIFY(reported(guide, 1));
        QCOMPARE(m_events, (QList<GuideEvent>{GuideEvent{Kind::hovered, {}}}));

        // Puts the keyboard focus in the field, as xdotool types into whatever has it.
        click(m_field);
        LiveGuide& typing = start();
        typing.present(step(LessonStep::Kind::type, elementAt(m_field)));
        xdotool({"type", "--delay", "30", "abc"});
        xdotool({"key", "Return"});
        QVERIFY(reported(typing, 1));
        QCOMPARE(m_events, (QList<GuideEvent>{GuideEvent{Kind::typed, {}}}));
        // The typed letters follow the "hello" that was there, and Return makes the fixture print
        // the whole text.
        QVERIFY(saw("entered helloabc"));

        GuideStep keys = step(LessonStep::Kind::keys);
        // On this platform cmd is matched by Ctrl, as the ctrl+shift+k below shows. The same keys
        // with Alt added must not match.
        keys.keys = KeyCombo::parse(QStringLiteral("cmd+shift+k"));
        LiveGuide& pressing = start();
        pressing.present(keys);
        const qsizetype pressesOfK = seen(Input::Kind::key, keyK);
        xdotool({"key", "ctrl+shift+alt+k"});
        // Seen by the watch, and not taken for the combination.
        QTRY_COMPARE_WITH_TIMEOUT(seen(Input::Kind::key, keyK), pressesOfK + 1, 20000);
        QVERIFY(!pressing.settling());
        xdotool({"key", "ctrl+shift+k"});
        QVERIFY(reported(pressing, 1));
        QCOMPARE(m_events, (QList<GuideEvent>{GuideEvent{Kind::pressed, {}}}));
        QVERIFY(saw("shortcut"));

        // Three scrolls 0.3 s apart, then quiet: one report.
        LiveGuide& scrolling = start();
        scrolling.present(step(LessonStep::Kind::scroll, elementAt(m_picture)));
        for (int burst = 0; burst < 3; ++burst) {
            const qsizetype scrolls = seen(Input::Kind::button, 5);
            click(m_picture, QStringLiteral("5"));
            // The clock may move only after the watch has seen the scroll. Otherwise the quiet
            // time could run on from the scroll before, and the report would come too early.
            QTRY_COMPARE_WITH_TIMEOUT(seen(Input::Kind::button, 5), scrolls + 1, 20000);
            advance(0.3);
        }
        // 0.9 s have passed on the clock by now, yet each scroll has put the report off.
        QVERIFY(m_events.isEmpty());
        QVERIFY(reported(scrolling, 1));
        QCOMPARE(m_events, (QList<GuideEvent>{GuideEvent{Kind::scrolled, {}}}));
        // More quiet time must not bring a second report.
        advance(5);
        QCOMPARE(m_events.size(), 1);
    }

    void doItActsOnTheApp()
    {
        const ScreenElement deep = elementAt(m_deep);
        LiveGuide& guide = start();
        guide.present(step(LessonStep::Kind::click, deep));
        // An empty result means the guide took the job; otherwise it holds the reason for
        // refusing.
        const std::optional<QString> refused = guide.doIt({deep});
        QVERIFY2(!refused, qPrintable(refused.value_or(QString())));
        // The press is asked on a pool thread; the clock moves once it landed.
        QVERIFY(saw("pressed Deep", 20000));
        advance(5);
        // Only didIt is told: the guide's own press is not reported as a click by the user.
        QCOMPARE(m_events, (QList<GuideEvent>{GuideEvent{Kind::didIt, {}}}));

        const ScreenElement field = elementAt(m_field);
        GuideStep type = step(LessonStep::Kind::type, field);
        type.typed = QStringLiteral("xyz");
        // The returned reference is not kept, so the lines below go through m_guide, which start()
        // has just set.
        start().present(type);
        QCOMPARE(m_guide->doIt({field}), std::nullopt);
        // Typing waits for the press, then for its pause.
        QTRY_VERIFY_WITH_TIMEOUT(m_guide->acting(), 20000);
        advance(5);
        QCOMPARE(m_events.size(), 1);
        // The event can come before the fixture shows the text, so the field is read again until
        // it does. Only the end is compared, as earlier text may stand before it.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const std::optional<HitElement> typed = QCoro::waitFor(m_hits->at(m_field));
                return typed && typed->label.endsWith(QStringLiteral("xyz"));
            }(),
            20000);

        GuideStep scroll = step(LessonStep::Kind::scroll, elementAt(m_picture));
        start().present(scroll);
        QCOMPARE(m_guide->doIt({*scroll.target}), std::nullopt);
        advance(5);
        QVERIFY(saw("scrolled"));
    }

    void aStoppedAppCostsOneTimeOut()
    {
        // Shows that the fixture answers now, so that finding nothing below is due to its being
        // stopped.
        QVERIFY(elementAt(m_send).label == QStringLiteral("Send"));
        // Made without the large budget m_hits was given, so the default one is what gets timed.
        const HitTest shipped({&m_tree, m_windows.get(), QCoreApplication::applicationPid()});
        ::kill(pid_t(m_app.processId()), SIGSTOP);
        QElapsedTimer timer;
        timer.start();
        const std::optional<HitElement> hit = QCoro::waitFor(shipped.at(m_send));
        // Taken before the fixture is resumed, and checked only after: a failed check leaves the
        // slot at once and would otherwise leave the fixture stopped for cleanupTestCase.
        const qint64 took = timer.elapsed();
        ::kill(pid_t(m_app.processId()), SIGCONT);
        QVERIFY(!hit);
        QVERIFY2(took < 2000, qPrintable(QString::number(took)));
    }
};

int main(int argc, char** argv)
{
    // The test shows no window of its own, so a QCoreApplication is enough; the fixture is the
    // program with the windows.
    return runOnPrivateDesktop<TestX11Guide, QCoreApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11guide.moc"
