#include "connectors/BuiltInSkills.h"

#include "store/Settings.h"

#include <QSet>

namespace vimsel {

namespace {

using Use = Skill::Use;

Skill builtIn(const char* name, const char* summary, QStringList apps, QStringList sites, QSet<Use> uses, bool on,
              const char* instructions)
{
    Skill skill;
    skill.name = QString::fromUtf8(name);
    skill.summary = QString::fromUtf8(summary);
    skill.instructions = QString::fromUtf8(instructions);
    skill.apps = std::move(apps);
    skill.sites = std::move(sites);
    skill.uses = std::move(uses);
    skill.enabled = on;
    skill.builtIn = true;
    return skill;
}

} // namespace

const QList<Skill>& BuiltInSkills::list()
{
    static const QList<Skill> skills{
        builtIn("Patient teacher", "Explains things step by step for beginners.", {}, {}, {Use::talk}, false,
                "Assume the user is new to the app. Use plain words, name buttons exactly as they appear, and say "
                "where on screen they are (top-left, sidebar\u2026). Prefer one clear next step over a long list."),
        builtIn("Figma", "Frames, components, auto layout and prototyping.", {"figma-linux"}, {"figma.com"},
                {Use::talk, Use::agent}, true,
                "Figma tips: frames (F), auto layout (Shift+A), components (Ctrl+Alt+K), variants live in the right "
                "panel, prototype links in the Prototype tab, export in the bottom of the right panel. Mention "
                "keyboard shortcuts when they save time."),
        builtIn("Google Sheets & Excel", "Formulas, pivots, charts and cleanup.",
                {"libreoffice-calc"}, {"docs.google.com"}, {Use::talk, Use::agent}, true,
                "When asked about spreadsheets: give the exact formula for the user's columns (read headers on "
                "screen), explain it in one line, mention absolute references ($A$1) when filling down. Pivot tables: "
                "Insert > Pivot table. Prefer XLOOKUP/FILTER/UNIQUE in modern versions."),
        builtIn("Gmail power user", "Search operators, filters, shortcuts.", {}, {"mail.google.com"},
                {Use::talk, Use::agent}, true,
                "Gmail: search operators (from:, has:attachment, older_than:7d, label:), filters via the search "
                "bar's options icon, shortcuts (c compose, r reply, e archive, # delete) need Settings > See all "
                "settings > Keyboard shortcuts on. Never send or delete without the user's confirmation."),
        builtIn("Notion", "Pages, databases, views and templates.", {"notion-app"}, {"notion.so", "notion.site"},
                {Use::talk, Use::agent}, true,
                "Notion: '/' opens blocks, databases have views (table/board/calendar) added with '+ Add a view', "
                "filters and sorts at the top right of a database, templates via the arrow next to New. Relations "
                "and rollups are database properties."),
        builtIn("VS Code & Cursor", "Commands, extensions, debugging.",
                {"code", "cursor"}, {}, {Use::talk, Use::agent}, true,
                "Command palette Ctrl+Shift+P, quick open Ctrl+P, terminal Ctrl+`, multi-cursor Alt+Click, debug "
                "from the Run and Debug sidebar. When an error is on screen, quote the key line and give the fix."),
        builtIn("Desktop settings", "Where every setting of this computer lives.",
                {"org.gnome.Settings", "gnome-control-center", "systemsettings"}, {}, {Use::talk, Use::agent}, true,
                "Point to the exact page in the desktop's Settings app (e.g. Settings > Privacy > Screen Lock, "
                "Settings > Sound > Input). Mention the search field of the Settings app for anything hard to find."),
        builtIn("GoHighLevel", "Workflows, funnels, pipelines and automations.", {},
                {"gohighlevel.com", "leadconnectorhq.com"}, {Use::talk, Use::agent}, true,
                "GoHighLevel: Automation > Workflows for triggers/actions, Sites > Funnels for funnels and websites, "
                "Opportunities for pipelines, Settings > Custom Fields and Custom Values, Conversations for the "
                "unified inbox. Name menus exactly as in the left sidebar."),
        builtIn("Concise professional writing", "Short, clear, professional dictation.", {}, {}, {Use::dictation},
                false,
                "Write clearly and professionally: short sentences, active voice, no filler, keep every point the "
                "speaker made."),
        builtIn("Friendly casual writing", "Warm, natural tone for chats.", {}, {}, {Use::dictation}, false,
                "Write in a warm, natural, conversational tone; contractions are fine; keep it brief."),
        builtIn("Careful agent", "Extra-safe agent behaviour.", {}, {}, {Use::agent}, true,
                "Prefer keyboard shortcuts over hunting for small buttons. Before any irreversible step, mark it "
                "risky. If a page is still loading, use a wait action. Never type passwords or payment details."),
    };
    return skills;
}

QList<Skill> BuiltInSkills::all(const Settings& settings)
{
    QList<Skill> skills = settings.skills;
    QSet<QString> own;
    for (const Skill& skill : settings.skills)
        own.insert(skill.name);
    for (Skill skill : list()) {
        if (own.contains(skill.name))
            continue;
        skill.enabled = settings.builtInSkillState.value(skill.name, skill.enabled);
        skills.append(skill);
    }
    return skills;
}

} // namespace vimsel
