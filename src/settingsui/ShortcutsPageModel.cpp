#include "settingsui/ShortcutsPageModel.h"

#include "dictation/KeyCaps.h"
#include "dictation/ShortcutRecorder.h"
#include "dictation/SystemHotKeys.h"
#include "dictation/TriggerKeyRules.h"
#include "platform/KeyCodes.h"
#include "platform/SystemShortcutList.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <algorithm>
#include <span>

namespace vimsel {

namespace {

const QString drawWhileTalkingKey = QStringLiteral("drawWhileTalking");

struct ActionRow {
    ShortcutAction action;
    const char* label;
    const char* detail;
};

constexpr ActionRow holdGroup[] = {
    {ShortcutAction::talk, "Hold to talk to your screen", ""},
    {ShortcutAction::typePrompt, "Type a question", ""},
    {ShortcutAction::handsFreeTalk, "Hands-free Talk", ""},
};

constexpr ActionRow actionGroup[] = {
    {ShortcutAction::command, nullptr, "Edit selected text by voice."},
    {ShortcutAction::writeFromScreen, nullptr, "Say what to write; Vimsel reads the screen and types the draft."},
    {ShortcutAction::pointAndAsk, nullptr, "Circle something, then hold Talk and ask about it."},
    {ShortcutAction::handOff, nullptr, "Drag over the screen, say what to do; Vimsel pastes both."},
    {ShortcutAction::pasteLast, nullptr, ""},
    {ShortcutAction::dictate, nullptr, ""},
    {ShortcutAction::handsFree, nullptr, ""},
    {ShortcutAction::openHome, nullptr, ""},
    {ShortcutAction::meetingNotes, nullptr, ""},
};

// The key that works a stored trigger key here, as the pickers show it.
TriggerKey shownKey(TriggerKey key)
{
    return reachableTrigger(key);
}

// The key codes a dictation key covers, as the keys that work them report.
QList<qint64> coveredCodes(TriggerKey key)
{
    QList<qint64> codes;
    for (qint64 code : TriggerKeyRule::of(key).codes)
        codes.append(platform::KeyCodes::standIn(code));
    return codes;
}

} // namespace

ShortcutsPageModel::ShortcutsPageModel(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
    , m_recorder(m_in.recorder)
{
    connect(m_in.store, &Store::settingsChanged, this, &ShortcutsPageModel::changed);
    connect(m_in.store, &Store::preferencesChanged, this, &ShortcutsPageModel::changed);
    connect(m_in.recorder, &ShortcutRecorder::recordingForChanged, this, &ShortcutsPageModel::changed);
}

ShortcutsPageModel::~ShortcutsPageModel()
{
    if (m_recorder && m_recorder->recordingFor())
        m_recorder->cancel();
}

QList<TriggerKey> ShortcutsPageModel::offeredKeys()
{
    return {TriggerKey::rightOption, TriggerKey::rightCommand, TriggerKey::rightControl};
}

QVariantList ShortcutsPageModel::keyChoices() const
{
    QVariantList out;
    for (TriggerKey key : offeredKeys())
        out.append(QVariantMap{{QStringLiteral("value"), rawValue(key)}, {QStringLiteral("title"), title(key)}});
    return out;
}

QString ShortcutsPageModel::keyValue() const
{
    return rawValue(shownKey(m_in.store->settings().triggerKey));
}

QVariantList ShortcutsPageModel::secondChoices() const
{
    QVariantList out{QVariantMap{{QStringLiteral("value"), QString()}, {QStringLiteral("title"), QStringLiteral("None")}}};
    const TriggerKey first = shownKey(m_in.store->settings().triggerKey);
    for (TriggerKey key : offeredKeys()) {
        if (key != first)
            out.append(QVariantMap{{QStringLiteral("value"), rawValue(key)}, {QStringLiteral("title"), title(key)}});
    }
    return out;
}

QString ShortcutsPageModel::secondValue() const
{
    const Settings settings = m_in.store->settings();
    if (!settings.alternateTriggerKey)
        return {};
    const TriggerKey second = shownKey(*settings.alternateTriggerKey);
    return second == shownKey(settings.triggerKey) ? QStringLiteral("same") : rawValue(second);
}

void ShortcutsPageModel::chooseKey(const QString& value)
{
    const std::optional<TriggerKey> key = fromRaw<TriggerKey>(value);
    if (!key || !offeredKeys().contains(*key))
        return;
    Settings settings = m_in.store->settings();
    // A stored key that already works as the chosen one stays as it is.
    if (shownKey(settings.triggerKey) == *key)
        return;
    settings.triggerKey = *key;
    m_in.store->setSettings(settings);
}

void ShortcutsPageModel::chooseSecondKey(const QString& value)
{
    Settings settings = m_in.store->settings();
    if (value.isEmpty()) {
        if (!settings.alternateTriggerKey)
            return;
        settings.alternateTriggerKey.reset();
    } else {
        const std::optional<TriggerKey> key = fromRaw<TriggerKey>(value);
        if (!key || !offeredKeys().contains(*key) || *key == shownKey(settings.triggerKey)
            || (settings.alternateTriggerKey && shownKey(*settings.alternateTriggerKey) == *key))
            return;
        settings.alternateTriggerKey = key;
    }
    m_in.store->setSettings(settings);
}

QSet<SystemHotKey> ShortcutsPageModel::takenKeys() const
{
    if (!m_in.system)
        return {};
    QList<QVariantMap> entries = m_in.system->entries();
    if (entries != m_readEntries) {
        m_takenKeys = takenSystemHotKeys(entries);
        m_readEntries = std::move(entries);
    }
    return m_takenKeys;
}

QVariantList ShortcutsPageModel::holdRows() const
{
    const QSet<SystemHotKey> taken = takenKeys();
    QVariantList out;
    for (const ActionRow& row : holdGroup)
        out.append(this->row(row.action, true, taken));
    return out;
}

QVariantList ShortcutsPageModel::actionRows() const
{
    const QSet<SystemHotKey> taken = takenKeys();
    QVariantList out;
    for (const ActionRow& row : actionGroup)
        out.append(this->row(row.action, false, taken));
    return out;
}

QList<Shortcut> ShortcutsPageModel::shortcutsOf(ShortcutAction action) const
{
    QList<Shortcut> out;
    for (const Shortcut& shortcut : m_in.store->settings().customShortcuts) {
        if (shortcut.action == action)
            out.append(shortcut);
    }
    return out;
}

QVariantMap ShortcutsPageModel::row(ShortcutAction action, bool holdGroupRow, const QSet<SystemHotKey>& taken) const
{
    const auto& group = holdGroupRow ? std::span<const ActionRow>(holdGroup) : std::span<const ActionRow>(actionGroup);
    const auto found = std::find_if(group.begin(), group.end(), [&](const ActionRow& r) { return r.action == action; });
    const QString label = found->label ? QString::fromUtf8(found->label) : title(action);

    const QString keys = dictationKeyCaps(m_in.store->settings().triggerKey).join(u' ');
    QString emptyText = QStringLiteral("—");
    if (action == ShortcutAction::dictate)
        emptyText = QStringLiteral("Same as holding ") + keys;
    else if (action == ShortcutAction::handsFree)
        emptyText = QStringLiteral("Same as double-tapping ") + keys;

    QStringList chips;
    for (const Shortcut& shortcut : shortcutsOf(action))
        chips.append(shortcut.trigger.displayName());

    return {{QStringLiteral("action"), rawValue(action)},
            {QStringLiteral("label"), label},
            {QStringLiteral("title"), title(action)},
            {QStringLiteral("removeHelp"), QStringLiteral("Remove the shortcut for ") + title(action)},
            {QStringLiteral("detail"), QString::fromUtf8(found->detail)},
            {QStringLiteral("emptyText"), emptyText},
            {QStringLiteral("chips"), chips},
            {QStringLiteral("recording"), m_recorder && m_recorder->recordingFor() == action},
            {QStringLiteral("warnings"), warnings(action, taken)}};
}

std::optional<QString> ShortcutsPageModel::sharedWarning(ShortcutAction action) const
{
    const Settings settings = m_in.store->settings();
    for (const Shortcut& shortcut : shortcutsOf(action)) {
        for (const Shortcut& other : settings.customShortcuts) {
            if (other.action != action && other.trigger == shortcut.trigger)
                return shortcut.trigger.displayName() + QStringLiteral(" is also used by “") + title(other.action)
                       + QStringLiteral("”. Only one of them will run.");
        }
        if (shortcut.trigger.kind != ShortcutTrigger::Kind::modifier)
            continue;
        const QList<TriggerKey> keys = settings.triggerKeys();
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (coveredCodes(keys[i]).contains(shortcut.trigger.code))
                return shortcut.trigger.displayName() + QStringLiteral(" is your ")
                       + (i == 1 ? QStringLiteral("second ") : QString())
                       + QStringLiteral("dictation key, so holding it dictates instead.");
        }
    }
    return std::nullopt;
}

std::optional<QString> ShortcutsPageModel::desktopWarning(ShortcutAction action, const QSet<SystemHotKey>& taken) const
{
    const std::optional<Shortcut> used = firstSystemShortcutConflict(shortcutsOf(action), taken);
    if (!used || !m_in.system)
        return std::nullopt;
    return QStringLiteral("Your desktop already uses ") + used->trigger.displayName() + QStringLiteral(" (")
           + m_in.system->place() + QStringLiteral("), so it won't reach Vimsel. Pick another or turn that one off.");
}

QStringList ShortcutsPageModel::warnings(ShortcutAction action) const
{
    return warnings(action, takenKeys());
}

QStringList ShortcutsPageModel::warnings(ShortcutAction action, const QSet<SystemHotKey>& taken) const
{
    QStringList out;
    if (m_recorder && m_recorder->refusedFor() == action)
        out.append(m_recorder->refusal());
    if (const std::optional<QString> shared = sharedWarning(action))
        out.append(*shared);
    if (const std::optional<QString> desktop = desktopWarning(action, taken))
        out.append(*desktop);
    return out;
}

bool ShortcutsPageModel::drawWhileTalking() const
{
    return m_in.preferences->boolValue(drawWhileTalkingKey, true);
}

void ShortcutsPageModel::setDrawWhileTalking(bool on)
{
    m_in.preferences->setBool(drawWhileTalkingKey, on);
    m_in.store->notePreferencesChanged();
}

void ShortcutsPageModel::record(const QString& action)
{
    if (m_recorder)
        m_recorder->start(action);
}

void ShortcutsPageModel::cancel()
{
    if (m_recorder && m_recorder->recordingFor())
        m_recorder->cancel();
}

void ShortcutsPageModel::remove(const QString& action)
{
    const std::optional<ShortcutAction> parsed = fromRaw<ShortcutAction>(action);
    if (!parsed)
        return;
    Settings settings = m_in.store->settings();
    settings.customShortcuts.removeIf([&](const Shortcut& shortcut) { return shortcut.action == *parsed; });
    m_in.store->setSettings(settings);
}

} // namespace vimsel
