/*
 * Runs StockLookup against an HTTPS test peer that answers with prepared JSON. Each test registers
 * its replies on the peer, awaits the lookup's task, then compares the result, and in several
 * tests also the requests that reached the peer. The helpers chart() and meta() build a valid
 * answer, which the rows change one detail at a time, so a failing row points at one parsing rule.
 */
#include "cards/StockLookup.h"

#include "AwaitTask.h"
#include "HttpsPeer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <cmath>

using namespace vimsel;
using vimsel::test::AccountPeer;
using vimsel::test::HttpsPeer;
using Reply = AccountPeer::Reply;

namespace {

// Nests the parts the way the lookup reads them: chart.result[0] holds meta, the timestamps and
// indicators.quote[0].close. Timestamps and closes are parallel arrays, paired by index.
QJsonObject chart(const QJsonObject& meta, const QJsonValue& timestamps = QJsonArray{1'700'000'000, 1'700'000'060},
                  const QJsonValue& closes = QJsonArray{10.5, 11})
{
    QJsonObject result{{"meta", meta}, {"indicators", QJsonObject{{"quote", QJsonArray{QJsonObject{{"close", closes}}}}}}};
    if (!timestamps.isUndefined())
        result.insert("timestamp", timestamps);
    return QJsonObject{{"chart", QJsonObject{{"result", QJsonArray{result}}}}};
}

// Gives a complete meta object with a price of 12 and a previous close of 10, then applies the
// changes in extra.
QJsonObject meta(QJsonObject extra = {})
{
    QJsonObject object{{"regularMarketPrice", 12.0}, {"previousClose", 10.0}, {"symbol", "IBM"},
                       {"longName", "International"}, {"currency", "USD"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        // A null in extra removes the key instead of sending a JSON null, so rows using it test an
        // absent field.
        if (it.value().isNull())
            object.remove(it.key());
        else
            object.insert(it.key(), it.value());
    }
    return object;
}

struct Lookup {
    HttpsPeer peer;
    // Builds a new StockLookup on each call, pointed at this peer. The tests call it inside the
    // awaitTask expression, where the temporary lives until awaitTask returns; keeping the task
    // and awaiting it in a later statement would lose that.
    StockLookup stocks() const
    {
        WebServiceAddresses addresses;
        addresses.quotes = QUrl(peer.baseUrl());
        addresses.requests.ssl = HttpsPeer::clientConfiguration();
        return StockLookup(addresses);
    }
};

} // namespace

class TestStockLookup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void symbols_data();
    void symbols();
    void ranges_data();
    void ranges();
    void quotes_data();
    void quotes();
    void series();
};

void TestStockLookup::symbols_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonArray>("found");
    QTest::addColumn<bool>("searched");
    QTest::addColumn<QString>("symbol");
    const QJsonArray none;
    QTest::newRow("ticker") << "AAPL" << none << false << "AAPL";
    QTest::newRow("share class") << "BRK.B" << none << false << "BRK.B";
    QTest::newRow("index") << "^GSPC" << none << false << "^GSPC";
    QTest::newRow("currency pair") << "EURUSD=X" << none << false << "EURUSD=X";
    QTest::newRow("crypto pair") << "BTC-USD" << none << false << "BTC-USD";
    // Fifteen capitals are still taken as a symbol directly; the row with sixteen below goes
    // through the search, which marks the limit.
    QTest::newRow("fifteen capitals") << "ABCDEFGHIJKLMNO" << none << false << "ABCDEFGHIJKLMNO";
    // The option and the future stand first, yet AAPL is expected: those types are skipped, and
    // among the accepted ones the first in the list wins, so SPY is not chosen.
    const QJsonArray found{QJsonObject{{"quoteType", "OPTION"}, {"symbol", "AAPL240119C"}},
                           QJsonObject{{"quoteType", "FUTURE"}, {"symbol", "ES=F"}},
                           QJsonObject{{"quoteType", "EQUITY"}, {"symbol", "AAPL"}},
                           QJsonObject{{"quoteType", "ETF"}, {"symbol", "SPY"}}};
    // Lower case is enough to make the text a search term, even when its letters would form a
    // ticker.
    QTest::newRow("lower case") << "aapl" << found << true << "AAPL";
    QTest::newRow("company name") << "Apple Inc" << found << true << "AAPL";
    QTest::newRow("sixteen capitals") << "ABCDEFGHIJKLMNOP" << found << true << "AAPL";
    // The index is an accepted type but has no symbol. The lookup then ends without a result and
    // does not move on to SPY.
    QTest::newRow("first match without symbol")
        << "apple" << QJsonArray{QJsonObject{{"quoteType", "INDEX"}}, QJsonObject{{"quoteType", "ETF"}, {"symbol", "SPY"}}}
        << true << QString();
    // Types are compared with case, so "equity" does not match "EQUITY".
    QTest::newRow("type in lower case") << "apple" << QJsonArray{QJsonObject{{"quoteType", "equity"}, {"symbol", "A"}}}
                                        << true << QString();
}

