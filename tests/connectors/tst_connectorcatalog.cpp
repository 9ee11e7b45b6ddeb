// The connector catalog: its 53 entries, search, naming, account labels,
// slugs and the entries' JSON form.

#include "connectors/ConnectorCatalog.h"
#include "kit/Graphemes.h"

#include <QJsonDocument>
#include <QSet>
#include <QTest>
#include <QUrl>

using namespace vimsel;
using Catalog = ConnectorCatalog;
using Category = ConnectorCatalog::Category;

namespace {

Connector named(const QString& name, const QString& url = QString())
{
    Connector connector;
    connector.name = name;
    connector.url = url;
    return connector;
}

const Catalog::App& entry(const QString& name)
{
    for (const Catalog::App& app : Catalog::apps()) {
        if (app.name == name)
            return app;
    }
    qFatal("no catalog entry %s", qPrintable(name));
}

QStringList names(const QList<Catalog::App>& apps)
{
    QStringList out;
    for (const Catalog::App& app : apps)
        out.append(app.name);
    return out;
}

} // namespace

class TestConnectorCatalog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theCatalogHoldsItsEntriesInOrder();
    void everyAddressIsHttpsWithItsPath_data();
    void everyAddressIsHttpsWithItsPath();
    void search_data();
    void search();
    void nameKey_data();
    void nameKey();
    void uniqueName_data();
    void uniqueName();
    void longCandidatesStillGetAFreeName_data();
    void longCandidatesStillGetAFreeName();
    void accountLabels_data();
    void accountLabels();
    void nextAccountLabel_data();
    void nextAccountLabel();
    void slugs_data();
    void slugs();
    void connectedCountIsExactText();
    void everyEntryCodesRoundTrip();
    void signInsDecode_data();
    void signInsDecode();
    void entriesDecodeStrictly_data();
    void entriesDecodeStrictly();
};

void TestConnectorCatalog::theCatalogHoldsItsEntriesInOrder()
{
    const QList<Catalog::App>& apps = Catalog::apps();
    QCOMPARE(apps.size(), 53);
    QCOMPARE(apps.first().name, QStringLiteral("Notion"));
    QCOMPARE(apps[10].name, QStringLiteral("monday.com"));
    QCOMPARE(apps[22].name, QStringLiteral("GitHub"));
    QCOMPARE(apps.last().name, QStringLiteral("n8n"));
    QSet<QString> seen;
    QList<Category> order;
    for (const Catalog::App& app : apps) {
        QVERIFY2(!seen.contains(app.name), qPrintable(app.name));
        seen.insert(app.name);
        QVERIFY2(!app.titleWords.isEmpty() && !app.websiteDomains.isEmpty(), qPrintable(app.name));
        QCOMPARE(app.hubHowTo.has_value(), app.category == Category::hubs);
        if (order.isEmpty() || order.last() != app.category)
            order.append(app.category);
        // An address is absent exactly for the generated ones.
        QCOMPARE(!app.url.has_value(), app.signIn.kind == Catalog::SignIn::Kind::generatedURL);
    }
    // Sections are contiguous and in display order.
    QCOMPARE(order, Catalog::categories());
    QCOMPARE(Catalog::search(Category::work, QString()).size(), 22);
    QCOMPARE(entry(QStringLiteral("Google People")).titleWords, QStringList{QStringLiteral("Google Contacts")});
    QCOMPARE(entry(QStringLiteral("Plaid")).signIn,
             Catalog::SignIn::token("OAuth access token with mcp:dashboard scope from the Plaid Dashboard API"));
}

