/*
 * Runs a helper program with two buttons on a private desktop and presses them as the agent would,
 * through the accessibility tree or by a posted click. The helper first prints where its buttons
 * are, and later prints a line for each press, which is the proof the tests wait for. The plain
 * button comes first, and its test also waits until the helper's tree can be reached, which the
 * wide button's test takes for granted.
 */
#include "PrivateDesktop.h"
#include "TestPaths.h"

#include "actions/agents/AgentActions.h"
#include "platform/accessibility/AtspiAccessibilityTree.h"
#include "platform/input/PostedKeys.h"
#include "platform/input/XTestKeyPoster.h"

#include <QProcess>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

// The control press through the accessibility tree: a plain button is
// pressed without a pointer event; a 700-wide one falls back to a click.
class TestAtspiPress : public QObject {
    Q_OBJECT

public:
    explicit TestAtspiPress(XServer& x) : m_x(x) {}

private Q_SLOTS:
    void initTestCase()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt otherwise offers its accessibility tree only when the desktop says that assistive
        // technology is in use. The setting goes to the helper alone.
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        m_helper.setProcessEnvironment(env);
        m_helper.start(vimsel::test::builtFile("BUTTON_HELPER"));
        QVERIFY(QTest::qWaitFor([this] {
            m_out += m_helper.readAllStandardOutput();
            return m_out.contains('\n');
        }, 20000));
        // The line reads "ready", then x and y of the Send button, then x and y of the wide one.
        const QList<QByteArray> words = m_out.trimmed().split(' ');
        QCOMPARE(words.value(0), QByteArray("ready"));
        m_send = QPoint(words.value(1).toInt(), words.value(2).toInt());
        m_wide = QPoint(words.value(3).toInt(), words.value(4).toInt());
        m_out.clear();
    }

    void cleanupTestCase()
    {
        // The helper sees the end of its input and has three seconds to leave by itself; after
        // that it is killed and waited for, so that no child is still running when the QProcess
        // goes.
        m_helper.closeWriteChannel();
        if (!m_helper.waitForFinished(3000)) {
            m_helper.kill();
            m_helper.waitForFinished(3000);
        }
    }

    void pressesAPlainButton()
    {
        // The helper's tree takes a moment to show on the bus.
        bool pressed = false;
        QVERIFY(QTest::qWaitFor([&] {
            pressed = m_tree.pressAt(m_send, [this](const platform::AccessibilityTree::Node& node) {
                return AgentActions::pressable(node, m_send);
            }, 0.5);
            return pressed;
        }, 15000));
        // A true result says only that the tree took the press; the helper's own line shows that
        // the button acted on it.
        QVERIFY(waitFor("pressed Send"));
    }

    void aWideButtonGetsAClick()
    {
        // The tree must refuse here, since a successful press would print the same line as the
        // click expected below.
        QVERIFY(!m_tree.pressAt(m_wide, [this](const platform::AccessibilityTree::Node& node) {
            return AgentActions::pressable(node, m_wide);
        }, 0.5));
        platform::PostedKeys posted;
        platform::XTestKeyPoster keys(posted, m_x.display().toUtf8());
        AgentActions::Services services;
        services.keys = &keys;
        services.pressControl = [this](QPointF point) -> QCoro::Task<bool> {
            co_return m_tree.pressAt(point.toPoint(), [point](const platform::AccessibilityTree::Node& node) {
                return AgentActions::pressable(node, point);
            }, 0.5);
        };
        AgentActions actions(services);
        ScreenShot shot;
        // The display is cut down to 21 pixels around the button's point, so the middle of the
        // shot, 10.5 pixels in, lands within a pixel of m_wide.
        shot.displayBounds = QRect(m_wide - QPoint(10, 10), QSize(21, 21));
        // The call isn't awaited: whatever is left of it runs in waitFor's event loop, so the
        // services and the key poster have to live until then.
        actions.perform(QJsonObject{{"type", "click"}, {"x", 0.5}, {"y", 0.5}}, shot, {});
        QVERIFY(waitFor("pressed Wide"));
    }

private:
    bool waitFor(const QByteArray& line)
    {
        return QTest::qWaitFor([&] {
            // Output can arrive in pieces, so it is gathered and searched as a whole. Earlier
            // lines stay in it, which is fine as long as each test waits for a different one.
            m_out += m_helper.readAllStandardOutput();
            return m_out.contains(line);
        }, 10000);
    }

    XServer& m_x;
    platform::AtspiAccessibilityTree m_tree;
    QProcess m_helper;
    QByteArray m_out;
    QPoint m_send;
    QPoint m_wide;
};

int main(int argc, char** argv)
{
    // The accessibility bus is found through the session bus, so the private desktop needs one of
    // its own.
    return runOnPrivateDesktop<TestAtspiPress, QCoreApplication>(
        argc, argv, DesktopOptions().withoutWindowManager().withSessionBus());
}

#include "tst_atspipress.moc"
