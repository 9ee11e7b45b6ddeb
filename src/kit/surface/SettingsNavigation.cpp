#include "kit/surface/SettingsNavigation.h"

#include <QMetaEnum>

namespace vimsel {

namespace {

struct Facts {
    const char* title;
    const char* symbol;
    const char* keywords;
};

// In declaration order.
constexpr Facts facts[] = {
    {"Home", "house", "start words wpm keys tips"},
    {"Library", "square.on.square", "boards sketches lessons conversations present"},
    {"Helpers", "person.2", "agents background ideas dock"},
    {"Account", "person.crop.circle", ""},
    {"Meetings", "video", "recording record calls obsidian calendar video consent notice notes transcript"},
    {"General", "gearshape",
     "microphone mic language engine transcription cleanup command mode captions whisper volume sound clipboard "
     "history login"},
    {"Assistant", "bubble.left",
     "voice speak captions quiet focus ink cursor sounds notch mark morning brief suggestions drafts agent memory "
     "elevenlabs"},
    {"Shortcuts", "keyboard", "keys hotkey dictation key second key talk command mode mouse record"},
    {"Skills", "graduationcap", "expert guidance import"},
    {"Routines", "calendar", "schedule briefing daily"},
    {"Connectors", "powerplug.portrait", "apps mcp servers gmail notion slack github command"},
    {"Style", "character", "formal casual per app word for word"},
    {"Modes", "slider.horizontal.3", "instructions polished email jira"},
    {"Dictionary", "book.closed", "words names jargon vocabulary spelling learn"},
    {"Snippets", "text.badge.plus", "phrase text expansion"},
    {"History", "clock.arrow.circlepath", "dictations heard copy clear"},
    {"Setup", "checkmark.shield",
     "permissions privacy accessibility microphone test dock screen recording extension browser apple intelligence "
     "fn updates diagnostics welcome tour interview"},
};

const Facts& of(SettingsNavigation::Tab tab)
{
    return facts[int(tab)];
}

} // namespace

QList<SettingsNavigation::Tab> SettingsNavigation::allTabs()
{
    QList<Tab> tabs;
    for (int i = 0; i <= int(Tab::permissions); ++i)
        tabs << Tab(i);
    return tabs;
}

QString SettingsNavigation::rawValue(Tab tab)
{
    return QString::fromLatin1(QMetaEnum::fromType<Tab>().valueToKey(int(tab)));
}

std::optional<SettingsNavigation::Tab> SettingsNavigation::fromRawValue(const QString& raw)
{
    for (const Tab tab : allTabs()) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

QString SettingsNavigation::title(Tab tab)
{
    return QString::fromLatin1(of(tab).title);
}

QString SettingsNavigation::symbol(Tab tab)
{
    return QString::fromLatin1(of(tab).symbol);
}

QString SettingsNavigation::keywords(Tab tab)
{
    return QString::fromLatin1(of(tab).keywords);
}

const QList<SettingsNavigation::Group>& SettingsNavigation::groups()
{
    static const QList<Group> groups{
        {QString(), {Tab::home}},
        {QStringLiteral("Saved"), {Tab::meetings, Tab::library, Tab::history}},
        {QStringLiteral("Writing"), {Tab::style, Tab::modes, Tab::dictionary, Tab::snippets}},
        {QStringLiteral("Talk and jobs"), {Tab::assistant, Tab::skills, Tab::connectors, Tab::helpers, Tab::routines}},
        {QStringLiteral("This computer"), {Tab::general, Tab::shortcuts, Tab::permissions}},
    };
    return groups;
}

} // namespace vimsel
