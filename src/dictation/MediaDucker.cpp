#include "dictation/MediaDucker.h"

#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cmath>

namespace vimsel {

namespace {

std::atomic<bool> g_ducked{false};
constexpr qint64 fileLimit = 1024 * 1024;
// Sound servers amplify up to a few times the normal volume.
constexpr double maxVolume = 16;

} // namespace

MediaDucker::MediaDucker(platform::StreamVolumes& volumes, QString folder)
    : m_volumes(volumes)
    , m_folder(std::move(folder))
{
}

bool MediaDucker::isDucked()
{
    return g_ducked;
}

QString MediaDucker::path() const
{
    return QDir(m_folder).filePath(QLatin1String(fileName));
}

void MediaDucker::duck(double target)
{
    if (m_saved)
        return;
    const std::optional<QList<platform::StreamVolumes::Stream>> streams = m_volumes.others();
    if (!streams)
        return;
    QList<Saved> saved;
    for (const platform::StreamVolumes::Stream& stream : *streams) {
        if (stream.volume > target)
            saved.append({stream.index, stream.identity, stream.restoreKey, stream.volume});
    }
    if (saved.isEmpty())
        return;
    // Without the saved volumes on disk a crash would leave the sound low.
    if (!writeSaved(saved)) {
        diagnosticLog(QStringLiteral("dictation: could not save the volumes, so other sound stays as it is"));
        return;
    }
    m_saved = saved;
    bool lowered = false;
    for (const Saved& stream : saved)
        lowered = m_volumes.setVolume(stream.index, target) || lowered;
    g_ducked = lowered;
}

void MediaDucker::restore()
{
    if (!m_saved)
        return;
    const QList<Saved> saved = *std::exchange(m_saved, std::nullopt);
    g_ducked = false;
    const QList<platform::StreamVolumes::Stream> now = m_volumes.others().value_or(QList<platform::StreamVolumes::Stream>{});
    for (const Saved& stream : saved) {
        const bool playing = std::any_of(now.begin(), now.end(), [&](const platform::StreamVolumes::Stream& s) {
            return s.index == stream.index && s.identity == stream.identity;
        });
        if (playing)
            m_volumes.setVolume(stream.index, stream.volume);
        else
            m_volumes.setRememberedVolume(stream.restoreKey, stream.volume);
    }
    QFile::remove(path());
}

void MediaDucker::restoreLeftover()
{
    if (m_saved || !QFile::exists(path()))
        return;
    const std::optional<QList<Saved>> saved = readSaved();
    if (!saved) {
        diagnosticLog(QStringLiteral("dictation: ducking.json could not be read; removed"));
        QFile::remove(path());
        return;
    }
    diagnosticLog(QStringLiteral("dictation: putting back the sound lowered by the last run"));
    m_saved = saved;
    restore();
}

bool MediaDucker::writeSaved(const QList<Saved>& saved) const
{
    QJsonArray streams;
    for (const Saved& stream : saved) {
        streams.append(QJsonObject{{QStringLiteral("index"), qint64(stream.index)},
                                   {QStringLiteral("identity"), stream.identity},
                                   {QStringLiteral("restoreKey"), stream.restoreKey},
                                   {QStringLiteral("volume"), stream.volume}});
    }
    QDir().mkpath(m_folder);
    return SafeFileWriter::write(path(), QJsonDocument(QJsonObject{{QStringLiteral("streams"), streams}})
                                             .toJson(QJsonDocument::Compact));
}

std::optional<QList<MediaDucker::Saved>> MediaDucker::readSaved() const
{
    const SafeFileReader::Result file = SafeFileReader::read(path(), fileLimit);
    if (!file.isRead())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes);
    if (!document.isObject() || !document.object().value(QStringLiteral("streams")).isArray())
        return std::nullopt;
    QList<Saved> saved;
    for (const QJsonValue& value : document.object().value(QStringLiteral("streams")).toArray()) {
        const QJsonObject object = value.toObject();
        const double index = object.value(QStringLiteral("index")).toDouble(-1);
        const double volume = object.value(QStringLiteral("volume")).toDouble(-1);
        if (!std::isfinite(index) || index < 0 || index > 0xFFFFFFFE || index != std::floor(index)
            || !std::isfinite(volume) || volume < 0 || volume > maxVolume)
            return std::nullopt;
        saved.append({quint32(index), object.value(QStringLiteral("identity")).toString(),
                      object.value(QStringLiteral("restoreKey")).toString(), volume});
    }
    return saved;
}

} // namespace vimsel
