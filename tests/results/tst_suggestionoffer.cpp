// The offer of the day's ideas under the notch: what it presents, starting
// a row, a row that cannot start, the row menu, closing, and its card.

#include "FakeClock.h"
#include "FakeCloud.h"
#include "FakeNotchPresenter.h"
#include "StoreFixture.h"
#include "results/DaySuggestionsService.h"
#include "results/SuggestionOfferCard.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Ties the statically linked QML module into the program. Nothing else in the code refers to its
// plugin, so without the macro the linker could drop it and theCard would fail to load the types.
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_ResultsPlugin)

using namespace vimsel;

namespace {

// Titles differ by their last letter, "Prepare note A", "Prepare note B" and so on, so the ideas
// remain distinct when they are compared by title. The tests use up to five.
QList<DaySuggestion> ideas(int count, const QString& source = QStringLiteral("calendar"))
{
    QList<DaySuggestion> out;
    for (int i = 0; i < count; ++i) {
        DaySuggestion idea;
        idea.title = QStringLiteral("Prepare note %1").arg(QChar(u'A' + i));
        idea.why = QStringLiteral("The meeting is at 3");
        idea.brief = QStringLiteral("Write it.");
        idea.source = source;
        out.append(idea);
    }
    return out;
}

// Every item drawn under `root`, through the visual tree (delegates
// included).
QList<QQuickItem*> drawn(QQuickItem* root)
{
    // Collected depth first: a child comes before its own descendants, and `root` itself is not in
    // the list.
    QList<QQuickItem*> out;
    for (QQuickItem* child : root->childItems()) {
        out.append(child);
        out.append(drawn(child));
    }
    return out;
}

// The string form in which accept() and dismiss() take a row's id.
QString id(const DaySuggestion& suggestion)
{
    return suggestion.id.toString(QUuid::WithoutBraces);
}

} // namespace

// Runs the real card on the real DaySuggestionsService, with fakes around both. Input goes in
// through m_quiet, m_agent, m_starts and m_load, which the services read at each call. What the
// card does comes back through m_notch, m_bubbles and m_jobs.
class TestSuggestionOffer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void whatItPresents_data();
    void whatItPresents();
    void quietOrEmptyPresentsNothing();
    void aHoveredStackHoldsTheLife();
    void doItStartsTheJob();
    void aRowThatCannotStart_data();
    void aRowThatCannotStart();
    void theMenuDeclines();
    void closingLeavesThemUndecided();
    void kindText();
    void theCard_data();
    void theCard();

private:
    SuggestionOfferCard& offer();

    std::unique_ptr<test::StoreFixture> m_fixture;
    Preferences* m_preferences = nullptr;
    std::unique_ptr<Store> m_store;
    test::FakeCloud m_cloud;
    // Times the leaving of started rows. The life of the card as a whole is not on this clock; the
    // tests move it with NotchLife::tick().
    test::FakeClock m_clock;
    test::FakeNotchPresenter m_notch;
    bool m_quiet = false;
    bool m_agent = true;
    bool m_starts = true;
    // Numbers of running and waiting jobs, in this order. The card turns them into the reason it
    // gives for a failed start.
    JobLoad m_load;
    QStringList m_bubbles;
    QStringList m_jobs;
    // Declared before m_offer so that it is destroyed after it, since the card keeps a raw pointer
    // to this service.
    std::unique_ptr<DaySuggestionsService> m_suggestions;
    std::unique_ptr<SuggestionOfferCard> m_offer;
};

void TestSuggestionOffer::init()
{
    // Card, suggestions, store: each was built on the next, so they are taken down in this order
    // before the fixture is replaced.
    m_offer.reset();
    m_suggestions.reset();
    m_store.reset();
    m_fixture = std::make_unique<test::StoreFixture>();
    m_store = m_fixture->open();
    m_preferences = &m_fixture->preferences;
    m_cloud.token = QStringLiteral("token");
    // A new presenter starts again with no labels, a dismissed count of zero and no hovering, so
    // the tests can compare totals.
    m_notch = test::FakeNotchPresenter();
    m_quiet = false;
    m_agent = true;
    m_starts = true;
    m_load = {};
    m_bubbles.clear();
    m_jobs.clear();
}

