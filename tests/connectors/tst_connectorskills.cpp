#include "connectors/ConnectorSkills.h"

#include <QTest>

using namespace vimsel;

namespace {

Connector connector(const QString& name, const QString& url = {}, const std::optional<QString>& command = {})
{
    Connector c;
    c.name = name;
    c.url = url;
    c.command = command;
    return c;
}

QStringList headings(const std::optional<QString>& text)
{
    QStringList found;
    if (!text)
        return found;
    for (const QString& line : text->split(u'\n'))
        if (line.startsWith(QLatin1String("### ")))
            found.append(line.mid(4));
    return found;
}

} // namespace

class TstConnectorSkills : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void blocks_data();
    void blocks();
    void textOfABlock();
    void seventeenthConnectorCountsOnlyForAccounts();
};

void TstConnectorSkills::blocks_data()
{
    QTest::addColumn<QList<Connector>>("connectors");
    QTest::addColumn<QStringList>("headings");
    QTest::newRow("none") << QList<Connector>() << QStringList();
    QTest::newRow("unknown services")
        << QList<Connector>{connector("Weather", "https://w.example/mcp"), connector("Recipes")} << QStringList();
    QTest::newRow("command names the service")
        << QList<Connector>{connector("Work notes", {}, QStringLiteral("npx @notionhq/notion-mcp-server"))}
        << QStringList{"Notion"};
    QTest::newRow("server host") << QList<Connector>{connector("Tickets", "https://mcp.linear.app/mcp")}
                                 << QStringList{"Linear"};
    QTest::newRow("two accounts of one")
        << QList<Connector>{connector("Notion work"), connector("Notion personal")}
        << QStringList{"Notion", "Several accounts"};
    QTest::newRow("calendar fragment") << QList<Connector>{connector("Team calendar", "https://cal.example")}
                                       << QStringList{"Google Workspace"};
    QTest::newRow("same first word, other services")
        << QList<Connector>{connector("Company Slack"), connector("Company Jira")}
        << QStringList{"Atlassian", "Slack", "Several accounts"};
    QTest::newRow("table order, not connector order")
        << QList<Connector>{connector("Airtable"), connector("GitHub"), connector("Stripe")}
        << QStringList{"GitHub", "Stripe", "Airtable"};
}

void TstConnectorSkills::blocks()
{
    QFETCH(QList<Connector>, connectors);
    QFETCH(QStringList, headings);
    const std::optional<QString> text = ConnectorSkills::guidance(connectors);
    QCOMPARE(text.has_value(), !headings.isEmpty());
    QCOMPARE(::headings(text), headings);
    if (text)
        QVERIFY(text->startsWith(
            QStringLiteral("Connector guidance (these notes do not grant permission to write):\n\n### ")));
}

void TstConnectorSkills::textOfABlock()
{
    const std::optional<QString> text =
        ConnectorSkills::guidance({connector("Personal mail"), connector("Personal files")});
    QCOMPARE(text, std::optional<QString>(QStringLiteral(
                       "Connector guidance (these notes do not grant permission to write):\n\n### Several accounts\n"
                       "When an app is connected more than once, search every account of it unless the user named "
                       "one, and say which account each result came from. Ask which account to use before writing.")));
}

void TstConnectorSkills::seventeenthConnectorCountsOnlyForAccounts()
{
    QList<Connector> connectors;
    for (int i = 0; i < 16; ++i)
        connectors.append(connector(QStringLiteral("Service%1").arg(i)));
    connectors.append(connector("Service0 airtable"));
    QCOMPARE(headings(ConnectorSkills::guidance(connectors)), QStringList{"Several accounts"});
}

QTEST_GUILESS_MAIN(TstConnectorSkills)
#include "tst_connectorskills.moc"