void TestStockLookup::symbols()
{
    QFETCH(QString, text);
    QFETCH(QJsonArray, found);
    QFETCH(bool, searched);
    QFETCH(QString, symbol);
    Lookup lookup;
    // The reply is also registered for rows that expect no search, so that a search made by
    // mistake is answered and shows up in the count.
    lookup.peer.on("GET", "/v1/finance/search", Reply::json(200, QJsonObject{{"quotes", found}}));
    const std::optional<QString> resolved = test::awaitTask(lookup.stocks().resolveSymbol(text));
    // A missing result and an empty symbol compare as equal here; rows that expect nothing use
    // QString().
    QCOMPARE(resolved.value_or(QString()), symbol);
    const QList<AccountPeer::Request> searches = lookup.peer.requestsTo("GET", "/v1/finance/search");
    // QCOMPARE leaves the test when it fails, so searches[0] below is read only when there is one.
    QCOMPARE(searches.size(), searched ? 1 : 0);
    if (searched) {
        // The text is sent percent-encoded: "Apple Inc" arrives as q=Apple%20Inc&quotesCount=5.
        QCOMPARE(searches[0].query, "q=" + QString::fromUtf8(QUrl::toPercentEncoding(text)) + "&quotesCount=5");
        QCOMPARE(searches[0].header("Accept"), QByteArray("application/json"));
    }
}

void TestStockLookup::ranges_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("query");
    QTest::newRow("1d") << "1d" << "range=1d&interval=5m";
    QTest::newRow("5d") << "5d" << "range=5d&interval=30m";
    QTest::newRow("1mo") << "1mo" << "range=1mo&interval=1d";
    QTest::newRow("6mo") << "6mo" << "range=6mo&interval=1d";
    QTest::newRow("1y") << "1y" << "range=1y&interval=1wk";
    // A range that is not known falls back to one month in daily steps. The next row shows that
    // case matters: "1Y" is not "1y".
    QTest::newRow("three months") << "3mo" << "range=1mo&interval=1d";
    QTest::newRow("capitals") << "1Y" << "range=1mo&interval=1d";
}

void TestStockLookup::ranges()
{
    QFETCH(QString, range);
    QFETCH(QString, query);
    Lookup lookup;
    lookup.peer.on("GET", "/v8/finance/chart/%5EGSPC", Reply::json(200, chart(meta())));
    // The spaces around the symbol are dropped before the path is built, and ^ is encoded as %5E
    // to match the path registered above.
    QVERIFY(test::awaitTask(lookup.stocks().fetch(" ^GSPC\n", range)));
    // A single request means that the symbol was used as given, with no search before the chart.
    QCOMPARE(lookup.peer.requests().size(), 1);
    QCOMPARE(lookup.peer.requests()[0].query, query);
}