void TestSuggestionOffer::cleanup()
{
    m_offer.reset();
    m_suggestions.reset();
    m_store.reset();
}

// Built on the first call, after a test has set its flags. Later calls return the same card, so
// repeated show() calls in one test act on one state.
SuggestionOfferCard& TestSuggestionOffer::offer()
{
    if (!m_offer) {
        DaySuggestionsService::Services day;
        day.preferences = m_preferences;
        day.store = m_store.get();
        day.cloud = &m_cloud;
        day.findAgent = [this] { return m_agent ? std::optional<QString>(QStringLiteral("/bin/agent")) : std::nullopt; };
        // Records a title just when the start is granted, so m_jobs lists started jobs and not
        // attempts.
        day.startJob = [this](const QString& title, const QString&) {
            if (m_starts)
                m_jobs << title;
            return m_starts;
        };
        m_suggestions = std::make_unique<DaySuggestionsService>(day);
        SuggestionOfferCard::Services services;
        services.notch = &m_notch;
        services.suggestions = m_suggestions.get();
        services.clock = &m_clock;
        // A fixed 09:41, with a fixed format below, so that kindText can expect "9:41 AM" in any
        // locale and at any hour.
        services.now = [] { return QDateTime(QDate(2026, 3, 4), QTime(9, 41), Qt::LocalTime); };
        services.stayQuiet = [this] { return m_quiet; };
        services.showBubble = [this](const QString& text) { m_bubbles << text; };
        services.load = [this] { return m_load; };
        services.timeText = [](const QDateTime& moment) { return moment.time().toString(QStringLiteral("h:mm AP")); };
        m_offer = std::make_unique<SuggestionOfferCard>(services);
    }
    return *m_offer;
}

void TestSuggestionOffer::whatItPresents_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("counter");
    // Five ideas are cut to three, and the label and the counter both speak of the three that are
    // shown, not of the five that came in.
    QTest::newRow("five") << 5 << "3 ideas" << "I could do these for you." << "3 of 3";
    QTest::newRow("two") << 2 << "2 ideas" << "I could do these for you." << "2 of 2";
    // A single idea has its own wording and no counter, as there is nothing to count through.
    QTest::newRow("one") << 1 << "An idea" << "I could do this for you." << "";
}

void TestSuggestionOffer::whatItPresents()
{
    QFETCH(int, count);
    QFETCH(QString, label);
    QFETCH(QString, title);
    QFETCH(QString, counter);
    offer().show(ideas(count));
    QCOMPARE(offer().items().size(), std::min(count, 3));
    QCOMPARE(m_notch.labels, QStringList{label});
    QCOMPARE(m_notch.slots, QList<NotchPresenter::Slot>{NotchPresenter::Slot::Suggestions});
    QCOMPARE(offer().title(), title);
    QCOMPARE(offer().counter(), counter);
    // The card must hand the presenter the same life it reports itself. Otherwise the countdown on
    // one side would not close the other.
    QVERIFY(m_notch.life && offer().life() == m_notch.life);
    QCOMPARE(m_notch.life->total(), 45.0);
    // The life's end closes the card.
    m_notch.life->tick(45);
    QCOMPARE(m_notch.dismissed, 1);
    QVERIFY(!offer().presented());
}

void TestSuggestionOffer::quietOrEmptyPresentsNothing()
{
    m_quiet = true;
    offer().show(ideas(2));
    QVERIFY(m_notch.labels.isEmpty());
    // Staying quiet holds back the presentation but not the data: the list is taken over all the
    // same.
    QCOMPARE(offer().items().size(), 2);
    m_quiet = false;
    offer().show(ideas(2));
    // Kept to compare later. An unchanged pointer shows that the countdown went on and was not
    // started afresh by the second list.
    NotchLife* life = offer().life();
    // A visible card takes an empty list at once but keeps its life.
    offer().show({});
    QCOMPARE(m_notch.labels.size(), 1);
    QVERIFY(!offer().hasItems());
    QCOMPARE(offer().life(), life);
}

