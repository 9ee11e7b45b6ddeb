// The home panel's window drawn headless: its content loads, the copies
// that measure it agree with what shows, and its texts come from the model.

#include "CardInside.h"
#include "FakeCloud.h"
#include "HomeFixture.h"
#include "QuickItems.h"

#include "notch/HomePanelWindow.h"
#include "notch/QuickSettingsModel.h"

#include <QQmlEngine>
#include <QPointer>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace vimsel;
using Page = HomePanel::Page;

namespace {

// Collects the texts depth first, an item's own before its children's. A hidden item ends its
// branch, and a null item gives an empty list. Each entry is the whole text of one item, so a
// sentence split over several items appears in pieces.
QStringList texts(QQuickItem* item)
{
    QStringList out;
    if (!item || !item->isVisible())
        return out;
    // Matched by class name, because the C++ class behind QML's Text is private to Qt Quick.
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        if (!text.isEmpty())
            out << text;
    }
    for (QQuickItem* child : item->childItems())
        out << texts(child);
    return out;
}

// The shown items under `item` that draw something, with their boxes in
// `item`'s coordinates.
void drawnBoxes(QQuickItem* root, QQuickItem* item, QList<std::pair<QQuickItem*, QRectF>>& out)
{
    // An item's opacity does not change the value its children report, so a fully transparent
    // branch has to be left here or its children would count as drawn.
    if (!item->isVisible() || item->opacity() == 0)
        return;
    // Plain containers and layouts lack this flag. Their boxes may be wider than anything visible,
    // so only items that paint are taken.
    if ((item->flags() & QQuickItem::ItemHasContents) && item->width() > 0 && item->height() > 0)
        out.append({item, item->mapRectToItem(root, QRectF(0, 0, item->width(), item->height()))});
    for (QQuickItem* child : item->childItems())
        drawnBoxes(root, child, out);
}

// What lies below the header runs past the panel's side padding.
QString pastThePadding(QQuickItem* content, double header, double padding)
{
    QList<std::pair<QQuickItem*, QRectF>> boxes;
    // The content is both the start and the frame of reference. Its own box begins at 0, above the
    // header line, so it never reports itself.
    drawnBoxes(content, content, boxes);
    QString out;
    for (const auto& [item, box] : boxes) {
        // Half a pixel of slack absorbs rounding. At a width of 480 and a padding of 22, a box may
        // reach from 21.5 to 458.5. Boxes that begin above the header line are not looked at.
        if (box.top() >= header && (box.left() < padding - 0.5 || box.right() > content->width() - padding + 0.5))
            out += QStringLiteral("%1 %2 at %3..%4; ")
                       .arg(QString::fromLatin1(item->metaObject()->className()), item->property("text").toString())
                       .arg(box.left())
                       .arg(box.right());
    }
    return out;
}

// Finds the first visible text that matches in full, depth first, or null. The caller has to check
// for null before asking for its box.
QQuickItem* shownText(QQuickItem* item, const QString& text)
{
    if (!item->isVisible())
        return nullptr;
    if (item->inherits("QQuickText") && item->property("text").toString() == text)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = shownText(child, text))
            return found;
    return nullptr;
}

// Buttons are found by their symbol, which does not depend on any wording. An item without that
// property gives an empty string, so it cannot match a real symbol.
QQuickItem* shownPill(QQuickItem* item, const QString& symbol)
{
    if (!item->isVisible())
        return nullptr;
    if (item->property("symbol").toString() == symbol)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = shownPill(child, symbol))
            return found;
    return nullptr;
}

QQuickItem* shownContent(QQuickItem* item)
{
    // Only the start of the name is compared, since the QML engine adds a suffix to the class
    // names of types written in QML.
    if (QByteArray(item->metaObject()->className()).startsWith("HomePanelContent"))
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = shownContent(child))
            return found;
    return nullptr;
}

} // namespace

// Each test, and each row of a table, gets a fresh fixture and panel from init, while the QML
// engine serves them all. The window belongs to the panel; the tests drive it through the
// fixture's clock and then read its items.
class HomeViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void narrowHomeShowsGreetingAndStarterCards();
    void measuredHeightIsTheShownHeight_data();
    void measuredHeightIsTheShownHeight();
    void wideHomeMeasuresTallerWithJobs();
    void quickSettingsWriteAtOnce();
    void contentTakesClicksOnlyWhileOpen();
    void accountBlockFollowsTheAccount();
    void quickSettingsDrawInsideTheirCard_data();
    void quickSettingsDrawInsideTheirCard();