void TestConnectorCatalog::everyAddressIsHttpsWithItsPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path"); // path and query; "-" for none at all
    const QList<std::pair<const char*, const char*>> rows{
        {"Notion", "/mcp"}, {"Linear", "/mcp"}, {"Asana", "/v2/mcp"}, {"Atlassian", "/v2/mcp"}, {"Box", "-"},
        {"Airtable", "/mcp"}, {"Dropbox", "/mcp"}, {"Slack", "/mcp"}, {"ClickUp", "/mcp"}, {"Todoist", "/mcp"},
        {"monday.com", "/mcp"}, {"Granola", "/mcp"}, {"Fireflies", "/mcp"}, {"Zoom", "/"}, {"Gmail", "/mcp/v1"},
        {"Google Drive", "/mcp/v1"}, {"Google Docs", "/mcp/v1"}, {"Google Sheets", "/mcp/v1"},
        {"Google Slides", "/mcp/v1"}, {"Google Calendar", "/mcp/v1"}, {"Google Chat", "/mcp/v1"},
        {"Google People", "/mcp/v1"}, {"GitHub", "/mcp/"}, {"Sentry", "/mcp"}, {"Vercel", "-"},
        {"Supabase", "/mcp"}, {"Cloudflare", "/mcp"}, {"Hugging Face", "/mcp?login"}, {"Neon", "/mcp"},
        {"PostHog", "/mcp"}, {"Mixpanel", "/mcp"}, {"Amplitude", "/mcp"}, {"Microsoft Learn", "/api/mcp"},
        {"Microsoft Roadmap", "/releasecommunications/mcp"}, {"Exa", "/mcp"}, {"Firecrawl", "/v2/mcp-oauth"},
        {"Apify", "-"}, {"HubSpot", "-"}, {"Intercom", "/mcp"}, {"Stripe", "-"}, {"PayPal", "/http"},
        {"Square", "/mcp"}, {"Plaid", "/mcp/"}, {"Canva", "/connect/v1/mcp"}, {"Figma", "/mcp"},
        {"Webflow", "/mcp"}, {"Wix", "/mcp"}, {"Make", "-"}, {"Pipedream", "/v2"}, {"Composio", "/mcp"},
    };
    for (const auto& [name, path] : rows)
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(path);
}

void TestConnectorCatalog::everyAddressIsHttpsWithItsPath()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    const Catalog::App& app = entry(name);
    QVERIFY(app.url);
    const QUrl url(*app.url, QUrl::StrictMode);
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QVERIFY(!url.host().isEmpty());
    const QString after = app.url->mid(QStringLiteral("https://").size() + url.host().size());
    QCOMPARE(after, path == QLatin1String("-") ? QString() : path);
}

void TestConnectorCatalog::search_data()
{
    QTest::addColumn<Category>("category");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("descriptions") << Category::dev << QStringLiteral("ANALYTICS")
                                  << QStringList{"PostHog", "Mixpanel", "Amplitude"};
    QTest::newRow("title words are not searched") << Category::design << QStringLiteral("FigJam") << QStringList();
    QTest::newRow("through the detail") << Category::work << QStringLiteral("Jira") << QStringList{"Atlassian"};
    QTest::newRow("through a domain, trimmed") << Category::dev << QStringLiteral("  hf.co\n")
                                               << QStringList{"Hugging Face"};
    QTest::newRow("other sections stay out") << Category::money << QStringLiteral("notion") << QStringList();
}

void TestConnectorCatalog::search()
{
    QFETCH(Category, category);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QCOMPARE(names(Catalog::search(category, text)), found);
}

void TestConnectorCatalog::nameKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("words") << QStringLiteral("Notion Work") << QStringLiteral("notion-work");
    QTest::newRow("punctuation") << QStringLiteral("Gmail (2)") << QStringLiteral("gmail--2-");
    QTest::newRow("empty") << QString() << QStringLiteral("connector");
    QTest::newRow("blanks stay") << QStringLiteral("   ") << QStringLiteral("---");
    QTest::newRow("case and dots") << QStringLiteral("notion.work") << QStringLiteral("notion-work");
    QTest::newRow("one hyphen per character") << QStringLiteral("a\U0001F600b") << QStringLiteral("a-b");
    QTest::newRow("cut at 40") << QString(50, u'x') << QString(40, u'x');
}

void TestConnectorCatalog::nameKey()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(Catalog::nameKey(name), key);
}

