#include "speech/MicTrouble.h"

#include "speech/AudioDevice.h"
#include "store/DiagnosticLog.h"
#include "store/Store.h"

#include <QPointer>

#include <chrono>
#include <limits>

namespace vimsel {

MicTrouble::MicTrouble(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_shownAt(-std::numeric_limits<double>::infinity())
{
    if (!m_services.microphoneUID)
        m_services.microphoneUID = [] { return Store::shared().settings().microphoneUID; };
    if (!m_services.now) {
        m_services.now = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    }
}

QUrl MicTrouble::view()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Speech/qml/MicTroubleCard.qml"));
}

QString MicTrouble::message() const
{
    return QStringLiteral("Listening through ") + m_microphone
        + QStringLiteral(". Is it muted, or should I use another one?");
}

QString MicTrouble::microphoneName(const QString& uid)
{
    const QList<InputDeviceEntry> inputs = listInputDevices();
    for (const InputDeviceEntry& entry : inputs) {
        if (!uid.isEmpty() && entry.uid == uid)
            return entry.name;
    }
    for (const InputDeviceEntry& entry : inputs) {
        if (entry.isBuiltIn)
            return entry.name;
    }
    return QStringLiteral("this computer's microphone");
}

void MicTrouble::noteSilentTake()
{
    const double now = m_services.now();
    QList<double> recent;
    for (double at : std::as_const(m_silences)) {
        if (now - at < silenceWindow)
            recent.append(at);
    }
    recent.append(now);
    m_silences = recent;
    if (m_silences.size() < 2)
        return;
    if (now - m_shownAt > showInterval) {
        m_silences.clear();
        m_shownAt = now;
        show();
    }
}

void MicTrouble::show()
{
    const QString uid = m_services.microphoneUID();
    const QString name = microphoneName(uid);
    if (name != m_microphone) {
        m_microphone = name;
        Q_EMIT microphoneChanged();
    }
    QPointer<MicTrouble> self(this);
    auto closeIt = [self] {
        if (self)
            self->close();
    };
    NotchPresenter* notch = m_services.notch;
    if (notch)
        notch->present(this, view(), NotchPresenter::Slot::Notice, kind(), closeIt);
    auto* life = new NotchLife(lifeSeconds, std::nullopt, closeIt, this);
    if (notch && notch->hovered())
        life->setHeld(true);
    if (notch)
        notch->addLife(this, life);
    setLife(life);
}

void MicTrouble::close()
{
    setLife(nullptr);
    if (hookFilled(bool(m_services.notch), "speech: mic trouble", "notch"))
        m_services.notch->dismiss(this);
}

void MicTrouble::chooseMicrophone()
{
    close();
    if (hookFilled(bool(m_services.showGeneralSettings), "speech: mic trouble", "show general settings"))
        m_services.showGeneralSettings();
}

void MicTrouble::setLife(NotchLife* life)
{
    if (m_life == life)
        return;
    if (m_life)
        m_life->deleteLater();
    m_life = life;
    Q_EMIT lifeChanged();
}

} // namespace vimsel