private:
    // Declared first and so destroyed last: the windows are built from this engine and must not
    // outlive it.
    QQmlEngine m_engine;
    std::unique_ptr<test::HomeFixture> m_fixture;
    std::unique_ptr<HomePanelController> m_panel;
    // Not owned. It is set when the panel asks for its surface and is valid only as long as the
    // panel lives.
    HomePanelWindow* m_window = nullptr;
};

void HomeViewTest::initTestCase()
{
    // The QML modules are looked up under this resource path, so it has to be added before the
    // first window loads its content.
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

// The panel is wired to the fixture by plain pointers, which is why the fixture is made first. No
// cloud is set, so the account starts as signed out.
void HomeViewTest::init()
{
    m_fixture = std::make_unique<test::HomeFixture>();
    HomePanelController::Inputs in;
    in.sources.store = m_fixture->store.get();
    in.sources.preferences = &m_fixture->storage.preferences;
    in.sources.jobs = &m_fixture->jobs;
    in.sources.deck = &m_fixture->deck;
    // A fixed time of 15:00 makes the greeting "Afternoon" at whatever hour the test runs.
    in.sources.now = [] { return QDateTime(QDate(2026, 3, 2), QTime(15, 0)); };
    in.sources.fullName = [] { return QStringLiteral("Ada Lovelace"); };
    in.clock = &m_fixture->clock;
    in.pointer = [] { return QPointF(100, 10); };
    in.screens = [] { return HomePanelWindow::screens(); };
    in.makeSurface = [this](HomePanelController& panel) {
        auto made = std::make_unique<HomePanelWindow>(m_engine, panel);
        // The plain pointer is taken before the ownership passes to the caller with the return.
        m_window = made.get();
        return made;
    };
    m_panel = std::make_unique<HomePanelController>(in);
}

void HomeViewTest::cleanup()
{
    // The panel goes first because it still points into the fixture's store, jobs, deck and clock.
    // It takes the window with it, so the plain pointer is cleared next.
    m_panel.reset();
    m_window = nullptr;
    m_fixture.reset();
}

void HomeViewTest::narrowHomeShowsGreetingAndStarterCards()
{
    m_panel->show(true, Page::Home);
    m_fixture->clock.advance(0);
    QVERIFY(m_window);
    // Checked before any text, so that content that failed to load reports its own error and not
    // just a missing greeting.
    QVERIFY2(m_window->error().isEmpty(), qPrintable(m_window->error()));
    const QStringList shown = texts(m_window->content());
    QVERIFY2(shown.contains(QStringLiteral("Afternoon, Ada.")), qPrintable(shown.join(" | ")));
    QVERIFY(shown.contains(QStringLiteral("Hands-free")));
    QVERIFY(shown.contains(QStringLiteral("and ask about anything on your screen.")));
    QVERIFY(shown.contains(QStringLiteral(", click outside or open Vimsel again.")));
    QVERIFY(shown.contains(QStringLiteral("Ask for something that takes a while, like a summary of last week's notes, "
                                          "and it comes back here when it is done.")));
    const QSizeF shape = m_panel->state().shape();
    QCOMPARE(shape.width(), 480.0);
    // The range is wide because text heights depend on the fonts of the machine.
    QVERIFY2(shape.height() > 150 && shape.height() < 600, qPrintable(QString::number(shape.height())));
    QCOMPARE(m_window->geometry().height(), int(shape.height()));
    // The starter tiles, Linux key caps and all, keep within the padding.
    QTRY_VERIFY2_WITH_TIMEOUT(pastThePadding(m_window->content(), 40, 22).isEmpty(),
                 qPrintable(pastThePadding(m_window->content(), 40, 22)), 20000);
}

// A card height of 0 leaves the cards as they were made. The row with 240 changes them between the
// two showings, to prove that the panel measures again and does not reuse the old height.
void HomeViewTest::measuredHeightIsTheShownHeight_data()
{
    QTest::addColumn<bool>("withJobs");
    QTest::addColumn<bool>("settings");
    QTest::addColumn<double>("cardHeight");
    QTest::newRow("narrow home") << false << false << 0.0;
    QTest::newRow("wide home with results") << true << false << 0.0;
    QTest::newRow("the front card grown while hidden") << true << false << 240.0;
    QTest::newRow("quick settings") << false << true << 0.0;
}

// What the panel measures for its shape is what its shown content lays
// out, shown again after a change made while it was hidden.
void HomeViewTest::measuredHeightIsTheShownHeight()
{
    QFETCH(bool, withJobs);
    QFETCH(bool, settings);
    QFETCH(double, cardHeight);
    QTemporaryDir dir;
    QFile card(dir.filePath(QStringLiteral("Card.qml")));
    QVERIFY(card.open(QIODevice::WriteOnly));
    // A small card whose height comes entirely from its model, so the test can change it at will.
    // The height is 0 while no model is set, which keeps the binding from reading a property of
    // null.
    card.write("import QtQuick\nRectangle { property QtObject look; implicitWidth: 368; color: 'black';"
               " implicitHeight: look ? look.tall : 0 }\n");
    card.close();
    // Each copy of the content has a card model of its own.
    QList<QPointer<QQmlPropertyMap>> looks;
    // This is a reference to the panel's own sources. The card has to be in place before the first
    // showing, when results are drawn.
    HomeSources& sources = m_panel->sources();
    sources.compactResultCard = QUrl::fromLocalFile(card.fileName());
    sources.makeCompactResultCard = [&looks](const QUuid&, std::function<void()>, QObject* parent) {
        // The parent owns the map, so it goes when that copy of the content goes. The guarded
        // pointers in the list then turn null instead of dangling.
        auto* look = new QQmlPropertyMap(parent);
        look->insert(QStringLiteral("tall"), 60.0);
        looks.append(look);
        return look;
    };
    if (withJobs) {
        for (int i = 0; i < 2; ++i)
            m_fixture->deck.deck.append(test::job(QStringLiteral("Result %1").arg(i)));
        m_fixture->jobs.running.append(test::job(QStringLiteral("Research"), JobSnapshot::Status::working,
                                                 {{QStringLiteral("Read"), QStringLiteral("in_progress")}}));
    }
    const auto showAndCompare = [&] {
        m_panel->show(settings, settings ? Page::Settings : Page::Home);
        QVERIFY(m_window);
        // Laid out as shown once a frame is drawn.
        QSignalSpy drawn(m_window, &QQuickWindow::frameSwapped);
        m_fixture->clock.advance(0);
        QVERIFY(drawn.wait(20000));
        QQuickItem* content = shownContent(m_window->content());
        QVERIFY(content);
        // The panel's height is rounded up to whole pixels, so content of 300.2 gives 301. The
        // same rounding is applied here before comparing.
        QCOMPARE(std::ceil(content->implicitHeight()), m_panel->state().shape().height());
    };
    showAndCompare();
    // A failed check inside the lambda returns from the lambda only. Without this test the
    // function would carry on with a window that may not be there.
    if (QTest::currentTestFailed())
        return;
    const double before = m_panel->state().shape().height();
    m_panel->hide();
    // One second on the clock lets the closing finish, so the cards really change while nothing is
    // shown.
    m_fixture->clock.advance(1);
    QVERIFY(!m_window->isVisible());
    // Every copy that still exists is changed, the measuring ones as well as the shown one;
    // otherwise the two heights would differ by the test's own doing.
    for (QQmlPropertyMap* look : looks) {
        if (look && cardHeight > 0)
            look->insert(QStringLiteral("tall"), cardHeight);
    }
    showAndCompare();
    // The card grows from 60 to 240, by 180. Asking for more than 100 leaves some room for the
    // layout around it.
    if (cardHeight > 0)
        QVERIFY2(m_panel->state().shape().height() > before + 100,
                 qPrintable(QStringLiteral("%1 then %2").arg(before).arg(m_panel->state().shape().height())));
}

void HomeViewTest::wideHomeMeasuresTallerWithJobs()
{
    m_panel->show(false, Page::Home);
    m_fixture->clock.advance(0);
    const double narrow = m_panel->state().shape().height();
    for (int i = 0; i < 3; ++i) {
        m_fixture->jobs.running.append(test::job(QStringLiteral("Research %1").arg(i), JobSnapshot::Status::working,
                                                 {{QStringLiteral("Read"), QStringLiteral("completed")},
                                                  {QStringLiteral("Write"), QStringLiteral("in_progress")}}));
    }
    // The jobs were added straight to the fixture's list, so the panel is told to work out its
    // width and height again.
    m_panel->refit();
    QVERIFY(m_panel->state().wide());
    QCOMPARE(m_panel->state().shape().width(), 800.0);
    const QStringList shown = texts(m_window->content());
    QVERIFY2(shown.contains(QStringLiteral("Working \u00b7 3")), qPrintable(shown.join(" | ")));
    QVERIFY(shown.contains(QStringLiteral("3 jobs working. You can keep going.")));
    QVERIFY(shown.contains(QStringLiteral("\u2068Research 0\u2069")));
    // The bound is relative to the narrow home: had that been 300 high, anything above 200 would
    // pass.
    QVERIFY2(m_panel->state().shape().height() > narrow - 100,
             qPrintable(QStringLiteral("%1 %2").arg(narrow).arg(m_panel->state().shape().height())));
}

// Looks at how the Quick settings page lies in the panel: its width of 560, its texts without an
// account, the distance between its two header buttons and the padding below them.
void HomeViewTest::quickSettingsWriteAtOnce()
{
    m_panel->showPage(Page::Settings);
    m_fixture->clock.advance(0);
    QCOMPARE(m_panel->state().shape().width(), 560.0);
    const QStringList shown = texts(m_window->content());
    QVERIFY2(shown.contains(QStringLiteral("Quick settings.")), qPrintable(shown.join(" | ")));
    QVERIFY(shown.contains(QStringLiteral("Not signed in")));
    QVERIFY(shown.contains(QStringLiteral("Quiet on calls")));
    // The way back and the close button lie apart.
    QQuickItem* home = shownText(m_window->content(), QStringLiteral("Home"));
    QQuickItem* close = shownPill(m_window->content(), QStringLiteral("xmark"));
    QVERIFY(home && close);
    // The box is worked out afresh at each call, so the retrying check below sees the layout as it
    // settles. Both items were checked for null above, since this reads them directly.
    const auto box = [this](QQuickItem* item) {
        return item->mapRectToItem(m_window->content(), QRectF(0, 0, item->width(), item->height()));
    };
    QTRY_VERIFY2_WITH_TIMEOUT(!box(home).intersects(box(close)),
                 qPrintable(QStringLiteral("%1..%2 and %3..%4").arg(box(home).left()).arg(box(home).right())
                                .arg(box(close).left()).arg(box(close).right())), 20000);
    const QRectF closeBox = box(close);
    // The close button sits in the header, which the padding check skips, so it has a limit of its
    // own: 12 from the right edge, with half a pixel of slack.
    QVERIFY(closeBox.right() <= m_window->content()->width() - 12 + 0.5);
    QTRY_VERIFY2_WITH_TIMEOUT(pastThePadding(m_window->content(), 40, 22).isEmpty(),
                 qPrintable(pastThePadding(m_window->content(), 40, 22)), 20000);
}

// A button of the open panel works and is named; once the panel closes,
// a click on it, while the shape still shows it, does nothing.
void HomeViewTest::contentTakesClicksOnlyWhileOpen()
{
    // The first half proves that the click reaches the gear. Without it, the second half would
    // also pass if clicks went nowhere.
    m_panel->show(true, Page::Home);
    m_fixture->clock.advance(0);
    QVERIFY(m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window, 20000));
    QQuickItem* gear = shownPill(m_window->content(), QStringLiteral("gearshape"));
    QVERIFY(gear);
    QCOMPARE(gear->property("help").toString(), QStringLiteral("Quick settings"));
    const auto centre = [this](QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    };
    // Two seconds are enough for the panel to open fully, so the gear is at its final place when
    // clicked.
    m_fixture->clock.advance(2);
    QCOMPARE(m_panel->morph().reveal(), 1.0);
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre(gear));
    QVERIFY(m_panel->state().settingsPage());

    QSignalSpy drawn(m_window, &QQuickWindow::frameSwapped);
    m_panel->showPage(Page::Home);
    m_fixture->clock.advance(0);
    // Laid out for Home again once a frame is drawn.
    QVERIFY(drawn.wait(20000));
    // Looked up again, because the page was switched twice and the earlier pointer may no longer
    // be the gear that shows.
    gear = shownPill(m_window->content(), QStringLiteral("gearshape"));
    QVERIFY(gear);
    const QPoint at = centre(gear);
    m_panel->hide();
    // The clock is not advanced after hiding, so the window is still on screen and closing. That
    // is the moment the click has to be ignored in.
    QVERIFY(m_window->isVisible());
    QTest::mouseClick(m_window, Qt::LeftButton, {}, at);
    QVERIFY(!m_panel->state().settingsPage());
    QVERIFY(!m_panel->state().open());
}

