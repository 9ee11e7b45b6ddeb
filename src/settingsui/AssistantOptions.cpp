/*
 * Gives the settings page its choices and current values, and writes each edit straight back to
 * the store. Nothing is cached: getters read the store's settings when called, and setters copy
 * the whole Settings value, alter one field and hand it back. The store's two change signals are
 * passed on as the single changed signal, which makes bound properties read again. Hooks for the
 * cursor and the notch run after the write, so they can pick up the new value.
 */
#include "settingsui/AssistantOptions.h"

#include "panels/PlayfulCharacters.h"
#include "screen/OrbSkin.h"
#include "store/DiagnosticLog.h"
#include "store/EnumCoding.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QColor>
#include <QTimer>

#include <array>

namespace vimsel {

namespace {

// This switch is kept in Preferences, not in Settings, so switches() and setSwitch() handle it
// apart from the table.
const QString playfulKey = QStringLiteral("playfulCharacters");

// Ties the name used by the page to a member of Settings, so one loop can read or write whichever
// switch is named.
struct Switch {
    const char* name;
    bool Settings::*field;
};

// The size must match the number of entries. A larger one would compile but leave entries with a
// null name and a null member pointer, which the loops below would then use.
constexpr std::array<Switch, 15> switchFields{{
    {"companionCursor", &Settings::companionCursor},
    {"shakeToDetach", &Settings::shakeToDetach},
    {"quickPeek", &Settings::quickPeek},
    {"virtualNotch", &Settings::virtualNotch},
    {"refineModels", &Settings::refineModels},
    {"morningBrief", &Settings::morningBrief},
    {"morningPaper", &Settings::morningPaper},
    {"daySuggestions", &Settings::daySuggestions},
    {"meetingCountdown", &Settings::meetingCountdown},
    {"previewDrafts", &Settings::previewDrafts},
    {"learnWritingStyle", &Settings::learnWritingStyle},
    {"handOffSends", &Settings::handOffSends},
    {"agentCancelWindow", &Settings::agentCancelWindow},
    {"agentConfirmRisky", &Settings::agentConfirmRisky},
    {"spokenAgentUpdates", &Settings::spokenAgentUpdates},
}};

// In each pair the first text is the value to be saved and the second is what the user reads.
QVariantList choices(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    QVariantList list;
    for (const auto& [value, title] : rows)
        list << QVariantMap{{"value", QString::fromUtf8(value)}, {"title", QString::fromUtf8(title)}};
    return list;
}

// Lowers the whole text, then raises a letter only at the start or right after a space: "MIDNIGHT
// sea-blue" becomes "Midnight Sea-blue". A word that begins with a digit stays low, as in "2nd".
QString capitalised(const QString& text)
{
    QString out = text.toLower();
    bool start = true;
    for (QChar& c : out) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

} // namespace

AssistantOptions::AssistantOptions(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
    connect(m_in.store, &Store::settingsChanged, this, &AssistantOptions::changed);
    connect(m_in.store, &Store::preferencesChanged, this, &AssistantOptions::changed);
}

// The saved name and the shown title differ: "ember" is listed as "Gold". Changing a name here
// would leave users who saved the old one with an unknown theme.
QVariantList AssistantOptions::inkThemes()
{
    QVariantList list;
    const std::array<std::tuple<const char*, const char*, QColor>, 4> themes{{
        {"aurora", "Tangerine", QColor(232, 84, 26)},
        {"ocean", "Blue", QColor(74, 125, 255)},
        {"mint", "Mint", QColor(24, 112, 63)},
        {"ember", "Gold", QColor(122, 91, 0)},
    }};
    for (const auto& [name, title, colour] : themes)
        list << QVariantMap{{"name", QString::fromLatin1(name)}, {"title", QString::fromLatin1(title)}, {"color", colour}};
    return list;
}

QString AssistantOptions::inkTheme() const
{
    return m_in.store->settings().inkTheme;
}

// A saved "ember" gives "Ink · Gold". A name not in the list, such as "nightSky", falls through to
// "Ink · Nightsky".
QString AssistantOptions::inkLabel() const
{
    const QString saved = inkTheme();
    for (const QVariant& theme : inkThemes()) {
        if (theme.toMap().value("name").toString() == saved)
            return QStringLiteral("Ink · ") + theme.toMap().value("title").toString();
    }
    return QStringLiteral("Ink · ") + capitalised(saved);
}

QString AssistantOptions::cursorSkin() const
{
    return OrbSkin::name(OrbSkin::named(m_in.store->settings().cursorSkin));
}

// The test uses cursorSkin(), not the raw setting, so the saved text is first brought to its
// canonical name.
QVariantList AssistantOptions::cursorChoices() const
{
    QVariantList list = choices({{"arrow", "Arrow"}, {"orb", "Orb"}, {"caret", "Caret"}, {"comet", "Comet"},
                                 {"pointer", "3D pointer"}});
    // Kept for a user who has it; no longer offered once left.
    if (cursorSkin() == QLatin1String("ring"))
        list << QVariantMap{{"value", QStringLiteral("ring")}, {"title", QStringLiteral("Ring")}};
    return list;
}

QVariantList AssistantOptions::soundChoices()
{
    return choices({{"essential", "Essential"}, {"all", "All"}, {"off", "Off"}});
}

QString AssistantOptions::soundLevel() const
{
    return rawValue(m_in.store->settings().soundLevel);
}

QVariantList AssistantOptions::cadenceChoices()
{
    return choices({{"once", "Once, in the morning"},
                    {"three", "Three times (9, 1, 5)"},
                    {"five", "Five times (9, 12, 3, 6)"}});
}

QString AssistantOptions::cadence() const
{
    return m_in.store->settings().suggestionCadence;
}

QString AssistantOptions::writingStyle() const
{
    return m_in.store->settings().writingStyle;
}

QVariantMap AssistantOptions::switches() const
{
    const Settings& settings = m_in.store->settings();
    QVariantMap map;
    for (const Switch& entry : switchFields)
        map.insert(QString::fromLatin1(entry.name), settings.*entry.field);
    map.insert(playfulKey, playfulCharactersEnabled(*m_in.preferences));
    return map;
}

// With no hook, or before the first poll, the answer is no. secsTo counts whole seconds, so a poll
// at 12:00:00 still counts at 12:00:30 but not at 12:00:31.
bool AssistantOptions::extensionConnected() const
{
    const std::optional<QDateTime> polled = m_in.lastPollAt ? m_in.lastPollAt() : std::nullopt;
    return polled && polled->secsTo(m_in.now()) <= 30;
}

void AssistantOptions::setSwitch(const QString& name, bool on)
{
    if (name == playfulKey) {
        m_in.preferences->setBool(playfulKey, on);
        // Writing the preference does not go through setSettings, so the store has to be told
        // separately for the page to hear of it.
        m_in.store->notePreferencesChanged();
        return;
    }
    for (const Switch& entry : switchFields) {
        if (name != QLatin1String(entry.name))
            continue;
        Settings settings = m_in.store->settings();
        // An unchanged value is neither written nor announced, and so does not rebuild the notch
        // either.
        if (settings.*entry.field == on)
            return;
        settings.*entry.field = on;
        m_in.store->setSettings(settings);
        // Queued rather than called, so the rebuild starts only after the control's own handler
        // has returned. With this object as context, the call is dropped if the page goes away
        // first.
        if (name == QLatin1String("virtualNotch")
            && hookFilled(bool(m_in.rebuildNotch), "settingsui: assistant options", "rebuild notch"))
            QTimer::singleShot(0, this, m_in.rebuildNotch);
        return;
    }
}

// Any name is accepted and saved as it stands, and inkLabel() copes with unknown ones. The save
// must come before the hook, which takes no argument and so is not told the new theme.
void AssistantOptions::setInkTheme(const QString& name)
{
    Settings settings = m_in.store->settings();
    settings.inkTheme = name;
    m_in.store->setSettings(settings);
    if (hookFilled(bool(m_in.applyCursor), "settingsui: assistant options", "apply cursor"))
        m_in.applyCursor();
}

void AssistantOptions::setCursorSkin(const QString& name)
{
    Settings settings = m_in.store->settings();
    settings.cursorSkin = name;
    m_in.store->setSettings(settings);
    if (hookFilled(bool(m_in.applyCursor), "settingsui: assistant options", "apply cursor"))
        m_in.applyCursor();
}

// Unlike the text settings, this one is an enum: a level that does not decode is ignored and the
// saved one stays.
void AssistantOptions::setSoundLevel(const QString& level)
{
    const std::optional<SoundLevel> decoded = fromRaw<SoundLevel>(level);
    if (!decoded)
        return;
    Settings settings = m_in.store->settings();
    settings.soundLevel = *decoded;
    m_in.store->setSettings(settings);
}

void AssistantOptions::setCadence(const QString& cadence)
{
    Settings settings = m_in.store->settings();
    settings.suggestionCadence = cadence;
    m_in.store->setSettings(settings);
}

void AssistantOptions::setWritingStyle(const QString& style)
{
    Settings settings = m_in.store->settings();
    settings.writingStyle = style;
    m_in.store->setSettings(settings);
}

void AssistantOptions::setUpExtension()
{
    if (hookFilled(bool(m_in.setUpExtension), "settingsui: assistant options", "set up extension"))
        m_in.setUpExtension(QStringLiteral("com.google.Chrome"));
}

} // namespace vimsel
