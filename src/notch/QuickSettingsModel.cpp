#include "notch/QuickSettingsModel.h"

#include "cloud/CloudService.h"
#include "kit/Graphemes.h"
#include "notch/HomePanelController.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "store/Store.h"

namespace vimsel {

namespace {
const char* const owner = "notch: quick settings";
const QString captionsKey = QStringLiteral("captionsAtBottom");
}

QuickSettingsModel::QuickSettingsModel(HomePanelController& panel, QObject* parent)
    : QObject(parent)
    , m_panel(panel)
{
    if (Store* store = m_panel.sources().store)
        connect(store, &Store::settingsChanged, this, &QuickSettingsModel::changed);
    if (CloudService* cloud = m_panel.sources().cloud)
        connect(cloud, &CloudService::accountChanged, this, &QuickSettingsModel::changed);
}

QString QuickSettingsModel::account() const
{
    CloudService* cloud = m_panel.sources().cloud;
    if (cloud && cloud->hasAccount())
        return QStringLiteral("account");
    if (cloud && cloud->storedToken())
        return QStringLiteral("checking");
    return QStringLiteral("signedOut");
}

QString QuickSettingsModel::email() const
{
    CloudService* cloud = m_panel.sources().cloud;
    return cloud ? cloud->accountEmail() : QString();
}

QString QuickSettingsModel::initials() const
{
    return Graphemes::left(email(), 2).toUpper();
}

bool QuickSettingsModel::speakAnswers() const
{
    Store* store = m_panel.sources().store;
    return store && store->settings().speakAnswers;
}

bool QuickSettingsModel::captions() const
{
    Preferences* preferences = m_panel.sources().preferences;
    return preferences && preferences->boolValue(captionsKey);
}

bool QuickSettingsModel::quietOnCalls() const
{
    Store* store = m_panel.sources().store;
    return store && store->settings().quietOnCalls;
}

QString QuickSettingsModel::soundLevel() const
{
    Store* store = m_panel.sources().store;
    switch (store ? store->settings().soundLevel : SoundLevel::essential) {
    case SoundLevel::all:
        return QStringLiteral("all");
    case SoundLevel::off:
        return QStringLiteral("off");
    case SoundLevel::essential:
        break;
    }
    return QStringLiteral("essential");
}

void QuickSettingsModel::setSpeakAnswers(bool on)
{
    if (Store* store = m_panel.sources().store; hookFilled(store, owner, "store")) {
        Settings settings = store->settings();
        settings.speakAnswers = on;
        store->setSettings(settings);
    }
}

void QuickSettingsModel::setCaptions(bool on)
{
    if (Preferences* preferences = m_panel.sources().preferences; hookFilled(preferences, owner, "preferences"))
        preferences->setBool(captionsKey, on);
    Q_EMIT changed();
}

void QuickSettingsModel::setQuietOnCalls(bool on)
{
    if (Store* store = m_panel.sources().store; hookFilled(store, owner, "store")) {
        Settings settings = store->settings();
        settings.quietOnCalls = on;
        store->setSettings(settings);
    }
}

void QuickSettingsModel::setSoundLevel(const QString& level)
{
    Store* store = m_panel.sources().store;
    if (!hookFilled(store, owner, "store"))
        return;
    Settings settings = store->settings();
    settings.soundLevel = level == QLatin1String("all")   ? SoundLevel::all
                          : level == QLatin1String("off") ? SoundLevel::off
                                                          : SoundLevel::essential;
    store->setSettings(settings);
}

void QuickSettingsModel::signIn()
{
    m_panel.hide();
    if (const HomeSources& sources = m_panel.sources(); hookFilled(bool(sources.showSettings), owner, "show settings"))
        sources.showSettings(SettingsNavigation::Tab::account);
}

void QuickSettingsModel::openSettings()
{
    m_panel.hide();
    if (const HomeSources& sources = m_panel.sources(); hookFilled(bool(sources.showSettings), owner, "show settings"))
        sources.showSettings(SettingsNavigation::Tab::home);
}

} // namespace vimsel