void HomeViewTest::accountBlockFollowsTheAccount()
{
    test::FakeCloud cloud;
    m_panel->sources().cloud = &cloud;
    QuickSettingsModel quick(*m_panel);
    QCOMPARE(quick.account(), QStringLiteral("signedOut"));
    // A token without an account means that the account is still being loaded, which is a state of
    // its own between signed out and signed in.
    cloud.token = QStringLiteral("tok");
    QCOMPARE(quick.account(), QStringLiteral("checking"));
    QSignalSpy changed(&quick, &QuickSettingsModel::changed);
    CloudAccount account;
    account.email = QStringLiteral("ada@example.com");
    cloud.setAccount(account);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(quick.account(), QStringLiteral("account"));
    // The account has only an email here, so the initials come from its start: "ada" gives AD.
    QCOMPARE(quick.initials(), QStringLiteral("AD"));
    // Captions live in the preferences; off is stored as false, not removed.
    quick.setCaptions(true);
    QVERIFY(m_fixture->storage.preferences.boolValue(QStringLiteral("captionsAtBottom")));
    quick.setCaptions(false);
    QCOMPARE(m_fixture->storage.preferences.value(QStringLiteral("captionsAtBottom")), QVariant(false));
    quick.setSoundLevel(QStringLiteral("off"));
    // The text from the page becomes the enum value in the store at once, with no separate step to
    // save.
    QCOMPARE(m_fixture->store->settings().soundLevel, SoundLevel::off);
    // The cloud is a local variable and ends before cleanup destroys the panel, so the panel must
    // let go of it first.
    m_panel->sources().cloud = nullptr;
}

