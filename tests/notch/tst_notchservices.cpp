/*
 * Runs the services around the notch against made-up screens and pointer places, so results do not
 * depend on the displays of the machine. Services take a struct of callbacks: a test fills in
 * lambdas for screens, pointer, settings or sounds, and sometimes a window maker that returns a
 * bare QWindow, so that no QML is loaded. It then feeds in pointer moves, drags or cards and reads
 * back geometry, flags and counters. Callbacks that capture a local by reference let the test
 * change an answer or count calls while the service is alive.
 */
#include "kit/surface/NotchCardPanel.h"
#include "kit/surface/NotchLife.h"
#include "notch/CardStack.h"
#include "notch/DropTarget.h"
#include "notch/LaunchChips.h"
#include "notch/NotchCardPresenter.h"
#include "notch/NotchDropTargets.h"
#include "notch/NotchMarks.h"
#include "notch/NotchMarkState.h"
#include "notch/NotchRim.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

namespace {

// Two 1920 x 1080 screens side by side, no top panel.
ScreenSpace twoScreens()
{
    // Each pair is a screen's whole area and the part left free for windows. They are equal here
    // because nothing is reserved.
    return ScreenSpace({{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)},
                        {QRect(1920, 0, 1920, 1080), QRect(1920, 0, 1920, 1080)}});
}

class Model : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString kind READ kind CONSTANT)

public:
    QString kind() const { return QStringLiteral("Mic trouble"); }
};

} // namespace

class NotchServicesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void presenterGivesEachModelAPanel();
    void marksOnEveryScreen();
    void marksOffWithTheSetting();
    void marksFollowThePointer();
    void dropPanelsTakeTheMouseOnlyDuringDrags();
    void dropHandsOnFilesOnly();
    void launchChipFliesIntoTheNotch_data();
    void launchChipFliesIntoTheNotch();
    void nothingWithoutScreens();

private:
    QQmlEngine m_engine;
    QTemporaryDir m_dir;
};

