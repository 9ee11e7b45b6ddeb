/*
 * Loads the account's voices asynchronously and combines them with the store's settings each time
 * a property is read, so the chosen mark and speed have no copy here. Account changes and a first
 * deferred call lead to reload(), which numbers the request and hands it to runLoad(); only the
 * newest number may write its result. Picks and speed changes go out through the store, and its
 * settingsChanged signal brings them back to the bindings.
 */
#include "onboarding/VoiceListModel.h"

#include "cloud/CloudService.h"
#include "onboarding/AccountViews.h"
#include "onboarding/VoiceChoice.h"
#include "store/Store.h"

#include <QTimer>

#include <algorithm>

namespace vimsel {

VoiceListModel::VoiceListModel(QObject* parent) : VoiceListModel(AccountViews::shared().cloud, &Store::shared(), parent)
{
}

VoiceListModel::VoiceListModel(CloudService* cloud, Store* store, QObject* parent)
    : QObject(parent)
    , m_cloud(cloud)
    , m_store(store)
{
    // setSpeed() and pick() emit no changed of their own, so bindings rely on this connection to
    // see a new speed or choice.
    if (m_store)
        connect(m_store, &Store::settingsChanged, this, &VoiceListModel::changed);
    if (m_cloud) {
        connect(m_cloud, &CloudService::accountChanged, this, [this] {
            Q_EMIT changed();
            // An account change under the same address refreshes the properties without fetching
            // the voices again.
            if (m_cloud->accountEmail() != m_key)
                reload();
        });
    }
    // The first load waits for the creator's settings (forSwitch).
    QTimer::singleShot(0, this, [this] {
        // An account change may already have started a load before this timer fires; m_started
        // then prevents a second one.
        if (!m_started)
            reload();
    });
}

VoiceListModel::~VoiceListModel()
{
    // The sample is played through shared hooks, not by this object, so it would not end merely
    // because the model is destroyed.
    stopSample();
}

void VoiceListModel::setForSwitch(bool forSwitch)
{
    if (forSwitch == m_forSwitch)
        return;
    m_forSwitch = forSwitch;
    Q_EMIT changed();
}

QVariantList VoiceListModel::voices() const
{
    const QString stored = m_store ? m_store->settings().elevenVoiceID : QString();
    QVariantList out;
    for (const CloudVoice& voice : m_list.voices) {
        out.append(QVariantMap{
            {QStringLiteral("id"), voice.id},
            {QStringLiteral("name"), voice.name},
            {QStringLiteral("detail"), voice.description},
            {QStringLiteral("cardDetail"), voice.description.isEmpty() ? QStringLiteral("Natural") : voice.description},
            {QStringLiteral("chosen"), VoiceChoice::isChosen(voice, m_list, stored)},
        });
    }
    return out;
}

QString VoiceListModel::area() const
{
    const std::optional<CloudAccount> account = m_cloud ? m_cloud->account() : std::nullopt;
    // The settings grid passes this test for any account, while the switch also needs the matching
    // provider, so a list left from an earlier account stays hidden there.
    const bool natural = !m_forSwitch || VoiceChoice::offersNaturalVoices(account);
    if (natural && !m_list.voices.isEmpty())
        return QStringLiteral("voices");
    if (account && account->voiceProvider == QStringLiteral("openai"))
        return QStringLiteral("openai");
    // An account without voices keeps reading "loading", even after a load that failed or came
    // back empty.
    return account ? QStringLiteral("loading") : QStringLiteral("signedOut");
}

QString VoiceListModel::currentName() const
{
    return VoiceChoice::currentName(m_list, m_store ? m_store->settings().elevenVoiceID : QString());
}

double VoiceListModel::speed() const
{
    return m_store ? m_store->settings().speechSpeed : 1.0;
}

void VoiceListModel::setSpeed(double speed)
{
    if (!m_store)
        return;
    Settings settings = m_store->settings();
    // A request for 2.0 becomes 1.3 and one for 0.1 becomes 0.7; if that equals the stored speed,
    // nothing is written.
    const double clamped = std::clamp(speed, slowest, fastest);
    if (settings.speechSpeed == clamped)
        return;
    settings.speechSpeed = clamped;
    m_store->setSettings(settings);
}

QString VoiceListModel::speedText() const
{
    return speedText(speed());
}

QString VoiceListModel::speedText(double speed)
{
    // One decimal with a point whatever the locale.
    return QString::number(speed, 'f', 1) + QChar(0x00D7);
}

void VoiceListModel::pick(const QString& id)
{
    const auto voice = std::find_if(m_list.voices.cbegin(), m_list.voices.cend(),
                                    [&id](const CloudVoice& candidate) { return candidate.id == id; });
    if (voice == m_list.voices.cend()) {
        // "Vimsel's voice" of an account on the other provider: nothing to choose.
        stopSample();
        return;
    }
    // Copied because picked() and the settings write run other code, which could replace m_list
    // and leave the iterator dangling.
    const CloudVoice chosen = *voice;
    Q_EMIT picked();
    if (m_store) {
        Settings settings = m_store->settings();
        settings.elevenVoiceID = VoiceChoice::storedID(chosen, m_list);
        m_store->setSettings(settings);
    }
    // The previous sample ends even when the new voice has no preview to play.
    stopSample();
    const AccountViews& views = AccountViews::shared();
    if (chosen.previewURL && views.playSample)
        views.playSample(*chosen.previewURL);
}

void VoiceListModel::stopSample()
{
    if (const AccountViews& views = AccountViews::shared(); views.stopSample)
        views.stopSample();
}

void VoiceListModel::reload()
{
    m_started = true;
    // Every call takes a new number, including those that start no fetch, so a sign-out also
    // invalidates a request still under way.
    const int generation = ++m_generation;
    m_key = m_cloud ? m_cloud->accountEmail() : QString();
    const std::optional<CloudAccount> account = m_cloud ? m_cloud->account() : std::nullopt;
    if (m_forSwitch) {
        // An offered voice implies an account, and an account implies a cloud, so runLoad() can
        // use its pointer without a check before the first wait.
        if (VoiceChoice::offersNaturalVoices(account))
            runLoad(this, m_cloud, generation);
        return;
    }
    m_loading = true;
    Q_EMIT changed();
    if (!account) {
        m_loading = false;
        Q_EMIT changed();
        Q_EMIT loaded(false);
        return;
    }
    runLoad(this, m_cloud, generation);
}

QCoro::Task<> VoiceListModel::runLoad(QPointer<VoiceListModel> self, QPointer<CloudService> cloud, int generation)
{
    CloudResult<CloudVoiceList> fetched = co_await cloud->fetchVoices();
    // The model may be gone or a newer reload() may have run during the wait: if load 1 answers
    // after load 2 began, 1 differs from 2 and its result is dropped.
    if (!self || generation != self->m_generation)
        co_return;
    bool any = false;
    // A failed fetch leaves the previous list in place and reports false through loaded().
    if (fetched) {
        self->m_list = std::move(fetched).value();
        any = !self->m_list.voices.isEmpty();
    }
    self->m_loading = false;
    Q_EMIT self->changed();
    if (!self->m_forSwitch)
        Q_EMIT self->loaded(any);
}

} // namespace vimsel
