#include "connectors/api/ConnectedApps.h"

#include "kit/OutsideText.h"

#include <QHash>

namespace vimsel {

namespace {

const QString& tasksSentence()
{
    static const QString text = QStringLiteral("Read boards and tasks; with changes allowed, add and update them.");
    return text;
}

const QString& trackerSentence()
{
    static const QString text =
        QStringLiteral("Search issues and boards; with changes allowed, create and update tickets.");
    return text;
}

} // namespace

std::optional<ConnectedApps::App> ConnectedApps::catalogApp(const QString& slug) const
{
    for (const App& app : catalog()) {
        if (app.slug == slug)
            return app;
    }
    return std::nullopt;
}

bool ConnectedApps::isConnected(const QString& slug) const
{
    const QList<Account> active = activeAccounts();
    return std::any_of(active.cbegin(), active.cend(), [&slug](const Account& account) { return account.slug == slug; });
}

QList<ConnectedApps::Account> ConnectedApps::activeAccounts() const
{
    QList<Account> out;
    for (const Account& account : accounts()) {
        if (account.status == QLatin1String("ACTIVE"))
            out.append(account);
    }
    return out;
}

QString ConnectedApps::accountLabel(const Account& account)
{
    if (account.alias && account.displayName)
        return *account.alias + QStringLiteral(" \u00B7 ") + *account.displayName;
    if (account.alias)
        return *account.alias;
    if (account.displayName)
        return *account.displayName;
    return QStringLiteral("Account");
}

QString ConnectedApps::statusLabel(const Account& account)
{
    static const QHash<QString, QString> words{
        {QStringLiteral("ACTIVE"), QStringLiteral("Connected")},
        {QStringLiteral("EXPIRED"), QStringLiteral("Sign-in expired")},
        {QStringLiteral("INITIATED"), QStringLiteral("Waiting for sign-in")},
        {QStringLiteral("FAILED"), QStringLiteral("Sign-in failed")},
        {QStringLiteral("INACTIVE"), QStringLiteral("Turned off")},
        {QString(), QStringLiteral("Not connected")},
    };
    if (const auto found = words.constFind(account.status); found != words.cend())
        return *found;
    QStringList pieces = account.status.toLower().replace(u'_', u' ').split(u' ');
    for (QString& piece : pieces) {
        if (!piece.isEmpty())
            piece[0] = piece[0].toUpper();
    }
    return pieces.join(u' ');
}

QString ConnectedApps::capabilities(const QString& slug, const QString& fallback)
{
    static const QHash<QString, QString> sentences{
        {QStringLiteral("gmail"),
         QStringLiteral("Search and read mail, labels, drafts and attachments; with changes allowed, reply, forward "
                        "and send.")},
        {QStringLiteral("googlecalendar"),
         QStringLiteral("Read your calendars and free time; with changes allowed, add and move events.")},
        {QStringLiteral("googledrive"),
         QStringLiteral("Find and read files and folders; with changes allowed, upload, move and share.")},
        {QStringLiteral("googledocs"), QStringLiteral("Read documents; with changes allowed, write and edit them.")},
        {QStringLiteral("googlesheets"),
         QStringLiteral("Read sheets and ranges; with changes allowed, add rows and update cells.")},
        {QStringLiteral("notion"),
         QStringLiteral("Search pages and databases and read them; with changes allowed, create and update pages and "
                        "rows.")},
        {QStringLiteral("slack"),
         QStringLiteral("Read channels, threads and people; with changes allowed, post and reply.")},
        {QStringLiteral("linear"),
         QStringLiteral("Search issues, projects and cycles; with changes allowed, create and update issues.")},
        {QStringLiteral("github"),
         QStringLiteral("Read repositories, issues, pull requests and runs; with changes allowed, open and update "
                        "them.")},
        {QStringLiteral("jira"), trackerSentence()},
        {QStringLiteral("atlassian"), trackerSentence()},
        {QStringLiteral("hubspot"),
         QStringLiteral("Read contacts, deals and activity; with changes allowed, log and update them.")},
        {QStringLiteral("instagram"),
         QStringLiteral("Read your posts, comments and insights; with changes allowed, reply and publish.")},
        {QStringLiteral("trello"), tasksSentence()},
        {QStringLiteral("asana"), tasksSentence()},
        {QStringLiteral("todoist"), tasksSentence()},
        {QStringLiteral("clickup"), tasksSentence()},
        {QStringLiteral("monday"), tasksSentence()},
    };
    return sentences.value(slug, fallback);
}

QStringList ConnectedApps::examples(const QString& slug, const QString& name)
{
    static const QStringList boards{QStringLiteral("Add this to my board"), QStringLiteral("What's due this week?")};
    static const QStringList tickets{QStringLiteral("Create a ticket for this"), QStringLiteral("What's in my sprint?")};
    static const QHash<QString, QStringList> table{
        {QStringLiteral("gmail"), {QStringLiteral("Find last week's invoices"), QStringLiteral("Reply to Sam's last email")}},
        {QStringLiteral("googlecalendar"), {QStringLiteral("What's on tomorrow?"), QStringLiteral("Move my 3 pm to Thursday")}},
        {QStringLiteral("googledrive"),
         {QStringLiteral("Find the Q3 deck"), QStringLiteral("Share the budget sheet with Maya")}},
        {QStringLiteral("googledocs"), {QStringLiteral("Add my notes to the doc"), QStringLiteral("Summarize the proposal")}},
        {QStringLiteral("googlesheets"),
         {QStringLiteral("Add this week's numbers"), QStringLiteral("Total of the sales sheet?")}},
        {QStringLiteral("notion"), {QStringLiteral("Add these notes to Notion"), QStringLiteral("What's open on the board?")}},
        {QStringLiteral("slack"), {QStringLiteral("Catch me up on #design"), QStringLiteral("Draft a message to the team")}},
        {QStringLiteral("linear"), {QStringLiteral("File an issue for this bug"), QStringLiteral("What's mine this cycle?")}},
        {QStringLiteral("github"), {QStringLiteral("Open a PR for this change"), QStringLiteral("Why did CI fail?")}},
        {QStringLiteral("jira"), tickets},
        {QStringLiteral("atlassian"), tickets},
        {QStringLiteral("hubspot"), {QStringLiteral("Log this call"), QStringLiteral("Deals closing this month?")}},
        {QStringLiteral("instagram"),
         {QStringLiteral("Draft this week's captions"), QStringLiteral("How did last week's posts do?")}},
        {QStringLiteral("trello"), boards},
        {QStringLiteral("asana"), boards},
        {QStringLiteral("todoist"), boards},
        {QStringLiteral("clickup"), boards},
        {QStringLiteral("monday"), boards},
    };
    if (const auto found = table.constFind(slug); found != table.cend())
        return *found;
    const QString shown = OutsideText::isolated(name);
    return {QStringLiteral("Find things in ") + shown,
            QStringLiteral("Add to ") + shown + QStringLiteral(" from my screen")};
}

QUuid ConnectedApps::appsConnectorID()
{
    static const QUuid id(QStringLiteral("5A1A0B5E-9C7D-4E1B-8F2A-3C4D5E6F7A8B"));
    return id;
}

} // namespace vimsel