void TestSuggestionOffer::aHoveredStackHoldsTheLife()
{
    // Set before show(), so the life has to be held from its beginning and not just from a later
    // change in hovering.
    m_notch.isHovered = true;
    offer().show(ideas(2));
    QVERIFY(offer().life()->held());
    // 60 is more than the total of 45, so a life that was not held would have run out.
    offer().life()->tick(60);
    QVERIFY(offer().presented());
}

void TestSuggestionOffer::doItStartsTheJob()
{
    const QList<DaySuggestion> list = ideas(3);
    offer().show(list);
    offer().accept(id(list.at(1)));
    QCOMPARE(m_jobs, QStringList{list.at(1).title});
    // U+2068 and U+2069 isolate the title, so that one written from right to left cannot reorder
    // the words around it.
    QCOMPARE(m_bubbles, QStringList{QStringLiteral("Started: \u2068") + list.at(1).title + QChar(0x2069)});
    QCOMPARE(offer().rows().at(1).toMap().value(QStringLiteral("form")).toString(), QStringLiteral("started"));
    // The counter disappears while a started row is still on the card.
    QCOMPARE(offer().counter(), QString());
    // Pressing again while it leaves starts nothing more.
    offer().accept(id(list.at(1)));
    QCOMPARE(m_jobs.size(), 1);
    // A started row stays for two seconds: all three rows are there after 1.9, and the row is gone
    // 0.1 later.
    m_clock.advance(1.9);
    QCOMPARE(offer().items().size(), 3);
    m_clock.advance(0.1);
    QCOMPARE(offer().items().size(), 2);
    // The total remains the three that were offered, even though two rows are left.
    QCOMPARE(offer().counter(), QStringLiteral("2 of 3"));
    // The last row leaving takes the card away.
    offer().accept(id(list.at(0)));
    // Both remaining rows are now leaving at once, so a single step of two seconds empties the
    // card and dismisses it once, not twice.
    offer().accept(id(list.at(2)));
    m_clock.advance(2);
    QVERIFY(offer().items().isEmpty());
    QCOMPARE(m_notch.dismissed, 1);
    QVERIFY(!offer().life());
}

void TestSuggestionOffer::aRowThatCannotStart_data()
{
    QTest::addColumn<bool>("agent");
    QTest::addColumn<int>("running");
    QTest::addColumn<int>("waiting");
    QTest::addColumn<QString>("problem");
    // The reason depends on the load: three jobs in all fill the places, and the sentence says how
    // many of them wait. With fewer than three, as in the third row, no cause is known and the
    // text just asks for patience.
    QTest::newRow("three running") << true << 3 << 0 << "Couldn't start: three jobs are already running.";
    // Two of the three only wait for a place.
    QTest::newRow("one running, two waiting") << true << 1 << 2
                                              << "Couldn't start: one job is running and two are waiting.";
    QTest::newRow("busy a moment") << true << 1 << 0 << "Couldn't start: try again in a moment.";
    // A missing agent is given as the reason when there are no jobs at all to blame.
    QTest::newRow("no agent") << false << 0 << 0
                              << "Couldn't start: jobs can't run until you sign in and the agent is installed.";
}

void TestSuggestionOffer::aRowThatCannotStart()
{
    QFETCH(bool, agent);
    QFETCH(int, running);
    QFETCH(int, waiting);
    QFETCH(QString, problem);
    m_agent = agent;
    m_load = {running, waiting};
    // Refuses the start, so the row must change to its problem form instead of leaving.
    m_starts = false;
    const QList<DaySuggestion> list = ideas(2);
    offer().show(list);
    offer().accept(id(list.first()));
    const QVariantMap row = offer().rows().first().toMap();
    QCOMPARE(row.value(QStringLiteral("form")).toString(), QStringLiteral("problem"));
    QCOMPARE(row.value(QStringLiteral("problem")).toString(), problem);
    QCOMPARE(offer().counter(), QString());
    // A refused start raises no bubble. The reason stands in the row itself.
    QVERIFY(m_bubbles.isEmpty());
    // "Try again" clears the old reason first.
    m_agent = true;
    m_starts = true;
    // The same id is accepted a second time because the row is in its problem form. A row already
    // started would ignore the press.
    offer().accept(id(list.first()));
    QVERIFY(offer().problems().isEmpty());
    QCOMPARE(offer().rows().first().toMap().value(QStringLiteral("form")).toString(), QStringLiteral("started"));
}