void TestConnectorCatalog::uniqueName_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("name");
    QTest::newRow("trimmed label") << QStringLiteral("  Work ") << QStringList() << QStringLiteral("Notion Work");
    QTest::newRow("no label") << QString() << QStringList() << QStringLiteral("Notion");
    QTest::newRow("taken in another case") << QStringLiteral("Work") << QStringList{"notion work"}
                                           << QStringLiteral("Notion Work 2");
    QTest::newRow("numbered from the bare candidate")
        << QStringLiteral("Work") << QStringList{"notion-work", "Notion Work 2"} << QStringLiteral("Notion Work 3");
}

void TestConnectorCatalog::uniqueName()
{
    QFETCH(QString, label);
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QList<Connector> connectors;
    for (const QString& each : existing)
        connectors.append(named(each));
    QCOMPARE(Catalog::uniqueName(QStringLiteral("Notion"), label, connectors), name);
}

void TestConnectorCatalog::longCandidatesStillGetAFreeName_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("39") << 39;
    QTest::newRow("40") << 40;
    QTest::newRow("60") << 60;
}

void TestConnectorCatalog::longCandidatesStillGetAFreeName()
{
    QFETCH(int, length);
    const QString candidate = QString(length, u'a');
    QList<Connector> connectors{named(candidate)};
    QSet<QString> keys{Catalog::nameKey(candidate)};
    // Each new name takes a fresh key, however many there are already.
    for (int round = 0; round < 12; ++round) {
        const QString name = Catalog::uniqueName(candidate, QString(), connectors);
        const QString key = Catalog::nameKey(name);
        QVERIFY2(!keys.contains(key), qPrintable(name));
        QVERIFY(Graphemes::count(key) <= 40);
        keys.insert(key);
        connectors.append(named(name));
    }
}

void TestConnectorCatalog::accountLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("label"); // "-" for none
    const QString notion = QStringLiteral("https://mcp.notion.com/mcp");
    QTest::newRow("rest of the name") << QStringLiteral("Notion Personal") << notion << QStringLiteral("Personal");
    QTest::newRow("whole name") << QStringLiteral("Team space") << notion << QStringLiteral("Team space");
    QTest::newRow("the entry's name") << QStringLiteral("Notion") << notion << QStringLiteral("-");
    QTest::newRow("trailing slash") << QStringLiteral("Notion Personal") << notion + u'/' << QStringLiteral("-");
}

void TestConnectorCatalog::accountLabels()
{
    QFETCH(QString, name);
    QFETCH(QString, url);
    QFETCH(QString, label);
    const std::optional<QString> got = Catalog::accountLabel(named(name, url), entry(QStringLiteral("Notion")));
    QCOMPARE(got.value_or(QStringLiteral("-")), label);
}

void TestConnectorCatalog::nextAccountLabel_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("label");
    QTest::newRow("no address") << QStringLiteral("Shopify") << QStringList{"Shopify Work"} << QStringLiteral("Work");
    QTest::newRow("work and personal") << QStringLiteral("Notion") << QStringList{"Notion work", "Notion Personal"}
                                       << QStringLiteral("Account 3");
    QTest::newRow("work in capitals") << QStringLiteral("Notion") << QStringList{"Notion WORK"}
                                      << QStringLiteral("Personal");
}

void TestConnectorCatalog::nextAccountLabel()
{
    QFETCH(QString, app);
    QFETCH(QStringList, existing);
    QFETCH(QString, label);
    const Catalog::App& catalog = entry(app);
    QList<Connector> connectors;
    for (const QString& each : existing)
        connectors.append(named(each, catalog.url.value_or(QString())));
    QCOMPARE(Catalog::nextAccountLabel(catalog, connectors), label);
}

void TestConnectorCatalog::slugs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("slug");
    QTest::newRow("fixed") << QStringLiteral("Google People") << QStringLiteral("googlecontacts");
    QTest::newRow("the domain-named one") << QStringLiteral("monday.com") << QStringLiteral("monday");
    QTest::newRow("the tracker") << QStringLiteral("Atlassian") << QStringLiteral("jira");
    QTest::newRow("plain") << QStringLiteral("Microsoft Learn") << QStringLiteral("microsoftlearn");
    QTest::newRow("digits kept") << QStringLiteral("n8n") << QStringLiteral("n8n");
    QTest::newRow("case") << QStringLiteral("GitHub") << QStringLiteral("github");
}