void NotchServicesTest::initTestCase()
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QFile file(m_dir.filePath("ModelCard.qml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The required property makes creation fail unless the presenter hands over the model. The
    // card's own kind is bound to it, so the test can read back that the right model arrived.
    file.write("import QtQuick\nItem { required property QtObject model; property string kind: model.kind;"
               " implicitWidth: 400; implicitHeight: 90 }\n");
}

void NotchServicesTest::presenterGivesEachModelAPanel()
{
    CardStack::Dependencies d;
    d.screens = [] { return twoScreens(); };
    // A pointer on the first screen makes the column of cards go there.
    d.pointer = [] { return QPointF(10, 1000); };
    CardStack stack(d);
    NotchCardPresenter presenter(stack, m_engine);
    auto* model = new Model;
    const QUrl view = QUrl::fromLocalFile(m_dir.filePath("ModelCard.qml"));
    presenter.present(model, view, NotchStack::Slot::Notice, model->kind(), [] {});
    NotchCardPanel* panel = presenter.panelOf(model);
    QVERIFY(panel);
    QVERIFY(panel->error().isEmpty());
    QCOMPARE(panel->card()->property("kind").toString(), QStringLiteral("Mic trouble"));
    QVERIFY(stack.holds(panel));
    stack.relayout(false);
    // Centred on the first screen: 960 - 400 / 2 = 760.
    QCOMPARE(panel->geometry(), QRect(760, 34, 400, 90));
    // A model that already has a panel keeps it, even with another name and no clear action.
    presenter.present(model, view, NotchStack::Slot::Notice, QString(), {});
    QCOMPARE(presenter.panelOf(model), panel);

    NotchLife life(5, [] {});
    presenter.addLife(model, &life);
    // One tick takes 0.25 off a life, so 5 becomes 4.75.
    stack.tick();
    QCOMPARE(life.remaining(), 4.75);
    presenter.dismiss(model);
    QVERIFY(!stack.holds(panel));
    // Dismissing only takes the panel off the stack; it lives until its model is deleted. The weak
    // pointer shows that moment, and the plain one must not be followed after it.
    QPointer<NotchCardPanel> weakPanel(panel);
    delete model;
    QVERIFY(!weakPanel);
    QVERIFY(stack.panels().isEmpty());
}

void NotchServicesTest::marksOnEveryScreen()
{
    NotchMarks::Dependencies d;
    d.engine = &m_engine;
    d.screens = [] { return twoScreens(); };
    // With reduced motion the marks jump to their target, so sizes can be compared right after
    // track().
    d.reduceMotion = [] { return true; };
    NotchMarks marks(d);
    marks.start();
    QCOMPARE(marks.marks().size(), size_t(2));
    const QWindow* second = marks.marks()[1].window.get();
    // The notch is 185 wide and centred: (1920 - 185) / 2 = 867.5, rounded to 868, then moved
    // right by the first screen's 1920. The height of 30 reaches below the 24 px notch and holds
    // the line that rests at 26 to 29.
    QCOMPARE(second->geometry(), QRect(1920 + 868, 0, 185, 30));
    QVERIFY(second->flags().testFlag(Qt::WindowTransparentForInput));
    // The cast holds because no makeWindow is given here. With a maker that returns a bare QWindow
    // it would be undefined behaviour.
    auto* panel = static_cast<const NotchCardPanel*>(second);
    QVERIFY2(panel->error().isEmpty(), qPrintable(panel->error()));
    auto* caret = panel->card()->findChild<QQuickItem*>("caret");
    QCOMPARE(caret->width(), 44.0);
    QCOMPARE(caret->height(), 3.0);
    QCOMPARE(caret->y(), 26.0);
    marks.track(QPoint(2880, 5)); // in the second screen's notch
    // 2880 is the second screen's middle, 1920 + 960. The line grows from 44 to the notch's full
    // width and from 3 to 4 in height.
    QCOMPARE(caret->width(), 185.0);
    QCOMPARE(caret->height(), 4.0);
    QCOMPARE(panel->card()->findChild<QQuickItem*>("notch")->height(), 24.0);
}

void NotchServicesTest::marksOffWithTheSetting()
{
    bool on = false;
    NotchMarks::Dependencies d;
    d.screens = [] { return twoScreens(); };
    // Read through a reference, so flipping the flag changes the next answer; rebuild() is called
    // after each flip to act on it.
    d.enabled = [&on] { return on; };
    d.makeWindow = [](NotchMarkState&, double) { return std::make_unique<QWindow>(); };
    NotchMarks marks(d);
    marks.start();
    QVERIFY(marks.marks().empty());
    on = true;
    marks.rebuild();
    QCOMPARE(marks.marks().size(), size_t(2));
    on = false;
    marks.rebuild();
    QVERIFY(marks.marks().empty());
}

void NotchServicesTest::marksFollowThePointer()
{
    NotchMarks::Dependencies d;
    d.screens = [] { return twoScreens(); };
    d.reduceMotion = [] { return true; };
    NotchMarks marks(d);
    marks.start();
    marks.track(QPoint(960, 10)); // inside the first screen's notch
    QCOMPARE(marks.marks()[0].state->amount(), 1.0);
    QCOMPARE(marks.marks()[1].state->amount(), 0.0);
    marks.track(QPoint(960, 24 + 60)); // 60 px straight below it
    // The amount falls off with distance: 1 inside the notch, 0.5 at 60 px below its lower edge.
    QCOMPARE(marks.marks()[0].state->amount(), 0.5);
    marks.track(QPoint(2880, 0)); // on the second screen
    QCOMPARE(marks.marks()[0].state->amount(), 0.0);
    QCOMPARE(marks.marks()[1].state->amount(), 1.0);

    // With motion the springs settle on the target.
    NotchMarkState state;
    state.update({1, 0.5});
    QVERIFY(state.moving());
    // Steps of 16 ms, about one frame at 60 Hz. The limit of 200 gives the springs 3.2 seconds and
    // stops the loop if they never settle.
    for (int i = 0; i < 200 && state.moving(); ++i)
        state.advance(0.016);
    QVERIFY(!state.moving());
    // QCOMPARE allows doubles only a tiny error, so the springs must land on the target when they
    // stop, not merely near it.
    QCOMPARE(state.amount(), 1.0);
    QCOMPARE(state.lean(), 0.5);
    state.update({1, 0.52}); // too small to move
    QVERIFY(!state.moving());
}

void NotchServicesTest::dropPanelsTakeTheMouseOnlyDuringDrags()
{
    NotchDropTargets::Dependencies d;
    d.engine = &m_engine;
    d.screens = [] { return twoScreens(); };
    NotchDropTargets drops(d);
    drops.start();
    QCOMPARE(drops.panels().size(), size_t(2));
    QWindow* window = drops.panels()[0].window.get();
    QCOMPARE(window->geometry(), QRect(868, 0, 185, 24));
    QVERIFY(window->flags().testFlag(Qt::WindowTransparentForInput));
    // A release with no drag going on must leave nothing pending that would close the panel during
    // the next drag.
    drops.buttonReleased();
    drops.dragStarted();
    QVERIFY(!window->flags().testFlag(Qt::WindowTransparentForInput));
    drops.buttonReleased();
    // Still open right after the release, because the drop itself can arrive once the button is
    // already up. The panel lets go of the mouse a little later.
    QVERIFY(!window->flags().testFlag(Qt::WindowTransparentForInput));
    QTRY_VERIFY_WITH_TIMEOUT(window->flags().testFlag(Qt::WindowTransparentForInput), 20000);
    drops.rebuild();
    // Fetched again, since rebuild() may have replaced the windows and left the old pointer
    // dangling.
    QVERIFY(drops.panels()[0].window->flags().testFlag(Qt::WindowTransparentForInput));
}

void NotchServicesTest::dropHandsOnFilesOnly()
{
    QList<QList<QUrl>> dropped;
    int pops = 0;
    NotchDropTargets::Dependencies d;
    d.screens = [] { return twoScreens(); };
    d.filesDropped = [&](const QList<QUrl>& files) { dropped << files; };
    d.playPop = [&] { ++pops; };
    d.makeWindow = [](DropTarget&) { return std::make_unique<QWindow>(); };
    NotchDropTargets drops(d);
    drops.start();
    DropTarget& target = *drops.panels()[1].target;
    drops.dragStarted();
    target.enter();
    QVERIFY(target.hovering());
    QCOMPARE(pops, 1);
    // A web address sits between two local files. The drop keeps the files in their order and
    // leaves the address out.
    const QList<QUrl> urls{QUrl::fromLocalFile("/tmp/a b.txt"), QUrl("https://example.com/x"),
                           QUrl::fromLocalFile("/tmp/c.pdf")};
    QVERIFY(target.drop(urls));
    QVERIFY(!target.hovering());
    QCOMPARE(dropped, (QList<QList<QUrl>>{{urls[0], urls[2]}}));
    // An accepted drop ends the drag at once, without waiting for a button release.
    QVERIFY(!drops.takingMouse());
    // With no local file in it the drop is refused, and the callback is not called again.
    QVERIFY(!target.drop({QUrl("https://example.com/y")}));
    QCOMPARE(dropped.size(), 1);
}

void NotchServicesTest::launchChipFliesIntoTheNotch_data()
{
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<QRect>("last");
    // The end is centred on the first screen's notch: 920 + 80 / 2 = 960.
    QTest::newRow("flies") << false << QRect(920, 14, 80, 20);
    QTest::newRow("fades in place with reduce motion") << true << QRect(1920 - 8 - 57, 510, 57, 40);
}

void NotchServicesTest::launchChipFliesIntoTheNotch()
{
    QFETCH(bool, reduceMotion);
    QFETCH(QRect, last);
    NotchRim rim({[] { return twoScreens(); }, [] { return QPointF(1900, 500); }, [] { return false; }, {}});
    QWindow* chip = nullptr;
    int launches = 0;
    LaunchChips::Dependencies d;
    d.rim = &rim;
    d.screens = [] { return twoScreens(); };
    d.pointer = [] { return QPointF(1900, 500); }; // near the first screen's right edge
    d.reduceMotion = [reduceMotion] { return reduceMotion; };
    d.playLaunch = [&] { ++launches; };
    d.makeWindow = [&](const QString&) {
        auto window = std::make_unique<QWindow>();
        window->setFlag(Qt::FramelessWindowHint);
        // LaunchChips owns the window from here on, so this pointer is good only until the chip
        // lands.
        chip = window.get();
        return window;
    };
    LaunchChips chips(d);
    chips.show(QString());
    QCOMPARE(launches, 1);
    QCOMPARE(chips.flying(), 1);
    // Beside a pointer at x 1900 the chip would run off the screen. It is pushed back to end 8 px
    // from the right edge, at x 1855, and sits 10 below the pointer.
    QCOMPARE(chip->geometry(), QRect(1920 - 8 - 57, 510, 57, 40));
    QRect seen;
    // Where it is when it lands and hides; moves are reported later, from
    // events a window deleted on landing never gets.
    QObject::connect(chip, &QWindow::visibleChanged, [&](bool visible) {
        if (!visible)
            seen = chip->geometry();
    });
    QTRY_COMPARE_WITH_TIMEOUT(chips.flying(), 0, 20000);
    if (!reduceMotion)
        QCOMPARE(seen, last);
    // Landing sets off one trace around the rim, which then ends by itself.
    QCOMPARE(rim.running(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(rim.running(), 0, 10000);
}

void NotchServicesTest::nothingWithoutScreens()
{
    NotchRim rim({[] { return ScreenSpace(); }, [] { return QPointF(); }, {}, {}});
    rim.trace(2);
    QCOMPARE(rim.running(), 0);
    int launches = 0;
    LaunchChips::Dependencies d;
    d.screens = [] { return ScreenSpace(); };
    d.playLaunch = [&] { ++launches; };
    // A working window maker is supplied, so it is the lack of screens that stops the chip and its
    // sound.
    d.makeWindow = [](const QString&) { return std::make_unique<QWindow>(); };
    LaunchChips chips(d);
    chips.show(QStringLiteral("Plan the trip"));
    QCOMPARE(chips.flying(), 0);
    QCOMPARE(launches, 0);
}

QTEST_MAIN(NotchServicesTest)
#include "tst_notchservices.moc"