void TestSuggestionOffer::theMenuDeclines()
{
    const QList<DaySuggestion> list = ideas(3);
    offer().show(list);
    offer().dismiss(id(list.at(0)), false);
    // A declined row goes at once, without the two seconds a started row gets.
    QCOMPARE(offer().items().size(), 2);
    QCOMPARE(offer().counter(), QStringLiteral("2 of 3"));
    offer().dismiss(id(list.at(1)), true);
    const QList<DaySuggestionState::Decision>& decided = m_suggestions->state().decisions;
    QCOMPARE(decided.size(), 2);
    // The second argument of dismiss() lands in `never`: false for the first decision, true for
    // the second. Both are also stored as not accepted, which is what separates them from a
    // started idea.
    QVERIFY(!decided.at(0).never && decided.at(1).never);
    QVERIFY(!decided.at(0).accepted && !decided.at(1).accepted);
    QVERIFY(m_jobs.isEmpty());
}

void TestSuggestionOffer::closingLeavesThemUndecided()
{
    offer().show(ideas(2));
    // Takes the card away from the notch's side. The life ends with it, but the items stay and no
    // decision is stored, so the ideas may be offered again.
    m_notch.clearAll();
    QCOMPARE(m_notch.dismissed, 1);
    QVERIFY(!offer().life());
    QCOMPARE(offer().items().size(), 2);
    QVERIFY(m_suggestions->state().decisions.isEmpty());
    // After closing, a new list is presented afresh, which raises the labels to two, and it
    // replaces the old items instead of joining them.
    offer().show(ideas(1));
    QCOMPARE(offer().items().size(), 1);
    QCOMPARE(m_notch.labels.size(), 2);
}

void TestSuggestionOffer::kindText()
{
    offer().show(ideas(2, QStringLiteral("morning")));
    QCOMPARE(offer().kindText(), QStringLiteral("Ideas \u00B7 this morning"));
    QList<DaySuggestion> mixed = ideas(2, QStringLiteral("morning"));
    mixed.last().source = QStringLiteral("calendar");
    offer().show(mixed);
    // One idea from another source is enough to lose "this morning". The text then falls back to
    // the time from services.now.
    QCOMPARE(offer().kindText(), QStringLiteral("Ideas \u00B7 9:41 AM"));
}

void TestSuggestionOffer::theCard_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("offers") << "offer";
    QTest::newRow("one started, one problem") << "mixed";
}