// The names are the ones the settings model gives for its account states. Here they choose how the
// cloud is set up.
void HomeViewTest::quickSettingsDrawInsideTheirCard_data()
{
    QTest::addColumn<QString>("account");
    QTest::newRow("signed out") << QStringLiteral("signedOut");
    QTest::newRow("loading the account") << QStringLiteral("checking");
    QTest::newRow("signed in") << QStringLiteral("account");
}

// The Quick settings page in each account state: everything inside the
// panel, the switches in one column at the rows' right end.
void HomeViewTest::quickSettingsDrawInsideTheirCard()
{
    QFETCH(QString, account);
    test::FakeCloud cloud;
    m_panel->sources().cloud = &cloud;
    // Both other states need a token; the account itself is added only for the signed-in row.
    if (account != u"signedOut")
        cloud.token = QStringLiteral("tok");
    if (account == u"account") {
        CloudAccount signedIn;
        // A long address on purpose, since a short one would fit even if the row did not hold its
        // text in.
        signedIn.email = QStringLiteral("ada.lovelace@analytical-engines.example.com");
        cloud.setAccount(signedIn);
    }
    m_panel->showPage(Page::Settings);
    m_fixture->clock.advance(0);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isExposed(), 20000);
    QQuickItem* page = test::findItem(m_window->content(), QStringLiteral("quickSettings"));
    QVERIFY(page);
    // Once the panel has opened all the way and the page faded in.
    for (int step = 0; step < 200 && m_panel->morph().reveal() < 0.999; ++step)
        m_fixture->clock.advance(0.05);
    // The loop above ends after 200 steps of 0.05, or 10 seconds of clock time, so an opening that
    // gets stuck fails here instead of hanging.
    QVERIFY(m_panel->morph().reveal() > 0.999);
    QTRY_VERIFY2_WITH_TIMEOUT(test::CardInside::problems(m_window->content()).isEmpty(),
                 qPrintable(test::CardInside::problems(m_window->content()).join(u'\n')), 20000);
    const auto rightEdge = [page](const char* key) {
        QQuickItem* toggle = test::findItem(page, QStringLiteral("toggle-") + QLatin1String(key));
        return toggle ? toggle->mapToItem(page, QPointF(toggle->width(), 0)).x() : -1.0;
    };
    // A toggle that is not found gives -1. If all were missing, the comparisons below would find
    // them equal, so this check has to come first.
    QVERIFY(rightEdge("speak") > 0);
    QCOMPARE(rightEdge("speak"), rightEdge("captions"));
    QCOMPARE(rightEdge("quiet"), rightEdge("captions"));
    m_panel->sources().cloud = nullptr;
}

// These tests open real windows, so they need an application with a GUI, unlike the tests of the
// plain values.
QTEST_MAIN(HomeViewTest)
#include "tst_homeview.moc"
