/*
 * Backs the assistant settings page: it reads voice and switch values from the store, writes edits
 * back, and owns the models for the voice entry, the memory notes and the remaining options.
 * Values are read on demand, and a change in settings, preferences or the cloud account sends one
 * shared changed signal. Whether someone is signed in decides both which voice chooser appears and
 * whether a sample can be played. The store, cloud service and memory must be present at
 * construction, since they are dereferenced there.
 */
#include "settingsui/AssistantPageModel.h"

#include "cloud/CloudService.h"
#include "settingsui/MemoryNotes.h"
#include "settingsui/VoiceIdEntry.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <array>
#include <cmath>

namespace vimsel {

namespace {

// Held in Preferences while the switches in the table below live in Settings, hence its own branch
// in switches() and setSwitch().
const QString captionsAtBottomKey = QStringLiteral("captionsAtBottom");

struct Switch {
    const char* name;
    bool Settings::*field;
};

// The size has to equal the number of rows, as a spare entry would hold null pointers that the
// loops would follow.
constexpr std::array<Switch, 5> settingsSwitches{{
    {"speakAnswers", &Settings::speakAnswers},
    {"showCaptions", &Settings::showCaptions},
    {"quietOnCalls", &Settings::quietOnCalls},
    {"quietInFocus", &Settings::quietInFocus},
    {"memoryEnabled", &Settings::memoryEnabled},
}};

} // namespace

AssistantPageModel::AssistantPageModel(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
    , m_cloud(m_in.cloud)
    , m_voiceId(std::make_unique<VoiceIdEntry>(*m_in.store, *m_in.cloud))
    , m_notes(std::make_unique<MemoryNotes>(*m_in.memory))
{
    // The caller's hooks are kept, but its store and preferences are replaced by the page's own,
    // so both models read and write the same data.
    AssistantOptions::Inputs options = m_in.options;
    options.store = m_in.store;
    options.preferences = m_in.preferences;
    m_options = std::make_unique<AssistantOptions>(std::move(options));
    connect(m_in.store, &Store::settingsChanged, this, &AssistantPageModel::changed);
    connect(m_in.store, &Store::preferencesChanged, this, &AssistantPageModel::changed);
    connect(m_in.cloud, &CloudService::accountChanged, this, &AssistantPageModel::changed);
}

AssistantPageModel::~AssistantPageModel() = default;

// The QPointer turns null if the cloud service is destroyed first, and the page then counts as
// signed out.
bool AssistantPageModel::signedIn() const
{
    return m_cloud && m_cloud->hasAccount();
}

// The account is read only after signedIn() has passed. Any provider other than "openai", an empty
// one included, gets the natural voices.
QString AssistantPageModel::voiceChooser() const
{
    if (!signedIn())
        return QStringLiteral("signedOut");
    return m_cloud->account()->voiceProvider == QLatin1String("openai") ? QStringLiteral("builtIn")
                                                                         : QStringLiteral("natural");
}

// The table is built once, on first use, while the list is made on each call. The first text of a
// pair is the voice to save, the second its label.
QVariantList AssistantPageModel::builtInVoices()
{
    static const std::array<std::pair<const char*, const char*>, 13> voices{{
        {"marin", "Marin: natural, warm"},
        {"cedar", "Cedar: natural, calm"},
        {"alloy", "Alloy: neutral, clear"},
        {"ash", "Ash: confident"},
        {"ballad", "Ballad: soft, expressive"},
        {"coral", "Coral: friendly, bright"},
        {"echo", "Echo: steady"},
        {"fable", "Fable: storyteller"},
        {"nova", "Nova: upbeat"},
        {"onyx", "Onyx: deep"},
        {"sage", "Sage: calm, wise"},
        {"shimmer", "Shimmer: gentle"},
        {"verse", "Verse: lively"},
    }};
    QVariantList list;
    for (const auto& [value, title] : voices)
        list << QVariantMap{{"value", QString::fromLatin1(value)}, {"title", QString::fromLatin1(title)}};
    return list;
}

QString AssistantPageModel::vimselVoice() const
{
    return m_in.store->settings().vimselVoice;
}

void AssistantPageModel::setVimselVoice(const QString& voice)
{
    Settings settings = m_in.store->settings();
    settings.vimselVoice = voice;
    m_in.store->setSettings(settings);
}

double AssistantPageModel::speechSpeed() const
{
    return m_in.store->settings().speechSpeed;
}

// Limits the speed first and then rounds to one decimal: 1.26 becomes 12.6, then 13, and is saved
// as 1.3, while 0.2 is raised to 0.5.
void AssistantPageModel::setSpeechSpeed(double speed)
{
    // NaN would pass through the clamp and the rounding unchanged and be saved. Infinities are
    // refused too, not taken to the nearest end.
    if (!std::isfinite(speed))
        return;
    Settings settings = m_in.store->settings();
    // The slider's steps of 0.1 between 0.5 and 1.5.
    settings.speechSpeed = std::round(std::clamp(speed, Settings::minSpeechSpeed, Settings::maxSpeechSpeed) * 10.0) / 10.0;
    m_in.store->setSettings(settings);
}

QString AssistantPageModel::speedText() const
{
    return QString::number(speechSpeed(), 'f', 1) + QStringLiteral("×");
}

bool AssistantPageModel::canPreview() const
{
    return signedIn() && bool(m_in.previewVoice);
}

QVariantMap AssistantPageModel::switches() const
{
    const Settings& settings = m_in.store->settings();
    QVariantMap map;
    for (const Switch& entry : settingsSwitches)
        map.insert(QString::fromLatin1(entry.name), settings.*entry.field);
    map.insert(captionsAtBottomKey, m_in.preferences->boolValue(captionsAtBottomKey));
    return map;
}

void AssistantPageModel::setSwitch(const QString& name, bool on)
{
    if (name == captionsAtBottomKey) {
        m_in.preferences->setBool(captionsAtBottomKey, on);
        // The preference is written outside the store, so the store is told by hand and the page's
        // bindings can follow.
        m_in.store->notePreferencesChanged();
        return;
    }
    for (const Switch& entry : settingsSwitches) {
        if (name != QLatin1String(entry.name))
            continue;
        Settings settings = m_in.store->settings();
        settings.*entry.field = on;
        m_in.store->setSettings(settings);
        // Asked only when the switch is turned on, and after the choice is saved, so the setting
        // holds whatever the answer. Turning it on again asks the hook again.
        if (name == QLatin1String("quietInFocus") && on
            && hookFilled(bool(m_in.requestFocusAuthorization),
                          "settingsui: assistant page model", "request focus authorization"))
            m_in.requestFocusAuthorization();
        return;
    }
}

void AssistantPageModel::openAccount()
{
    if (hookFilled(bool(m_in.showSettings), "settingsui: assistant page model", "show settings"))
        m_in.showSettings(SettingsNavigation::Tab::account);
}

void AssistantPageModel::preview()
{
    // canPreview() covers both the account and the hook, so a press while signed out does nothing.
    if (canPreview())
        m_in.previewVoice();
}

} // namespace vimsel