void TestSuggestionOffer::theCard()
{
    QFETCH(QString, state);
    const QList<DaySuggestion> list = ideas(3);
    offer().show(list);
    // Gives three rows in three states: the first started, the second with a problem because three
    // jobs are running, the third still an offer.
    if (state == QLatin1String("mixed")) {
        offer().accept(id(list.at(0)));
        m_starts = false;
        m_load = {3, 0};
        offer().accept(id(list.at(1)));
    }
    // Declared before the component, the card and the window, and so destroyed after them. A QML
    // object must not outlive its engine.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, SuggestionOfferCard::view());
    QVERIFY2(component.status() == QQmlComponent::Ready, qPrintable(component.errorString()));
    // The model is set while the object is being created, so the first evaluation of its bindings
    // already finds it.
    std::unique_ptr<QObject> card(component.createWithInitialProperties({{"model", QVariant::fromValue(&offer())}}));
    QVERIFY2(card, qPrintable(component.errorString()));
    auto* item = qobject_cast<QQuickItem*>(card.get());
    QVERIFY(item);
    QCOMPARE(item->implicitWidth(), 420.0);

    QQuickWindow window;
    // The extra 240 pixels leave space below the card for the menu opened later in this test.
    window.resize(460, int(item->implicitHeight()) + 240);
    // Sets the visual parent alone. Ownership stays with `card`, which is destroyed after the
    // window.
    item->setParentItem(window.contentItem());
    item->setPosition({20, 20});
    // An explicit size stops the item's height from following its implicit height, so the checks
    // on the growing card below read implicitHeight.
    item->setSize({item->implicitWidth(), item->implicitHeight()});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // isVisible() also takes hidden ancestors into account, so an element inside a hidden row form
    // is not counted.
    const auto visible = [&](const QString& name) {
        int count = 0;
        for (QQuickItem* found : drawn(item))
            count += found->objectName() == name && found->isVisible() ? 1 : 0;
        return count;
    };
    if (state == QLatin1String("offer")) {
        QCOMPARE(visible(QStringLiteral("doIt")), 3);
        QCOMPARE(visible(QStringLiteral("options")), 3);
        QCOMPARE(visible(QStringLiteral("row-offer")), 3);
    } else {
        QCOMPARE(visible(QStringLiteral("row-started")), 1);
        QCOMPARE(visible(QStringLiteral("row-problem")), 1);
        QCOMPARE(visible(QStringLiteral("tryAgain")), 1);
        // The third row is the one that still offers its button.
        QCOMPARE(visible(QStringLiteral("doIt")), 1);
        QCOMPARE(visible(QStringLiteral("startedTitle")), 1);
    }
    // Every row stays inside the card.
    for (QQuickItem* row : drawn(item)) {
        if (!row->objectName().startsWith(QLatin1String("row-")))
            continue;
        // A row's position is relative to its own parent, so its box is mapped to the card before
        // the edges are compared.
        const QRectF box = row->mapRectToItem(item, QRectF(0, 0, row->width(), row->height()));
        QVERIFY(box.left() >= 0 && box.right() <= item->width() && box.bottom() <= item->implicitHeight());
    }
    const QImage shot = window.grabWindow();
    // The first point lies inside the card, which begins at (20, 20), and the second in the bare
    // window. Equal colours would mean that the card was not painted.
    QVERIFY(shot.pixelColor(240, 40) != shot.pixelColor(2, 2));

    // The open menu makes room below the card for itself.
    if (state == QLatin1String("offer")) {
        const qreal closed = item->implicitHeight();
        QObject* menu = nullptr;
        for (QQuickItem* found : drawn(item)) {
            // The menu is looked up among the button's QObject children, as drawn() walks items
            // and a popup is not one. The loop does not stop at the first match, so the menu of
            // the last row is the one opened.
            if (found->objectName() == u"options")
                menu = found->findChild<QObject*>(QStringLiteral("optionsMenu"));
        }
        QVERIFY(menu);
        QMetaObject::invokeMethod(menu, "open");
        // Opening may be animated, hence the wait. The 20 seconds are an upper limit, and the test
        // goes on as soon as the menu is open.
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), 20000);
        QVERIFY(item->implicitHeight() > closed);
        // Each entry reads whole.
        QCOMPARE(menu->property("count").toInt(), 2);
        for (int i = 0; i < 2; ++i) {
            QQuickItem* entry = nullptr;
            QVERIFY(QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i)));
            QVERIFY(entry);
            const QString text = entry->property("text").toString();
            bool found = false;
            for (QQuickItem* label : drawn(entry)) {
                // Of the items inside an entry, just those that carry its text and have a
                // `truncated` property are of interest, which leaves out backgrounds and icons.
                if (label->property("text").toString() != text || !label->property("truncated").isValid())
                    continue;
                found = true;
                QVERIFY2(!label->property("truncated").toBool(), qPrintable(text));
            }
            // Without this, an entry in which no label was recognised would pass unchecked.
            QVERIFY2(found, qPrintable(text));
        }
        QMetaObject::invokeMethod(menu, "close");
        // The card must return to exactly its former height, so the space made for the menu is not
        // kept.
        QTRY_COMPARE_WITH_TIMEOUT(item->implicitHeight(), closed, 20000);
    }
}

// Unlike the other two tests here, this one shows a window and therefore needs a GUI application.
QTEST_MAIN(TestSuggestionOffer)
#include "tst_suggestionoffer.moc"
