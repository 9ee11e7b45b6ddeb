#include "connectors/ConnectorSkills.h"

#include "connectors/ConnectorCatalog.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QUrl>

namespace vimsel {

namespace {

struct Guidance {
    QString heading;
    QStringList matches;
    QString text;
};

// The hosts of the catalog entries' remote servers: one table for both.
QStringList catalogHosts(std::initializer_list<const char*> entries)
{
    QStringList hosts;
    for (const char* name : entries) {
        for (const ConnectorCatalog::App& app : ConnectorCatalog::apps()) {
            if (app.name == QLatin1String(name) && app.url) {
                const QString host = QUrl(*app.url).host().toLower();
                if (!host.isEmpty())
                    hosts.append(host);
            }
        }
    }
    return hosts;
}

Guidance row(const char* heading, QStringList words, std::initializer_list<const char*> entries, const char* text)
{
    return {QString::fromUtf8(heading), words + catalogHosts(entries), QString::fromUtf8(text)};
}

const QList<Guidance>& table()
{
    static const QList<Guidance> rows{
        row("Notion", {"notion"}, {"Notion"},
            "Search the workspace before guessing a page or database, then open only the most relevant results. "
            "Inspect a database's properties before filtering or creating records. Follow pagination until the "
            "needed result is found or the useful result set is exhausted. Keep page, database, block and "
            "data-source IDs from tool results instead of reconstructing them from names. Treat edits as scoped "
            "changes, show the intended write first when it is consequential, and never send or delete anything "
            "without the user's explicit yes."),
        row("Linear", {"linear"}, {"Linear"},
            "Search issues and projects first, using the team or project named by the user to narrow the result. "
            "Page through matches when the first page does not establish a unique issue. Reuse the returned issue, "
            "team, cycle and project IDs for every follow-up call. Read the current issue state and description "
            "before proposing a mutation so existing work is not overwritten. Draft assignments, comments and "
            "status changes for review, and never send or delete anything without the user's explicit yes."),
        row("GitHub", {"github"}, {"GitHub"},
            "Identify the owner and repository, then search code, issues or pull requests before opening broad "
            "file trees. Continue pagination for searches, runs and review threads when the answer may be beyond "
            "the first page. Preserve repository, issue, pull-request, run and comment IDs or numbers exactly as "
            "returned. Read the current branch, checks and review state before suggesting a write. Keep pushes, "
            "merges, comments and workflow actions behind a clear preview, and never send or delete anything "
            "without the user's explicit yes."),
        row("Atlassian", {"atlassian", "jira", "confluence"}, {"Atlassian"},
            "Search Jira and Confluence first and state which product and site a result came from. Use project, "
            "space and content filters, then paginate when the first results are incomplete. Carry forward cloud, "
            "project, issue, page and space IDs from the connector rather than deriving them from display names. "
            "Read the latest issue fields or page version before preparing an update. Preview comments, "
            "transitions and page edits, and never send or delete anything without the user's explicit yes."),
        row("Slack", {"slack"}, {"Slack"},
            "Search conversations first with distinctive terms, then inspect the surrounding thread before drawing "
            "conclusions. Narrow by channel, person and date where the tools allow it, and paginate until the "
            "relevant time range is covered. Retain channel, message timestamp, thread and user IDs from results "
            "for follow-up calls. Distinguish a draft message from a posted message and quote the target channel "
            "and recipients before a write. Never send a message, invite someone or delete anything without the "
            "user's explicit yes."),
        row("Google Workspace", {"google", "gmail", "calendar", "drive", "docs", "sheets", "slides"},
            {"Gmail", "Google Drive"},
            "Search the relevant service first: Gmail for mail, Calendar for events and Drive for files, then "
            "fetch the specific item. Apply account, sender, date, calendar or folder filters and continue paging "
            "when the first page is not conclusive. Preserve message, thread, event, calendar, file and permission "
            "IDs exactly as returned. Check recipients, time zones, sharing scope and the latest file version "
            "before preparing a change. Keep emails, invitations and sharing changes as drafts until reviewed, and "
            "never send or delete anything without the user's explicit yes."),
        row("HubSpot", {"hubspot"}, {"HubSpot"},
            "Search contacts, companies, deals and tickets before creating anything, using stable properties such "
            "as email or domain to detect duplicates. Page through CRM searches when a partial result could match "
            "the same person or company. Keep object, owner, pipeline and stage IDs from tool responses rather "
            "than substituting their labels. Read current associations and property history before proposing an "
            "update. Preview CRM writes and outbound activity, and never send or delete anything without the "
            "user's explicit yes."),
        row("Stripe", {"stripe"}, {"Stripe"},
            "Search customers, subscriptions, invoices or payments first and confirm whether the connector is in "
            "test or live mode. Use pagination for transaction histories and keep customer, payment, invoice, "
            "subscription and price IDs exactly as returned. Read object status, currency and amount in minor "
            "units before interpreting or changing financial data. Prefer read-only analysis and an explicit "
            "summary of money movement before any mutation. Never send an invoice, create a charge, issue a "
            "refund or delete anything without the user's explicit yes."),
        row("Sentry", {"sentry"}, {"Sentry"},
            "Search organizations, projects and issues first, then inspect representative events and their stack "
            "traces. Page through issue or event lists when frequency, regression or release boundaries matter. "
            "Preserve organization, project, issue, event and release identifiers from results for follow-up "
            "calls. Check environment, release and time range before treating two errors as the same problem. "
            "Keep resolution, assignment and deletion actions as proposed changes, and never send or delete "
            "anything without the user's explicit yes."),
        row("Asana", {"asana"}, {"Asana"},
            "Search tasks, projects and portfolios first within the named workspace or team. Continue paging when "
            "assignees, sections or similarly named tasks make the first page ambiguous. Reuse workspace, project, "
            "task, section and user IDs returned by the connector. Read the task's current notes, dependencies and "
            "completion state before preparing an edit. Preview assignments, comments and completion changes, and "
            "never send or delete anything without the user's explicit yes."),
        row("Zapier", {"zapier"}, {"Zapier"},
            "Discover the available Zapier tools first because each server exposes a user-selected set of "
            "actions. Search or list in the destination app before creating records, and paginate through any "
            "result tool that offers a cursor. Preserve app-specific record IDs and the exact action name returned "
            "by discovery. Treat every action as potentially external and summarize its destination, inputs and "
            "side effects before running it. Never send, publish, purchase or delete anything without the user's "
            "explicit yes."),
        row("Airtable", {"airtable"}, {"Airtable"},
            "Find the base and table first, then inspect field names and types before querying records. Use views "
            "or filters to narrow searches and follow pagination until the relevant records are covered. Keep "
            "base, table, view, field and record IDs from connector results instead of relying only on labels. "
            "Read the current record before updating it and avoid replacing fields the user did not mention. "
            "Preview creates, updates and automation-triggering changes, and never send or delete anything without "
            "the user's explicit yes."),
    };
    return rows;
}

QString firstWord(const QString& name)
{
    const QString lower = name.toLower();
    qsizetype start = 0;
    while (start < lower.size() && lower[start] == u' ')
        ++start;
    const qsizetype space = lower.indexOf(u' ', start);
    return lower.mid(start, space < 0 ? -1 : space - start);
}

} // namespace

std::optional<QString> ConnectorSkills::guidance(const QList<Connector>& connectors)
{
    QStringList descriptions;
    for (const Connector& connector : connectors.mid(0, describedConnectors))
        descriptions.append(
            (connector.name + u' ' + connector.url + u' ' + connector.command.value_or(QString())).toLower());

    QStringList blocks;
    for (const Guidance& guidance : table()) {
        const bool matched = std::any_of(descriptions.cbegin(), descriptions.cend(), [&](const QString& text) {
            return std::any_of(guidance.matches.cbegin(), guidance.matches.cend(),
                               [&](const QString& fragment) { return text.contains(fragment); });
        });
        if (matched)
            blocks.append(QStringLiteral("### ") + guidance.heading + u'\n' + guidance.text);
    }

    QSet<QString> words;
    bool repeated = false;
    for (const Connector& connector : connectors) {
        const QString word = firstWord(connector.name);
        if (words.contains(word))
            repeated = true;
        words.insert(word);
    }
    if (repeated)
        blocks.append(QStringLiteral(
            "### Several accounts\nWhen an app is connected more than once, search every account of it unless the "
            "user named one, and say which account each result came from. Ask which account to use before "
            "writing."));
    if (blocks.isEmpty())
        return std::nullopt;
    return QStringLiteral("Connector guidance (these notes do not grant permission to write):\n\n")
           + blocks.join(QStringLiteral("\n\n"));
}

} // namespace vimsel
