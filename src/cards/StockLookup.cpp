#include "cards/StockLookup.h"

#include "kit/Graphemes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <array>
#include <cmath>

namespace vimsel {

namespace {

constexpr std::array<std::pair<QStringView, QStringView>, 5> chartIntervals{{
    {u"1d", u"5m"}, {u"5d", u"30m"}, {u"1mo", u"1d"}, {u"6mo", u"1d"}, {u"1y", u"1wk"}}};

constexpr std::array<QStringView, 5> searchQuoteTypes{u"EQUITY", u"ETF", u"MUTUALFUND", u"INDEX", u"CRYPTOCURRENCY"};

std::optional<double> finiteNumber(const QJsonValue& value)
{
    const std::optional<double> number = webNumber(value);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

} // namespace

StockLookup::StockLookup(WebServiceAddresses addresses) : m_addresses(std::move(addresses)) {}

QString StockLookup::chartInterval(const QString& range)
{
    for (const auto& [known, interval] : chartIntervals) {
        if (range == known)
            return interval.toString();
    }
    return {};
}

QCoro::Task<std::optional<StockQuote>> StockLookup::fetch(QString text, QString range) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return std::nullopt;
    if (chartInterval(range).isEmpty())
        range = QStringLiteral("1mo");
    auto resolving = resolveSymbol(trimmed);
    const std::optional<QString> symbol = co_await resolving;
    if (!symbol)
        co_return std::nullopt;

    QByteArray path = pathEncoded(*symbol);
    if (path.isEmpty())
        path = symbol->toUtf8();
    const QUrl url = webEndpoint(m_addresses.quotes, "/v8/finance/chart/" + path,
                                 {{QStringLiteral("range"), range}, {QStringLiteral("interval"), chartInterval(range)}});
    auto request = fetchWebData(url, "application/json", std::nullopt, m_addresses.requests);
    const std::optional<QJsonObject> root = webJSONObject(co_await request);
    if (!root)
        co_return std::nullopt;
    const QJsonValue results = root->value(QStringLiteral("chart")).toObject().value(QStringLiteral("result"));
    if (!results.isArray() || !results.toArray().at(0).isObject())
        co_return std::nullopt;
    const QJsonObject result = results.toArray().at(0).toObject();
    const QJsonValue metaValue = result.value(QStringLiteral("meta"));
    if (!metaValue.isObject())
        co_return std::nullopt;
    const QJsonObject meta = metaValue.toObject();

    const std::optional<double> price = finiteNumber(meta.value(QStringLiteral("regularMarketPrice")));
    if (!price)
        co_return std::nullopt;
    StockQuote quote;
    quote.price = *price;
    std::optional<double> previous = webNumber(meta.value(QStringLiteral("previousClose")));
    if (!previous)
        previous = webNumber(meta.value(QStringLiteral("chartPreviousClose")));
    if (previous && std::isfinite(*previous)) {
        quote.previousClose = *previous;
        quote.change = *price - *previous;
        quote.changePercent = *previous == 0 ? 0 : quote.change / *previous * 100;
    }

    const QJsonValue timestamps = result.value(QStringLiteral("timestamp"));
    QList<double> times;
    if (timestamps.isArray()) {
        for (const QJsonValue& time : timestamps.toArray()) {
            if (!time.isDouble()) {
                times.clear();
                break;
            }
            times.append(time.toDouble());
        }
    }
    const QJsonArray closes = result.value(QStringLiteral("indicators"))
                                  .toObject()
                                  .value(QStringLiteral("quote"))
                                  .toArray()
                                  .at(0)
                                  .toObject()
                                  .value(QStringLiteral("close"))
                                  .toArray();
    const qsizetype positions = std::min({times.size(), closes.size(), mostPoints});
    for (qsizetype i = 0; i < positions; ++i) {
        const std::optional<double> close = finiteNumber(closes.at(i));
        // A time stamp beyond what a date holds is no point either.
        if (!close || !std::isfinite(times.at(i)) || std::fabs(times.at(i)) > 1e14)
            continue;
        quote.points.append({QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(times.at(i) * 1000), Qt::UTC), *close});
    }

    quote.symbol = Graphemes::left(webText(meta, QStringLiteral("symbol")).value_or(*symbol), 30);
    std::optional<QString> name = webText(meta, QStringLiteral("longName"));
    if (!name)
        name = webText(meta, QStringLiteral("shortName"));
    quote.name = Graphemes::left(name.value_or(*symbol), 200);
    quote.currency = Graphemes::left(webText(meta, QStringLiteral("currency")).value_or(QString()), 12);
    if (const std::optional<QString> state = webText(meta, QStringLiteral("marketState")))
        quote.marketState = Graphemes::left(*state, 40);
    co_return quote;
}

QCoro::Task<std::optional<QString>> StockLookup::resolveSymbol(QString text) const
{
    static const QRegularExpression ticker(QStringLiteral("\\A[A-Z^][A-Z0-9.^=-]{0,14}\\z"));
    if (ticker.match(text).hasMatch())
        co_return text;
    const QUrl url = webEndpoint(m_addresses.quotes, "/v1/finance/search",
                                 {{QStringLiteral("q"), text}, {QStringLiteral("quotesCount"), QStringLiteral("5")}});
    auto request = fetchWebData(url, "application/json", std::nullopt, m_addresses.requests);
    const std::optional<QJsonObject> root = webJSONObject(co_await request);
    if (!root || !root->value(QStringLiteral("quotes")).isArray())
        co_return std::nullopt;
    for (const QJsonValue& entry : root->value(QStringLiteral("quotes")).toArray()) {
        const QJsonObject quote = entry.toObject();
        const QJsonValue type = quote.value(QStringLiteral("quoteType"));
        if (!type.isString()
            || std::find(searchQuoteTypes.begin(), searchQuoteTypes.end(), QStringView(type.toString()))
                   == searchQuoteTypes.end())
            continue;
        co_return webText(quote, QStringLiteral("symbol"));
    }
    co_return std::nullopt;
}

} // namespace vimsel
