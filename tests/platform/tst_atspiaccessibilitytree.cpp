/*
 * Reads the accessibility tree of another process over AT-SPI and compares it with a window whose
 * contents are known. The executable starts itself again with `--window` to be that process, which
 * is started once and shared by the tests. They first wait in walkUntilShown() until its button
 * can be seen in the tree, then check walks, focus queries, a lookup by point and the time limit.
 * The last test stops the process with a signal and lets it go on afterwards.
 */
#include "PrivateDesktop.h"

#include "platform/accessibility/AtspiAccessibilityTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <csignal>
#include <cstdio>

using namespace vimsel;
using platform::AccessibilityTree;

namespace {

// The other application (`--window`): a titled window with a label, a
// button and a line edit, its focus in the edit.
int runWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Invoice 42"));
    // Set on the window at once, so the widgets added below become the window's children and are
    // deleted with it.
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Total due: 310 euros")));
    auto* button = new QPushButton(QStringLiteral("Pay now"));
    layout->addWidget(button);
    auto* edit = new QLineEdit(QStringLiteral("note for accounts"));
    layout->addWidget(edit);
    window.setGeometry(100, 100, 400, 300);
    window.show();
    window.activateWindow();
    edit->setFocus();
    // Says only that the window was asked to show, not that its tree can be read yet. The flush is
    // needed because output to a pipe is buffered.
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

// Returns the first match in walk order; an empty title matches any. The pointer leads into
// `walk.nodes`, so the walk must outlive it.
const AccessibilityTree::Node* find(const AccessibilityTree::Walk& walk, const QString& role, const QString& title)
{
    for (const AccessibilityTree::Node& node : walk.nodes)
        if (node.role == role && (title.isEmpty() || node.title == title))
            return &node;
    return nullptr;
}

} // namespace

class AtspiAccessibilityTreeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void readsBackRolesNamesExtentsAndText();
    void findsTheElementAtAPoint();
    void aStoppedPeerEndsWithinTheBudget();

private:
    AccessibilityTree::Walk walkUntilShown();

    QProcess m_window;
    platform::AtspiAccessibilityTree m_tree;
};

void AtspiAccessibilityTreeTest::initTestCase()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Makes Qt publish its accessibility tree even when no assistive program has asked for it, as
    // is the case on a private desktop.
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    m_window.setProcessEnvironment(env);
    m_window.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--window")});
    QVERIFY(m_window.waitForReadyRead(15000));
    QVERIFY(m_window.readAll().contains("ready"));
}

// A failed check in aStoppedPeerEndsWithinTheBudget() returns before its own SIGCONT, so the
// process may still be stopped here. To a running one the signal changes nothing.
void AtspiAccessibilityTreeTest::cleanupTestCase()
{
    ::kill(pid_t(m_window.processId()), SIGCONT);
    m_window.kill();
    m_window.waitForFinished(3000);
}

// Walks again and again for up to 15 seconds until the button appears. The last walk is returned
// even if it never did, so callers have to check what they find in it.
AccessibilityTree::Walk AtspiAccessibilityTreeTest::walkUntilShown()
{
    AccessibilityTree::Walk walk;
    [[maybe_unused]] const bool shown = QTest::qWaitFor(
        [&] {
            AccessibilityTree::WalkLimits limits;
            // Set anew for each try. One deadline made outside the lambda would be used up after
            // two seconds and cut short the later walks.
            limits.deadline = QDeadlineTimer(2000);
            walk = m_tree.walkFocusedWindow(m_window.processId(), limits);
            return find(walk, QStringLiteral("AXButton"), QStringLiteral("Pay now")) != nullptr;
        },
        15000);
    return walk;
}

