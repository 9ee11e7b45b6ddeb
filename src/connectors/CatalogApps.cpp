#include "connectors/ConnectorCatalog.h"

namespace vimsel {

namespace {

using App = ConnectorCatalog::App;
using Category = ConnectorCatalog::Category;
using SignIn = ConnectorCatalog::SignIn;

App entry(const char* name, const char* detail, Category category, std::optional<QString> url, SignIn signIn,
          QStringList domains, QStringList bundleIDs = {}, QStringList titleWords = {})
{
    App app;
    app.name = QString::fromUtf8(name);
    app.detail = QString::fromUtf8(detail);
    app.category = category;
    app.url = std::move(url);
    app.signIn = std::move(signIn);
    app.websiteDomains = std::move(domains);
    app.bundleIDs = std::move(bundleIDs);
    app.titleWords = titleWords.isEmpty() ? QStringList{app.name} : std::move(titleWords);
    return app;
}

App hub(App app, const char* howTo)
{
    app.hubHowTo = QString::fromUtf8(howTo);
    return app;
}

QString at(const char* address)
{
    return QString::fromLatin1(address);
}

const char* googleClient = "Create a Google OAuth web client for an AI-powered agent";

// Each address is the service's published MCP endpoint; the comment names
// where it is published.
QList<App> makeApps()
{
    const auto work = Category::work;
    const auto dev = Category::dev;
    return {
        // developers.notion.com/docs/mcp
        entry("Notion", "Read and update pages and databases", work, at("https://mcp.notion.com/mcp"),
              SignIn::browser(), {"notion.so", "notion.site"}, {"notion.id"}),
        // linear.app/docs/mcp
        entry("Linear", "Issues, projects and cycles", work, at("https://mcp.linear.app/mcp"), SignIn::browser(),
              {"linear.app"}, {"com.linear"}),
        // developers.asana.com/docs/using-asanas-mcp-server
        entry("Asana", "Tasks, projects and portfolios", work, at("https://mcp.asana.com/v2/mcp"),
              SignIn::browserClient("Create an MCP app in the Asana developer console"), {"asana.com"}),
        // support.atlassian.com/atlassian-rovo-mcp-server
        entry("Atlassian", "Jira, Confluence, Loom and Teamwork Graph", work, at("https://mcp.atlassian.com/v2/mcp"),
              SignIn::browser(), {"atlassian.com", "atlassian.net"}, {}, {"Jira", "Confluence", "Atlassian"}),
        // developer.box.com/guides/box-mcp
        entry("Box", "Search, analyze and manage enterprise files", work, at("https://mcp.box.com"),
              SignIn::browserClient("Create integration credentials in Box Admin Console"), {"box.com"},
              {"com.box.desktop"}),
        // support.airtable.com/docs/using-the-airtable-mcp-server
        entry("Airtable", "Bases, records, interfaces and automations", work, at("https://mcp.airtable.com/mcp"),
              SignIn::browser(), {"airtable.com"}),
        // developers.dropbox.com/mcp
        entry("Dropbox", "Find, read, organize and share files", work, at("https://mcp.dropbox.com/mcp"),
              SignIn::browserClient("Create a scoped Dropbox app for clients outside Dropbox's trusted list"),
              {"dropbox.com"}, {"com.getdropbox.dropbox"}),
        // docs.slack.dev/ai/mcp-server
        entry("Slack", "Search conversations and work with messages", work, at("https://mcp.slack.com/mcp"),
              SignIn::browserClient("Create an internal or Marketplace Slack app with MCP scopes"), {"slack.com"},
              {"com.tinyspeck.slackmacgap"}),
        // developer.clickup.com/docs/connect-an-ai-assistant-to-clickups-mcp-server
        entry("ClickUp", "Tasks, docs, chat, time and workspace search", work, at("https://mcp.clickup.com/mcp"),
              SignIn::browser(), {"clickup.com"}),
        // developer.todoist.com/guides/#mcp
        entry("Todoist", "Read, create and organize tasks and projects", work, at("https://ai.todoist.net/mcp"),
              SignIn::browser(), {"todoist.com"}, {"com.todoist.mac.Todoist"}),
        // developer.monday.com/apps/docs/mondaycom-mcp-integration
        entry("monday.com", "Boards, items and workflows", work, at("https://mcp.monday.com/mcp"), SignIn::browser(),
              {"monday.com"}, {}, {"monday.com", "Monday"}),
        // docs.granola.ai/help-center/sharing/integrations/mcp
        entry("Granola", "Search meeting notes, transcripts and action items", work, at("https://mcp.granola.ai/mcp"),
              SignIn::browser(), {"granola.ai"}),
        // docs.fireflies.ai/getting-started/mcp-configuration
        entry("Fireflies", "Meeting transcripts, summaries and speakers", work, at("https://api.fireflies.ai/mcp"),
              SignIn::browser(), {"fireflies.ai"}),
        // developers.zoom.us/docs/mcp
        entry("Zoom", "Zoom meetings, recordings and account context", work, at("https://mcp.zoom.us/"),
              SignIn::browser(), {"zoom.us"}, {"us.zoom.xos"}),
        // developers.google.com/workspace/gmail/api/reference/mcp
        entry("Gmail", "Search, read and work with mail", work, at("https://gmailmcp.googleapis.com/mcp/v1"),
              SignIn::browserClient(googleClient), {"mail.google.com", "gmail.com"}),
        // developers.google.com/workspace/drive/api/reference/mcp
        entry("Google Drive", "Find and manage files in Drive", work, at("https://drivemcp.googleapis.com/mcp/v1"),
              SignIn::browserClient(googleClient), {"drive.google.com"}, {"com.google.drivefs"}),
        // developers.google.com/workspace/docs/api/reference/mcp
        entry("Google Docs", "Read and update documents", work, at("https://docsmcp.googleapis.com/mcp/v1"),
              SignIn::browserClient(googleClient), {"docs.google.com"}),
        // developers.google.com/workspace/sheets/api/reference/mcp
        entry("Google Sheets", "Read and update spreadsheets", work, at("https://sheetsmcp.googleapis.com/mcp/v1"),
              SignIn::browserClient(googleClient), {"docs.google.com", "sheets.google.com"}),
        // developers.google.com/workspace/slides/api/reference/mcp
        entry("Google Slides", "Read and update presentations", work, at("https://slidesmcp.googleapis.com/mcp/v1"),
              SignIn::browserClient(googleClient), {"docs.google.com", "slides.google.com"}),
        // developers.google.com/workspace/calendar/api/v3/reference/mcp
        entry("Google Calendar", "Calendars and events", work, at("https://calendarmcp.googleapis.com/mcp/v1"),
              SignIn::browserClient(googleClient), {"calendar.google.com"}),
        // developers.google.com/workspace/chat/api/reference/mcp
        entry("Google Chat", "Spaces, conversations and messages", work, at("https://chatmcp.googleapis.com/mcp/v1"),
              SignIn::browserClient("Create a Google Chat app and OAuth web client"), {"chat.google.com"}),
        // developers.google.com/people/api/rest/reference/mcp
        entry("Google People", "Contacts and people directory", work, at("https://peoplemcp.googleapis.com/mcp/v1"),
              SignIn::browserClient(googleClient), {"contacts.google.com"}, {}, {"Google Contacts"}),
        // docs.github.com/en/copilot/how-tos/provide-context/use-mcp/use-the-github-mcp-server
        entry("GitHub", "Repositories, issues, actions and pull requests", dev, at("https://api.githubcopilot.com/mcp/"),
              SignIn::browser(), {"github.com"}, {"com.github.GitHubClient"}),
        // docs.sentry.io/product/sentry-mcp
        entry("Sentry", "Errors, performance, releases and projects", dev, at("https://mcp.sentry.dev/mcp"),
              SignIn::browser(), {"sentry.io"}),
        // vercel.com/docs/mcp/vercel-mcp
        entry("Vercel", "Projects, deployments, logs and documentation", dev, at("https://mcp.vercel.com"),
              SignIn::browser(), {"vercel.com"}),
        // supabase.com/docs/guides/getting-started/mcp
        entry("Supabase", "Databases, projects, functions and branches", dev, at("https://mcp.supabase.com/mcp"),
              SignIn::browser(), {"supabase.com"}),
        // developers.cloudflare.com/agents/model-context-protocol/mcp-servers-for-cloudflare
        entry("Cloudflare", "Cloudflare's full API across development, security and performance", dev,
              at("https://mcp.cloudflare.com/mcp"), SignIn::browser(), {"cloudflare.com"}),
        // huggingface.co/docs/hub/hf-mcp-server
        entry("Hugging Face", "Models, datasets, Spaces and AI apps", dev, at("https://huggingface.co/mcp?login"),
              SignIn::browser(), {"huggingface.co", "hf.co"}),
        // neon.com/docs/ai/neon-mcp-server
        entry("Neon", "Postgres projects, branches, SQL and diagnostics", dev, at("https://mcp.neon.tech/mcp"),
              SignIn::browser(), {"neon.tech"}),
        // posthog.com/docs/model-context-protocol
        entry("PostHog", "Analytics, feature flags, errors and experiments", dev, at("https://mcp.posthog.com/mcp"),
              SignIn::browser(), {"posthog.com"}),
        // docs.mixpanel.com/docs/features/mcp
        entry("Mixpanel", "Analytics, dashboards, experiments and Lexicon", dev, at("https://mcp.mixpanel.com/mcp"),
              SignIn::browser(), {"mixpanel.com"}),
        // amplitude.com/docs/analytics/amplitude-mcp
        entry("Amplitude", "Analytics, taxonomy, cohorts and experiments", dev, at("https://mcp.amplitude.com/mcp"),
              SignIn::browser(), {"amplitude.com"}),
        // learn.microsoft.com/training/support/mcp
        entry("Microsoft Learn", "Search Microsoft documentation and code samples", dev,
              at("https://learn.microsoft.com/api/mcp"), SignIn::none(), {"learn.microsoft.com"}),
        // learn.microsoft.com/microsoft-365/roadmap-mcp
        entry("Microsoft Roadmap", "Microsoft 365 roadmap and Azure release updates", dev,
              at("https://www.microsoft.com/releasecommunications/mcp"), SignIn::none(), {"microsoft.com"}, {},
              {"Microsoft 365 Roadmap", "Azure Updates"}),
        // docs.exa.ai/reference/exa-mcp
        entry("Exa", "Live web, code and research search", dev, at("https://mcp.exa.ai/mcp"), SignIn::none(),
              {"exa.ai"}),
        // docs.firecrawl.dev/mcp-server
        entry("Firecrawl", "Search, scrape, crawl and parse the live web", dev,
              at("https://mcp.firecrawl.dev/v2/mcp-oauth"), SignIn::browser(), {"firecrawl.dev"}),
        // docs.apify.com/platform/integrations/mcp
        entry("Apify", "Run Actors for web data and automation", dev, at("https://mcp.apify.com"), SignIn::browser(),
              {"apify.com"}),
        // developers.hubspot.com/mcp
        entry("HubSpot", "CRM contacts, companies, deals and tickets", Category::sales, at("https://mcp.hubspot.com"),
              SignIn::browserClient("Create an MCP Auth App in HubSpot Development"), {"hubspot.com"}),
        // developers.intercom.com/docs/guides/mcp
        entry("Intercom", "Conversations, contacts and help-center articles", Category::sales,
              at("https://mcp.intercom.com/mcp"), SignIn::browser(), {"intercom.com"}),
        // docs.stripe.com/mcp
        entry("Stripe", "Payments, customers, billing and financial reports", Category::money,
              at("https://mcp.stripe.com"), SignIn::browser(), {"stripe.com"}),
        // developer.paypal.com/tools/mcp-server
        entry("PayPal", "Invoices, payments and merchant operations", Category::money, at("https://mcp.paypal.com/http"),
              SignIn::browser(), {"paypal.com"}),
        // developer.squareup.com/docs/mcp
        entry("Square", "Customers, orders, catalog and seller operations", Category::money,
              at("https://mcp.squareup.com/mcp"), SignIn::browser(), {"squareup.com", "square.site"}),
        // plaid.com/docs/resources/mcp
        entry("Plaid", "Production diagnostics, Link analytics and usage", Category::money,
              at("https://api.dashboard.plaid.com/mcp/"),
              SignIn::token("OAuth access token with mcp:dashboard scope from the Plaid Dashboard API"), {"plaid.com"}),
        entry("Shopify", "Storefront catalog, carts, checkout and orders", Category::money, std::nullopt,
              SignIn::generatedURL("Use your store's HTTPS /api/ucp/mcp endpoint, then add it below",
                                   "https://shopify.dev/docs/agents"),
              {"shopify.com", "myshopify.com"}),
        // canva.dev/docs/connect/canva-mcp-server-setup
        entry("Canva", "Create, edit, find and export designs", Category::design,
              at("https://mcp.canva.com/connect/v1/mcp"),
              SignIn::browserClient("Create a Canva Developer Portal app and enable Canva MCP"), {"canva.com"},
              {"com.canva.CanvaDesktop"}),
        // developers.figma.com/docs/figma-mcp-server/remote-server-installation
        entry("Figma", "Design context, variables, assets and canvas editing", Category::design,
              at("https://mcp.figma.com/mcp"), SignIn::browser(), {"figma.com"}, {"com.figma.Desktop"},
              {"Figma", "FigJam"}),
        // developers.webflow.com/mcp/reference/overview
        entry("Webflow", "Design, build and manage Webflow sites", Category::design, at("https://mcp.webflow.com/mcp"),
              SignIn::browser(), {"webflow.com"}),
        // dev.wix.com/docs/sdk/articles/use-the-wix-mcp
        entry("Wix", "Build and manage sites, CMS, commerce and bookings", Category::design,
              at("https://mcp.wix.com/mcp"), SignIn::browser(), {"wix.com", "wixstudio.com"}),
        // developers.make.com/mcp-server
        hub(entry("Make", "Run scenarios and manage your Make organization", Category::hubs, at("https://mcp.make.com"),
                  SignIn::browser(), {"make.com"}),
            "Connect once, authorize an organization and scopes, then expose active on-demand scenarios as tools."),
        // pipedream.com/docs/connect/mcp
        hub(entry("Pipedream", "One connection for 3,000+ APIs and 10,000+ tools", Category::hubs,
                  at("https://remote.mcp.pipedream.net/v2"), SignIn::browser(), {"pipedream.com"}),
            "Connect once, then authorize app accounts in Pipedream as the AI needs them."),
        // docs.composio.dev/docs/mcp-overview
        hub(entry("Composio", "One connection for 1,000+ app toolkits", Category::hubs,
                  at("https://connect.composio.dev/mcp"), SignIn::browser(), {"composio.dev"}),
            "Connect once; Composio's meta-tools discover apps and open an OAuth link when an account is first "
            "needed."),
        hub(entry("Zapier", "A private hub for selected actions across thousands of apps", Category::hubs, std::nullopt,
                  SignIn::generatedURL("Create a Zapier MCP server, choose its actions, then paste its unique HTTPS "
                                       "URL below",
                                       "https://mcp.zapier.com"),
                  {"zapier.com"}),
            "Create one server at mcp.zapier.com, add only the actions you want, then paste its generated URL below."),
        hub(entry("n8n", "Expose selected workflows from your n8n instance", Category::hubs, std::nullopt,
                  SignIn::generatedURL("Enable MCP Access in your n8n instance, then paste its generated HTTPS "
                                       "endpoint below",
                                       "https://docs.n8n.io/advanced-ai/accessing-n8n-mcp-server/"),
                  {"n8n.io", "n8n.cloud"}),
            "Enable instance-level MCP, select the workflows to expose, then add the generated endpoint and token "
            "below."),
    };
}

} // namespace

const QList<ConnectorCatalog::App>& ConnectorCatalog::apps()
{
    static const QList<App> list = makeApps();
    return list;
}

} // namespace vimsel