void TestStockLookup::quotes_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<std::optional<StockQuote>>("expected");
    // The expected change is 12 - 10 = 2, and 2 / 10 gives 20 percent.
    StockQuote plain{"IBM", "International", 12, {}, "USD", 2, 20, 10.0, std::nullopt};
    plain.points = {{QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC), 10.5},
                    {QDateTime::fromSecsSinceEpoch(1'700'000'060, Qt::UTC), 11}};
    QTest::newRow("plain") << chart(meta()) << std::optional<StockQuote>(plain);
    // Without previousClose the lookup uses chartPreviousClose: 12 - 8 = 4, and 4 / 8 is 50
    // percent.
    StockQuote chartClose = plain;
    chartClose.previousClose = 8;
    chartClose.change = 4;
    chartClose.changePercent = 50;
    QTest::newRow("chart previous close")
        << chart(meta({{"previousClose", QJsonValue::Null}, {"chartPreviousClose", 8}})) << std::optional(chartClose);
    // A previous close of 0 is a real value, so the change is 12 - 0 = 12, but the percentage
    // stays 0 because there is nothing to divide by.
    StockQuote zero = plain;
    zero.previousClose = 0;
    zero.change = 12;
    zero.changePercent = 0;
    QTest::newRow("previous close 0") << chart(meta({{"previousClose", 0}})) << std::optional(zero);
    // With neither close present, previousClose is empty and not 0, and both change figures are 0.
    StockQuote noClose = plain;
    noClose.previousClose.reset();
    noClose.change = 0;
    noClose.changePercent = 0;
    QTest::newRow("no previous close") << chart(meta({{"previousClose", QJsonValue::Null}})) << std::optional(noClose);
    QTest::newRow("price as text") << chart(meta({{"regularMarketPrice", "12.0"}})) << std::optional(plain);
    QTest::newRow("no price") << chart(meta({{"regularMarketPrice", QJsonValue::Null}})) << std::optional<StockQuote>();
    // Text is accepted as a price only when the whole of it is a number: "12.0" passes above, "12
    // USD" gives no quote.
    QTest::newRow("price not a number") << chart(meta({{"regularMarketPrice", "12 USD"}}))
                                        << std::optional<StockQuote>();
    // Long texts are cut: a name of 250 characters to 200 and a market state of 50 to 40. A
    // missing currency becomes an empty string and does not cost the quote.
    StockQuote named = plain;
    named.symbol = "IBM";
    named.name = QString(200, 'n');
    named.currency.clear();
    named.marketState = QString(40, 'R');
    QTest::newRow("long texts, no currency")
        << chart(meta({{"longName", QString(250, 'n')}, {"currency", QJsonValue::Null}, {"marketState", QString(50, 'R')}}))
        << std::optional(named);
    // A longName that is not text is passed over in favour of shortName.
    StockQuote shortName = plain;
    shortName.name = "Intl";
    QTest::newRow("short name") << chart(meta({{"longName", 5}, {"shortName", "Intl"}})) << std::optional(shortName);
    // With no names the symbol serves as the name, and with no symbol in the answer the requested
    // one is used.
    StockQuote bare = plain;
    bare.name = "IBM";
    QTest::newRow("no names, symbol from the request")
        << chart(meta({{"longName", QJsonValue::Null}, {"symbol", QJsonValue::Null}})) << std::optional(bare);
    QTest::newRow("no result") << QJsonObject{{"chart", QJsonObject{{"result", QJsonArray{}}}}}
                               << std::optional<StockQuote>();
    QTest::newRow("no meta") << QJsonObject{{"chart", QJsonObject{{"result", QJsonArray{QJsonObject{}}}}}}
                             << std::optional<StockQuote>();
}

void TestStockLookup::quotes()
{
    QFETCH(QJsonObject, answer);
    QFETCH(std::optional<StockQuote>, expected);
    Lookup lookup;
    lookup.peer.on("GET", "/v8/finance/chart/IBM", Reply::json(200, answer));
    QCOMPARE(test::awaitTask(lookup.stocks().fetch("IBM", "1mo")), expected);
}

void TestStockLookup::series()
{
    Lookup lookup;
    QJsonArray times;
    QJsonArray closes;
    // Odd entries have a null close and entry 2 has its close as text. The even entries from 0 to
    // 10004 leave 5003 usable points, more than the lookup keeps.
    for (int i = 0; i < 10'005; ++i) {
        times.append(1'700'000'000 + i);
        if (i % 2 == 1)
            closes.append(QJsonValue::Null);
        else if (i == 2)
            closes.append("7.5");
        else
            closes.append(i);
    }
    // Three replies wait on the same path and are used in the order they are registered, so the
    // fetches below must keep this order.
    lookup.peer.on("GET", "/v8/finance/chart/IBM", Reply::json(200, chart(meta(), times, closes)));
    lookup.peer.on("GET", "/v8/finance/chart/IBM",
                   Reply::json(200, chart(meta(), QJsonArray{1, 2, 3}, QJsonArray{4, 5})));
    lookup.peer.on("GET", "/v8/finance/chart/IBM", Reply::json(200, chart(meta(), QJsonArray{1, "2"}, QJsonArray{4, 5})));

    const std::optional<StockQuote> gaps = test::awaitTask(lookup.stocks().fetch("IBM", "1d"));
    QVERIFY(gaps);
    QCOMPARE(gaps->points.size(), 5000);
    // Entry 1 is null and skipped, so the second point comes from entry 2, whose text is read as a
    // number.
    QCOMPARE(gaps->points[1].price, 7.5);
    // The first 5000 points are kept, which are entries 0 to 9998; the three after them are
    // dropped.
    QCOMPARE(gaps->points.last().date, QDateTime::fromSecsSinceEpoch(1'700'000'000 + 9998, Qt::UTC));

    // Three timestamps against two closes: the extra timestamp is ignored.
    const std::optional<StockQuote> unequal = test::awaitTask(lookup.stocks().fetch("IBM", "1d"));
    QCOMPARE(unequal->points.size(), 2);

    // One timestamp that is not a number empties the whole series, unlike a bad close, which costs
    // only its own point. The quote itself still arrives with its price.
    const std::optional<StockQuote> badTimes = test::awaitTask(lookup.stocks().fetch("IBM", "1d"));
    QVERIFY(badTimes);
    QVERIFY(badTimes->points.isEmpty());
    QCOMPARE(badTimes->price, 12.0);

    // A blank symbol gives no quote and sends nothing, so the count below stays at the three
    // fetches above.
    QCOMPARE(test::awaitTask(lookup.stocks().fetch(" \n", "1d")), std::optional<StockQuote>());
    QCOMPARE(lookup.peer.requests().size(), 3);
}

// Supplies a core application without a GUI, which gives the network code an event loop.
QTEST_GUILESS_MAIN(TestStockLookup)
#include "tst_stocklookup.moc"
