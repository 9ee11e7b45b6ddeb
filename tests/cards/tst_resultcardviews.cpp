/*
 * Puts finished contents on a real panel and checks them twice: as the values the model describes
 * and as the text and visibility of the QML items drawn from them. The model is given no lookups,
 * so results don't arrive later and each content is presented by the test itself. Number texts
 * follow the process-wide default locale, which is set again before each test, while date texts
 * follow the formatter handed to the model. The chart scale and the event sentences are also
 * tested directly, without a panel.
 */
#include "CardInside.h"

#include "cards/EventCardBody.h"
#include "cards/ResultCardModel.h"
#include "cards/StockChart.h"
#include "kit/surface/NotchCardPanel.h"
#include "NotchCardFit.h"
#include "platform/dates/IcuLocaleDateFormat.h"

#include "FakeClock.h"
#include "FakeNotchStack.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>

Q_IMPORT_QML_PLUGIN(Vimsel_CardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

// Name and latitude change with the number, so each place has its own point on the map; the
// defaults give a detail line of "cafe · 1 Road".
Place place(int n, const QString& website = {}, const QString& category = "cafe", const QString& address = "1 Road")
{
    return Place{QStringLiteral("Place %1").arg(n), address, category, QString(), website, 51.5 + n * 0.001, -0.12};
}

StockQuote quote(double price, double change, std::optional<double> previous, std::optional<QString> state,
                 QList<double> prices)
{
    StockQuote q;
    q.symbol = "IBM";
    q.name = "International";
    // Longer than the card allows, so that the cut to "USDOL" can be seen.
    q.currency = "USDOLLAR";
    q.price = price;
    q.change = change;
    // A missing previous close, or one of 0, gives 0 percent instead of a division by zero. A
    // change of -1.5 against 183.4 gives about -0.82.
    q.changePercent = previous && *previous != 0 ? change / *previous * 100 : 0;
    q.previousClose = previous;
    q.marketState = state;
    // The points lie 60 seconds apart, so they are evenly spaced in time and in rising order.
    for (qsizetype i = 0; i < prices.size(); ++i)
        q.points.append({QDateTime::fromSecsSinceEpoch(1'700'000'000 + i * 60, Qt::UTC), prices[i]});
    return q;
}

// The numbers of an SVG path, in order.
QList<double> pathNumbers(const QString& path)
{
    QList<double> numbers;
    // Reads a minus sign and a decimal part but no exponent: "1e-5" would come out as the two
    // numbers 1 and -5.
    static const QRegularExpression number(QStringLiteral("-?[0-9]+(?:\\.[0-9]+)?"));
    for (const QRegularExpressionMatch& match : number.globalMatch(path))
        numbers.append(match.captured().toDouble());
    return numbers;
}

} // namespace

class TestResultCardViews : public QObject {
    Q_OBJECT

private:
    QQmlEngine m_engine;
    test::FakeClock m_clock;
    test::FakeNotchStack m_stack;
    QList<QUrl> m_opened;
    int m_calendarOpened = 0;
    std::unique_ptr<platform::IcuLocaleDateFormat> m_dates;
    // Declared after the services it points to, so it is destroyed before them.
    std::unique_ptr<ResultCardModel> m_card;

    void makeCard(const QString& locale = "en_GB")
    {
        // The old model points to the old date format, so it must be gone before the format is
        // replaced.
        m_card.reset();
        m_dates = std::make_unique<platform::IcuLocaleDateFormat>(locale);
        // Lookups and the service that adds events stay unset;
        // pickingARangeKeepsTheChartUntilTheAnswer relies on getting no answer.
        ResultCardModel::Services services;
        services.stack = &m_stack;
        services.openLink = [this](const QUrl& url) { m_opened.append(url); };
        services.openCalendar = [this] { ++m_calendarOpened; };
        services.dates = m_dates.get();
        m_card = std::make_unique<ResultCardModel>(m_engine, m_clock, std::move(services));
    }

    // Finds one item through the QObject children. Rows made by a Repeater aren't reached this
    // way, which is why allShown walks the visual tree instead.
    QQuickItem* shown(const QString& name) const
    {
        auto* panel = static_cast<NotchCardPanel*>(m_card->panel());
        return panel && panel->card() ? panel->card()->findChild<QQuickItem*>(name) : nullptr;
    }

    QList<QQuickItem*> allShown(const QString& name) const
    {
        auto* panel = static_cast<NotchCardPanel*>(m_card->panel());
        QList<QQuickItem*> items;
        if (!panel || !panel->card())
            return items;
        // Repeater rows are item children only.
        QList<QQuickItem*> pending{panel->card()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            // isVisible gives the effective state, so an item below a hidden parent is left out
            // too.
            if (item->objectName() == name && item->isVisible())
                items.append(item);
            pending.append(item->childItems());
        }
        return items;
    }

    // Gives the text of a hidden item as well, so a test that cares about visibility has to ask
    // visible() too.
    QString text(const QString& name) const
    {
        QQuickItem* item = shown(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }

    bool visible(const QString& name) const
    {
        QQuickItem* item = shown(name);
        return item && item->isVisible();
    }

private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void init()
    {
        m_opened.clear();
        m_calendarOpened = 0;
        // priceTextFollowsTheLocale switches the default to German for the whole process, so it is
        // put back before each test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        makeCard();
    }

    // Seven places go in and five rows come out, while the label still counts all 7.
    void placeList()
    {
        QList<Place> places;
        for (int i = 1; i <= 7; ++i)
            places.append(place(i, i == 2 ? QString() : QStringLiteral("https://p%1.example/").arg(i)));
        // Each change sets up one edge case: a name of 120 letters, a third place with neither
        // category nor address, and a fourth with an address only. Their detail lines must come
        // out without a stray dot.
        places[0].name = QString(120, QLatin1Char('n'));
        places[2].category.clear();
        places[2].address.clear();
        places[3].category.clear();
        m_card->presentPanel(ResultCardContent::placesFound("cafes", places, std::nullopt));

        QCOMPARE(text("resultTitle"), QString("Cafes."));
        test::verifyPanelFitsItsCard(*static_cast<NotchCardPanel*>(m_card->panel()));
        const QList<QQuickItem*> rows = allShown("placeRow");
        QCOMPARE(rows.size(), 5);
        const QVariantList described = m_card->body().value("rows").toList();
        QCOMPARE(described.size(), 5);
        QCOMPARE(described[4].toMap().value("number").toInt(), 5);
        const QVariantMap first = described[0].toMap();
        // The row shows 80 of the 120 letters, while the help texts keep the whole name.
        QCOMPARE(first.value("name").toString(), QString(80, QLatin1Char('n')));
        // The characters around the name are Unicode directional isolates, which keep a name
        // written right to left from reordering the words beside it.
        QCOMPARE(first.value("directionsHelp").toString(), "Directions to \u2068" + QString(120, QLatin1Char('n')) + "\u2069");
        QCOMPARE(first.value("mapsHelp").toString(), "Open \u2068" + QString(120, QLatin1Char('n')) + "\u2069 in Maps");
        QCOMPARE(first.value("detail").toString(), QString("cafe · 1 Road"));
        QCOMPARE(described[2].toMap().value("detail").toString(), QString());
        QCOMPARE(described[3].toMap().value("detail").toString(), QString("1 Road"));
        // Of the five rows shown, only the second place has no website, which leaves 4.
        QCOMPARE(allShown("placeWebsite").size(), 4);
        QCOMPARE(allShown("placeDirections").size(), 5);
        QCOMPARE(allShown("placeMap").size(), 5);
        QCOMPARE(m_card->body().value("kindLabel").toString(), QString("Places · 7 nearby"));

        // No map yet: the mark stands in; the map then comes into the same rows.
        QVERIFY(visible("placesMapMark"));
        QVERIFY(!visible("placesMapPicture"));
        QImage map(364, 150, QImage::Format_RGB32);
        map.fill(Qt::darkGray);
        m_card->presentPanel(ResultCardContent::placesFound("cafes", places, map));
        QVERIFY(visible("placesMapPicture"));
        QVERIFY(!visible("placesMapMark"));
        QCOMPARE(allShown("placeRow").size(), 5);

        // Indexes start at 0, so 1 is the second place. Its directions and map open, but its
        // missing website doesn't, and index 9 lies outside the list of 7 and is ignored. Five
        // calls therefore open 3 links.
        m_card->openDirections(1);
        m_card->openWebsite(1);
        m_card->openWebsite(2);
        m_card->openPlaceMap(1);
        m_card->openPlaceMap(9);
        QCOMPARE(m_opened.size(), 3);
        QCOMPARE(m_opened[0].host(), QString("maps.apple.com"));
        QVERIFY(m_opened[0].query().contains("dirflg=d"));
        QCOMPARE(m_opened[1], QUrl("https://p3.example/"));
        // Compared in encoded form, because the default form of the query would show %20 as a
        // space again.
        QVERIFY(m_opened[2].query(QUrl::FullyEncoded).startsWith("q=Place%202&ll="));
    }

    void stockView_data()
    {
        QTest::addColumn<StockQuote>("shownQuote");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("delay");
        // "Down" replaces the minus sign, so the amounts are shown without it.
        QTest::newRow("down, open") << quote(1234.5, -1.5, 183.4, QString("REGULAR"), {1, 2, 3}) << "Down 1.50 (0.82%) today"
                                    << false << "Yesterday's close 183.40" << "Market open · up to 15 minutes late";
        // A change of zero counts as up. The state is compared with its case, so "regular" in
        // small letters isn't the open market.
        QTest::newRow("zero, closed in lower case")
            << quote(10, 0, 10.0, QString("regular"), {5, 5}) << "Up 0.00 (0.00%) today" << true
            << "Yesterday's close 10.00" << "Market closed";
        // Without a state the card can't say whether the market is open, so only the delay is
        // shown.
        QTest::newRow("no previous close, no state, no points")
            << quote(10, 0, std::nullopt, std::nullopt, {}) << "Up 0.00 (0.00%) today" << true << QString()
            << "Up to 15 minutes late";
    }

    void stockView()
    {
        QFETCH(StockQuote, shownQuote);
        QFETCH(QString, change);
        QFETCH(bool, up);
        QFETCH(QString, previous);
        QFETCH(QString, delay);
        m_card->presentPanel(ResultCardContent::stockQuote(shownQuote, "5d"));
        const QVariantMap stock = m_card->body().value("stock").toMap();
        QCOMPARE(stock.value("changeText").toString(), change);
        QCOMPARE(stock.value("up").toBool(), up);
        QCOMPARE(text("stockChangeText"), change);
        QCOMPARE(text("stockCurrency"), QString("USDOL"));
        // With no previous close expected, this compares the text with itself, and the visibility
        // check that follows is what counts.
        QCOMPARE(text("stockPreviousClose"), previous.isEmpty() ? text("stockPreviousClose") : previous);
        QCOMPARE(visible("stockPreviousClose"), !previous.isEmpty());
        QCOMPARE(text("stockDelay"), delay);
        QCOMPARE(shown("stockRange")->property("selection").toString(), QString("5d"));
        QCOMPARE(m_card->body().value("title").toString(), QString("International."));
        QCOMPARE(m_card->body().value("kindLabel").toString(), QString("Stock · IBM"));
    }

    // Digits, separators and decimals follow the locale while the words stay English: 1234.5 is
    // shown as "1.234,50".
    void priceTextFollowsTheLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_card->presentPanel(ResultCardContent::stockQuote(quote(1234.5, -1.5, 183.4, std::nullopt, {}), "1d"));
        QCOMPARE(text("stockPrice"), QString("1.234,50"));
        QCOMPARE(text("stockChangeText"), QString("Down 1,50 (0,82%) today"));
    }

    void chartScale()
    {
        const StockChart empty({});
        // No points still give a scale from 0 to 1, so its height isn't zero, but there is no line
        // to draw.
        QCOMPARE(empty.low(), 0.0);
        QCOMPARE(empty.top(), 1.0);
        QCOMPARE(empty.linePath(QSizeF(300, 110)), QString());

        // Equal prices would leave a scale without height, so the top is raised to 5.01. The price
        // then equals the low end, and each point lies on the bottom edge, where y is 110.
        const StockChart flat(quote(5, 0, 5.0, std::nullopt, {5, 5, 5}).points);
        QCOMPARE(flat.low(), 5.0);
        QVERIFY(std::abs(flat.top() - 5.01) < 1e-12);
        for (const QPointF& point : flat.placed(QSizeF(300, 110)))
            QCOMPARE(point.y(), 110.0);

        // A step: the smooth line stays within each segment's two prices.
        const StockChart step(quote(5, 0, 5.0, std::nullopt, {1, 1, 1, 9, 9, 9, 4}).points);
        const QList<QPointF> placed = step.placed(QSizeF(300, 110));
        const QList<double> numbers = pathNumbers(step.linePath(QSizeF(300, 110)));
        // The path is one move with 2 numbers and a cubic curve with 6 numbers per segment: 7
        // points make 6 segments, so 2 + 6 * 6 = 38.
        QCOMPARE(numbers.size(), 2 + 6 * (placed.size() - 1));
        for (qsizetype i = 0; i + 1 < placed.size(); ++i) {
            // The 0.01 on either side allows for rounding in the path text.
            const double lowY = std::min(placed[i].y(), placed[i + 1].y()) - 0.01;
            const double highY = std::max(placed[i].y(), placed[i + 1].y()) + 0.01;
            // A curve is written as x1 y1 x2 y2 x y, so offsets 1 and 3 are the heights of its two
            // control points; for the third segment these are numbers 15 and 17. A cubic curve
            // stays within the hull of its four points, so checking these two heights covers the
            // whole segment.
            const double c1 = numbers[2 + i * 6 + 1];
            const double c2 = numbers[2 + i * 6 + 3];
            QVERIFY2(c1 >= lowY && c1 <= highY && c2 >= lowY && c2 <= highY, qPrintable(QString::number(i)));
        }
        const QList<StockChart::Mark> marks = step.marks(110);
        QVERIFY(marks.size() >= 3);
        for (const StockChart::Mark& mark : marks)
            QVERIFY(mark.value >= 1 && mark.value <= 9 && mark.y >= 0 && mark.y <= 110);
    }

    void pickingARangeKeepsTheChartUntilTheAnswer()
    {
        // A range the test makes up is passed to the picker as it is, not replaced by a default.
        m_card->presentPanel(ResultCardContent::stockQuote(quote(10, 1, 9.0, std::nullopt, {1, 2}), "unknown"));
        QCOMPARE(shown("stockRange")->property("selection").toString(), QString("unknown"));
        m_card->pickRange("1y");
        // Without lookups nothing comes back: the card stays as it was.
        QCOMPARE(m_card->content().range, QString("unknown"));
        QCOMPARE(m_card->content().what, ResultCardContent::Case::stock);
    }

    void eventTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("summary");
        QTest::newRow("en_GB") << "en_GB" << "Friday, 18 December · 15:00 to 15:30"
                               << "\u2068lunch with sam\u2069, Friday at 15:00 in \u20681 Main Street\u2069.";
        QTest::newRow("en_US") << "en_US" << "Friday, December 18 · 3:00\u202fPM to 3:30\u202fPM"
                               << "\u2068lunch with sam\u2069, Friday at 3:00\u202fPM in \u20681 Main Street\u2069.";
        // Only the day, date and time are localized; "to", "at" and "in" stay English.
        QTest::newRow("de_DE") << "de_DE" << "Freitag, 18. Dezember · 15:00 to 15:30"
                               << "\u2068lunch with sam\u2069, Freitag at 15:00 in \u20681 Main Street\u2069.";
    }

    void eventTexts()
    {
        QFETCH(QString, locale);
        QFETCH(QString, time);
        QFETCH(QString, summary);
        platform::IcuLocaleDateFormat dates(locale);
        const QDateTime start(QDate(2026, 12, 18), QTime(15, 0));
        // Without an end the event is shown as lasting 30 minutes, so 15:00 runs to 15:30.
        QCOMPARE(EventCardBody::timeText(start, std::nullopt, dates), time);
        // The sentence uses the part of the place before the comma, so "1 Main Street,
        // Springfield" becomes "1 Main Street".
        QCOMPARE(EventCardBody::summary("lunch with sam", start, QString("1 Main Street, Springfield"), dates), summary);
    }

    // Each stage of the event card on the screen: its rows, symbols from
    // the app's icon set, buttons and texts inside the card, nothing cut
    // that fits; a long place and title keep to their lines.
    void eventCardDrawsInsideItself_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("place");
        QTest::newRow("asking, a place") << int(ResultCardEventStage::Stage::asking) << QString("1 Main Street");
        QTest::newRow("asking, no place") << int(ResultCardEventStage::Stage::asking) << QString();
        QTest::newRow("adding") << int(ResultCardEventStage::Stage::adding) << QString("1 Main Street");
        QTest::newRow("added") << int(ResultCardEventStage::Stage::added) << QString("1 Main Street");
        QTest::newRow("failed") << int(ResultCardEventStage::Stage::failed) << QString("1 Main Street");
    }
    void eventCardDrawsInsideItself()
    {
        QFETCH(int, stage);
        QFETCH(QString, place);
        const QDateTime start(QDate(2026, 12, 18), QTime(15, 0));
        const ResultCardContent event =
            ResultCardContent::calendarEvent("lunch with sam", start, start.addSecs(3600), place);
        // The stage is set before the content is presented, so the card first appears in the stage
        // under test. The message is passed in every stage, although only some of them show it.
        m_card->setEventStage({ResultCardEventStage::Stage(stage), QString("Calendar access isn't allowed.")});
        m_card->presentPanel(event);
        auto* panel = static_cast<NotchCardPanel*>(m_card->panel());
        QVERIFY(panel);
        panel->show();
        // The items are measured in a window that is really on the screen, so the test waits for
        // it before it looks at the layout.
        QVERIFY(QTest::qWaitForWindowExposed(panel, 30000));
        // Sized to the card as the stack sizes it, once the stage laid out.
        const auto problems = [panel, this] {
            // Sized again on each call, because the fitting size can change while the layout
            // settles.
            panel->resize(panel->fittingSize().toSize());
            return test::CardInside::problems(shown("eventCard"));
        };
        // Tried again until no problem is left or 20 seconds have passed; on failure the remaining
        // problems are printed one per line.
        QTRY_VERIFY2_WITH_TIMEOUT(problems().isEmpty(), qPrintable(problems().join(u'\n')), 20000);
        panel->hide();
    }

    void eventStages()
    {
        const QDateTime start(QDate(2026, 12, 18), QTime(15, 0));
        // A place made only of commas has nothing before the first one. The card still shows it as
        // given, but the sentence after adding leaves out the "in" part.
        const ResultCardContent event = ResultCardContent::calendarEvent("lunch with sam", start, start.addSecs(3600),
                                                                         QString(",,"));
        m_card->setEventStage({ResultCardEventStage::Stage::asking, QString()});
        m_card->presentPanel(event);
        QVERIFY(visible("eventCard"));
        QVERIFY(!visible("resultCard"));
        QCOMPARE(text("eventTitle"), QString("Lunch with sam."));
        QCOMPARE(text("eventTime"), QString("Friday, 18 December · 15:00 to 16:00"));
        QCOMPARE(text("eventLocation"), QString(",,"));
        QVERIFY(visible("eventAdd") && visible("eventNotNow"));
        QCOMPARE(shown("eventCard")->property("kind").toString(), QString("Event"));

        // From here on only the stage changes; the card already shown must follow it without being
        // presented again.
        m_card->setEventStage({ResultCardEventStage::Stage::adding, QString()});
        QCOMPARE(text("eventText"), QString("Adding it to Calendar…"));
        QVERIFY(!visible("eventAdd"));
        // The card can't be closed by hand while the request is under way.
        QCOMPARE(shown("eventCard")->property("closable").toBool(), false);

        m_card->setEventStage({ResultCardEventStage::Stage::added, QString("Added.")});
        QCOMPARE(text("eventTitle"), QString("Added to Calendar."));
        QCOMPARE(text("eventText"), QString("\u2068lunch with sam\u2069, Friday at 15:00."));
        QCOMPARE(shown("eventCard")->property("kind").toString(), QString("Added"));
        QVERIFY(visible("eventOpenCalendar"));

        // The advice depends on the message. One about calendar access says to turn it on, even
        // with ALLOWED in capitals, while the other message below only says to check the settings.
        m_card->setEventStage({ResultCardEventStage::Stage::failed, QString("Calendar access isn't ALLOWED.")});
        QCOMPARE(text("eventTitle"), QString("Couldn't add it."));
        QCOMPARE(text("eventText"),
                 QString("Calendar access isn't ALLOWED. Turn it on in your calendar app's settings, then ask again."));
        QCOMPARE(shown("eventCard")->property("kind").toString(), QString("Event · problem"));
        QVERIFY(visible("eventSettings") && visible("eventFailedNotNow") && !visible("eventAdd"));
        m_card->setEventStage({ResultCardEventStage::Stage::failed, QString("There is no default calendar.")});
        QCOMPARE(text("eventText"),
                 QString("There is no default calendar. Check your calendar app's settings, then ask again."));

        m_card->openCalendarSettings();
        QCOMPARE(m_calendarOpened, 1);
        // Settings and calendar app both go through the same service, so the counter reaches 2.
        // Opening the app also raises the generation.
        const int before = m_card->generation();
        m_card->openCalendarApp();
        QCOMPARE(m_calendarOpened, 2);
        QVERIFY(m_card->generation() > before);
    }
};

QTEST_MAIN(TestResultCardViews)
#include "tst_resultcardviews.moc"