void AtspiAccessibilityTreeTest::readsBackRolesNamesExtentsAndText()
{
    const AccessibilityTree::Walk walk = walkUntilShown();
    QVERIFY(!walk.nodes.empty());
    // The walk came to the end of the tree and was not cut off by its deadline; only then does a
    // missing node mean that it does not exist.
    QVERIFY(walk.exhausted);
    QCOMPARE(walk.nodes.front().role, QStringLiteral("AXWindow"));
    QCOMPARE(walk.nodes.front().title, QStringLiteral("Invoice 42"));
    QCOMPARE(walk.nodes.front().depth, 0);

    const AccessibilityTree::Node* button = find(walk, QStringLiteral("AXButton"), QStringLiteral("Pay now"));
    QVERIFY(button);
    QVERIFY(button->frame);
    const QRectF window = *walk.nodes.front().frame;
    QVERIFY(window.contains(*button->frame));
    // Loose bounds, as the real size depends on style and font. They only rule out an empty or
    // tiny frame.
    QVERIFY(button->frame->width() > 20 && button->frame->height() > 10);

    const AccessibilityTree::Node* label = find(walk, QStringLiteral("AXStaticText"), {});
    QVERIFY(label);
    QCOMPARE(label->title, QStringLiteral("Total due: 310 euros"));

    const AccessibilityTree::Node* edit = find(walk, QStringLiteral("AXTextField"), {});
    QVERIFY(edit);
    // The text of the edit comes as the node's value, while the label's text above comes as its
    // title.
    QCOMPARE(edit->value.toString(), QStringLiteral("note for accounts"));
    QVERIFY(edit->focused);

    const std::optional<AccessibilityTree::Node> titled = m_tree.focusedWindow(m_window.processId(), 0.2);
    QVERIFY(titled);
    QCOMPARE(titled->title, QStringLiteral("Invoice 42"));
    const std::optional<AccessibilityTree::Node> focused = m_tree.focusedElement(m_window.processId(), 0.2);
    QVERIFY(focused);
    QCOMPARE(focused->role, QStringLiteral("AXTextField"));

    // A process with no tree.
    QVERIFY(!m_tree.focusedWindow(QCoreApplication::applicationPid(), 0.2));
    // This process runs a QCoreApplication and has no window. The walk must come back empty, not
    // with the nodes of the other process.
    AccessibilityTree::WalkLimits limits;
    limits.deadline = QDeadlineTimer(1000);
    QVERIFY(m_tree.walkFocusedWindow(QCoreApplication::applicationPid(), limits).nodes.empty());
}

void AtspiAccessibilityTreeTest::findsTheElementAtAPoint()
{
    const AccessibilityTree::Walk walk = walkUntilShown();
    const AccessibilityTree::Node* button = find(walk, QStringLiteral("AXButton"), QStringLiteral("Pay now"));
    QVERIFY(button && button->frame);
    // Feeds the centre of the walked frame back as a screen point, so the test also shows that
    // both calls use the same coordinates.
    const std::optional<AccessibilityTree::Hit> hit = m_tree.elementAt(button->frame->center().toPoint(), 0.2);
    QVERIFY(hit);
    QCOMPARE(hit->pid, m_window.processId());
    QCOMPARE(hit->node.title, QStringLiteral("Pay now"));
}

void AtspiAccessibilityTreeTest::aStoppedPeerEndsWithinTheBudget()
{
    // Makes sure the tree can be reached before the process is stopped. Otherwise a quick end
    // could just mean that nothing was there yet.
    walkUntilShown();
    ::kill(pid_t(m_window.processId()), SIGSTOP);
    AccessibilityTree::WalkLimits limits;
    // A stopped process keeps its connection but answers nothing, so the walk has to end by time.
    // The check below allows 500 + 4 * 200 = 1300 ms.
    limits.deadline = QDeadlineTimer(500);
    QElapsedTimer took;
    took.start();
    const AccessibilityTree::Walk walk = m_tree.walkFocusedWindow(m_window.processId(), limits);
    // The budget and at most a few message time-outs.
    QVERIFY2(took.elapsed() < 500 + 4 * 200, qPrintable(QString::number(took.elapsed())));
    // A walk that was cut short must say so, or its nodes would pass for the whole tree.
    QVERIFY(!walk.exhausted);
    ::kill(pid_t(m_window.processId()), SIGCONT);
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--window") == 0)
        return runWindow(argc, argv);
    // AT-SPI runs over D-Bus and is found through the session bus, so the private desktop needs
    // one of its own. The tests send no input, so no server pointer is asked for.
    return test::runOnPrivateDesktop<AtspiAccessibilityTreeTest, QCoreApplication>(
        argc, argv, test::DesktopOptions().withScreen(1280, 800).withoutWindowManager().withSessionBus());
}

#include "tst_atspiaccessibilitytree.moc"