void TestConnectorCatalog::slugs()
{
    QFETCH(QString, name);
    QFETCH(QString, slug);
    QCOMPARE(entry(name).appsSlug(), slug);
}

void TestConnectorCatalog::connectedCountIsExactText()
{
    const Catalog::App& notion = entry(QStringLiteral("Notion"));
    const QList<Connector> connectors{named(QStringLiteral("a"), *notion.url), named(QStringLiteral("b"), *notion.url + u'/'),
                                      named(QStringLiteral("c"), notion.url->toUpper()), named(QStringLiteral("d"), *notion.url)};
    QCOMPARE(Catalog::connectedCount(notion, connectors), 2);
    QCOMPARE(Catalog::connectedCount(entry(QStringLiteral("Zapier")), {named(QStringLiteral("z"))}), 0);
}

void TestConnectorCatalog::everyEntryCodesRoundTrip()
{
    for (const Catalog::App& app : Catalog::apps()) {
        const QJsonObject object = app.toJson();
        QCOMPARE(object.contains(u"url"), app.url.has_value());
        QCOMPARE(object.contains(u"hubHowTo"), app.hubHowTo.has_value());
        QString error;
        const auto back = Catalog::App::fromJson(QJsonDocument::fromJson(QJsonDocument(object).toJson()).object(),
                                                 &error);
        QVERIFY2(back, qPrintable(app.name + QStringLiteral(": ") + error));
        QCOMPARE(*back, app);
    }
    QCOMPARE(entry(QStringLiteral("n8n")).toJson().value(u"signIn").toObject().value(u"generatedURL").toObject().keys(),
             (QStringList{"_0", "_1"}));
    QCOMPARE(entry(QStringLiteral("Notion")).toJson().value(u"category"), QJsonValue(QStringLiteral("Work & docs")));
}

void TestConnectorCatalog::signInsDecode_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("outcome"); // the kind's key, or the error
    QTest::newRow("browser with extra keys") << QByteArray(R"({"browser": {"_0": "x", "other": 1}})")
                                             << QStringLiteral("browser");
    QTest::newRow("token") << QByteArray(R"({"token": {"_0": "Paste it"}})") << QStringLiteral("token");
    QTest::newRow("unknown keys beside one case") << QByteArray(R"({"none": {}, "note": 3})") << QStringLiteral("none");
    QTest::newRow("two cases") << QByteArray(R"({"token": {"_0": "a"}, "none": {}})")
                               << QStringLiteral("Invalid number of keys found, expected one.");
    QTest::newRow("misspelt case") << QByteArray(R"({"browsr": {}})")
                                   << QStringLiteral("Invalid number of keys found, expected one.");
}

void TestConnectorCatalog::signInsDecode()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, outcome);
    QString error;
    const auto signIn = Catalog::SignIn::fromJson(QJsonDocument::fromJson(json).object(), &error);
    QCOMPARE(signIn ? Catalog::signInKeys().at(int(signIn->kind)) : error, outcome);
}

void TestConnectorCatalog::entriesDecodeStrictly_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("a category that is not a title") << QStringLiteral("category") << QJsonValue(QStringLiteral("Work"))
                                                    << false;
    QTest::newRow("null url is none") << QStringLiteral("url") << QJsonValue(QJsonValue::Null) << true;
    QTest::newRow("numeric url") << QStringLiteral("url") << QJsonValue(3) << false;
    QTest::newRow("missing list") << QStringLiteral("titleWords") << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("unknown keys") << QStringLiteral("rank") << QJsonValue(1) << true;
}

void TestConnectorCatalog::entriesDecodeStrictly()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(bool, decodes);
    QJsonObject object = entry(QStringLiteral("Slack")).toJson();
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    QCOMPARE(Catalog::App::fromJson(object).has_value(), decodes);
}

QTEST_GUILESS_MAIN(TestConnectorCatalog)
#include "tst_connectorcatalog.moc"
