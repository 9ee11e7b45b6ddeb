#include "settingsui/VoiceIdEntry.h"

#include "cloud/CloudService.h"
#include "kit/TextTrim.h"
#include "store/Store.h"

#include <QRegularExpression>

namespace vimsel {

VoiceIdEntry::VoiceIdEntry(Store& store, CloudService& cloud, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_cloud(&cloud)
{
    m_followed = saved();
    m_draft = m_followed;
    connect(&m_store, &Store::settingsChanged, this, &VoiceIdEntry::followSaved);
}

QString VoiceIdEntry::saved() const
{
    return m_store.settings().elevenVoiceID;
}

void VoiceIdEntry::save(const QString& id)
{
    Settings settings = m_store.settings();
    settings.elevenVoiceID = id;
    m_store.setSettings(settings);
}

void VoiceIdEntry::setDraft(const QString& draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    Q_EMIT changed();
}

QString VoiceIdEntry::statusKind() const
{
    if (m_status == QLatin1String(savedLine))
        return QStringLiteral("saved");
    if (!m_status.isEmpty() && m_status != QLatin1String(checkingLine))
        return QStringLiteral("warning");
    return QStringLiteral("plain");
}

QString VoiceIdEntry::statusLine() const
{
    if (!m_status.isEmpty())
        return m_status;
    if (!saved().isEmpty())
        return QStringLiteral("Using ElevenLabs voice ") + saved()
               + QStringLiteral(". Clear the box and press Use this voice to go back to the default.");
    return QStringLiteral("Using Vimsel's default voice. Copy a voice's ID from the ElevenLabs Voice Library and "
                          "paste it here for another.");
}

bool VoiceIdEntry::canUse() const
{
    return !m_checking && trimmedSpaces(m_draft) != saved();
}

void VoiceIdEntry::submit()
{
    const QString id = m_draft.trimmed();
    if (id.isEmpty()) {
        m_draft.clear();
        m_status.clear();
        save(QString());
        Q_EMIT changed();
        return;
    }
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{20}$"));
    if (!pattern.match(id).hasMatch()) {
        m_status = QString::fromUtf8(patternLine);
        Q_EMIT changed();
        return;
    }
    m_draft = id;
    m_checking = true;
    m_status = QString::fromUtf8(checkingLine);
    const int generation = ++m_generation;
    Q_EMIT changed();
    runCheck(this, m_cloud, id, generation);
}

QCoro::Task<> VoiceIdEntry::runCheck(QPointer<VoiceIdEntry> self, QPointer<CloudService> cloud, QString id,
                                     int generation)
{
    if (!cloud)
        co_return;
    const std::optional<QString> message = co_await cloud->checkVoice(id);
    if (!self || generation != self->m_generation)
        co_return;
    if (message) {
        self->m_status = *message;
    } else {
        self->save(id);
        self->m_status = QString::fromUtf8(savedLine);
    }
    self->m_checking = false;
    Q_EMIT self->changed();
}

void VoiceIdEntry::picked()
{
    ++m_generation;
    m_status.clear();
    m_checking = false;
    Q_EMIT changed();
}

void VoiceIdEntry::followSaved()
{
    const QString now = saved();
    if (now == m_followed)
        return;
    m_followed = now;
    if (m_draft != now)
        m_status.clear();
    m_draft = now;
    Q_EMIT changed();
}

void VoiceIdEntry::reload()
{
    m_draft = saved();
    Q_EMIT changed();
}

} // namespace vimsel
