/*
 * Reads and sets the volumes of other programs' playback streams on the sound server, including
 * the volume remembered for streams that are not playing. Each public call opens its own
 * PulseSession, hands the server a C callback with a pointer to a local struct, and reads that
 * struct after wait() returns. The callbacks get list entries one at a time, with eol at 0 for an
 * entry, above 0 at the end and below 0 on an error. Listing takes two queries, sink inputs and
 * then sources, so that streams feeding a virtual microphone can be dropped.
 */
#include "platform/audio/PulseStreamVolumes.h"

#include "platform/audio/PulseSession.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <pulse/ext-stream-restore.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <vector>

namespace vimsel::platform {

namespace {

// An empty string stands for a missing list as well as a missing key, so callers test for empty
// and not for null.
QString property(pa_proplist* list, const char* key)
{
    const char* value = list ? pa_proplist_gets(list, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// The key module-stream-restore files a sink input under.
QString restoreKeyOf(pa_proplist* list)
{
    // The first property that is set wins, so the order matters: a stream with the role "music"
    // and the application name "Player" gets "sink-input-by-media-role:music". With none of the
    // four set the key is empty, which setRememberedVolume() refuses.
    if (const QString role = property(list, PA_PROP_MEDIA_ROLE); !role.isEmpty())
        return QStringLiteral("sink-input-by-media-role:") + role;
    if (const QString id = property(list, PA_PROP_APPLICATION_ID); !id.isEmpty())
        return QStringLiteral("sink-input-by-application-id:") + id;
    if (const QString name = property(list, PA_PROP_APPLICATION_NAME); !name.isEmpty())
        return QStringLiteral("sink-input-by-application-name:") + name;
    if (const QString media = property(list, PA_PROP_MEDIA_NAME); !media.isEmpty())
        return QStringLiteral("sink-input-by-media-name:") + media;
    return {};
}

// Turns a factor, where 1.0 is PA_VOLUME_NORM (65536), into the server's integer scale. The clamp
// keeps the cast in range, and adding 0.5 rounds to nearest: 0.3 gives 19660.8, then 19661.
pa_volume_t toPulse(double volume)
{
    return pa_volume_t(std::clamp(volume, 0.0, double(PA_VOLUME_MAX) / PA_VOLUME_NORM) * PA_VOLUME_NORM + 0.5);
}

struct Listing {
    QList<StreamVolumes::Stream> streams;
    // The sink each stream plays into, by stream index.
    QHash<quint32, quint32> sinks;
    // Must be set before the query starts, since collect() compares each entry with it.
    QString ownPid;
    bool failed = false;
};

// What the server's sources are made of: for a source that records another
// (a remapped or filtered microphone) its master, for a sink's monitor that
// sink.
struct Sources {
    struct Source {
        QString master;
        // PA_INVALID_INDEX marks a source that is not a sink's monitor.
        quint32 monitorOf = PA_INVALID_INDEX;
    };
    QHash<QString, Source> byName;
    bool failed = false;

    // The sinks whose sound a source that is no monitor records: what
    // plays into them is a microphone's own signal.
    QSet<quint32> microphoneSinks() const
    {
        QSet<quint32> sinks;
        for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
            // A plain monitor just records what its sink plays, which says nothing about a
            // microphone.
            if (it->monitorOf != PA_INVALID_INDEX)
                continue;
            // Follows the master names upwards. If "filtered" has the master "virtual.monitor" and
            // that one monitors sink 5, sink 5 is added. An unknown name or an empty master ends
            // the walk with nothing added, and the limit of 8 steps ends it when masters name each
            // other in a circle.
            QString master = it->master;
            // A chain of filters ends at a real device or at a monitor.
            for (int depth = 0; depth < 8 && !master.isEmpty(); ++depth) {
                const auto found = byName.constFind(master);
                if (found == byName.cend())
                    break;
                if (found->monitorOf != PA_INVALID_INDEX) {
                    sinks.insert(found->monitorOf);
                    break;
                }
                master = found->master;
            }
        }
        return sinks;
    }
};

void collectSource(pa_context*, const pa_source_info* info, int eol, void* data)
{
    auto* sources = static_cast<Sources*>(data);
    if (eol < 0) {
        sources->failed = true;
        return;
    }
    if (eol > 0 || !info || !info->name)
        return;
    // The names are copied into QStrings because the server library's info is valid only during
    // the callback.
    sources->byName.insert(QString::fromUtf8(info->name),
                           {property(info->proplist, PA_PROP_DEVICE_MASTER_DEVICE), info->monitor_of_sink});
}

void collect(pa_context*, const pa_sink_input_info* info, int eol, void* data)
{
    auto* listing = static_cast<Listing*>(data);
    if (eol < 0) {
        listing->failed = true;
        return;
    }
    if (eol > 0 || !info)
        return;
    // A stream that states no process id compares as an empty string, so it is kept.
    if (property(info->proplist, PA_PROP_APPLICATION_PROCESS_ID) == listing->ownPid)
        return;
    StreamVolumes::Stream stream;
    stream.index = info->index;
    // Client 42 with process 1300 and media name "Song" gives "42 1300 Song". The two texts go in
    // through one arg() call, so a "%3" inside the first is not replaced by the second.
    stream.identity = QStringLiteral("%1 %2 %3")
                          .arg(info->client)
                          .arg(property(info->proplist, PA_PROP_APPLICATION_PROCESS_ID),
                               property(info->proplist, PA_PROP_MEDIA_NAME));
    stream.restoreKey = restoreKeyOf(info->proplist);
    // The loudest channel speaks for the stream: channels at 65536 and 32768 read as 1.0.
    stream.volume = double(pa_cvolume_max(&info->volume)) / PA_VOLUME_NORM;
    listing->streams.append(stream);
    listing->sinks.insert(info->index, info->sink);
}

void succeeded(pa_context*, int success, void* data)
{
    *static_cast<bool*>(data) = success != 0;
}

// One stream-restore entry, copied out of the callback. The name is filled in beforehand as the
// search key; the rest is valid once found is true.
struct Remembered {
    std::string name;
    pa_channel_map map{};
    pa_cvolume volume{};
    std::string device;
    int mute = 0;
    bool found = false;
};

void readEntry(pa_context*, const pa_ext_stream_restore_info* info, int eol, void* data)
{
    auto* wanted = static_cast<Remembered*>(data);
    // The read delivers the whole table, so entries with other names are passed over. An error
    // also ends here and leaves found false.
    if (eol != 0 || !info || wanted->name != info->name)
        return;
    wanted->found = true;
    wanted->map = info->channel_map;
    wanted->volume = info->volume;
    wanted->device = info->device ? info->device : "";
    wanted->mute = info->mute;
}

} // namespace

// No value means the server could not be asked in time or reported an error; an empty list means
// that no other stream plays.
std::optional<QList<StreamVolumes::Stream>> PulseStreamVolumes::others()
{
    PulseSession session;
    if (!session.ready())
        return std::nullopt;
    Listing listing;
    listing.ownPid = QString::number(QCoreApplication::applicationPid());
    // wait() tells that the operation finished, not that it succeeded, so the failed flag is
    // checked as well.
    if (!session.wait(pa_context_get_sink_input_info_list(session.context(), collect, &listing)) || listing.failed)
        return std::nullopt;
    Sources sources;
    if (!session.wait(pa_context_get_source_info_list(session.context(), collectSource, &sources)) || sources.failed)
        return std::nullopt;
    const QSet<quint32> microphones = sources.microphoneSinks();
    QList<Stream> others;
    for (const Stream& stream : std::as_const(listing.streams)) {
        if (!microphones.contains(listing.sinks.value(stream.index)))
            others.append(stream);
    }
    return others;
}

bool PulseStreamVolumes::setVolume(quint32 index, double volume)
{
    PulseSession session;
    if (!session.ready())
        return false;
    // The stream's channel count.
    struct Channels {
        quint8 count = 0;
    } channels;
    // The result of wait() is not needed: for an unknown index or an error the count stays 0, and
    // the next check returns false.
    session.wait(pa_context_get_sink_input_info(
        session.context(), index,
        [](pa_context*, const pa_sink_input_info* info, int eol, void* data) {
            if (eol == 0 && info)
                static_cast<Channels*>(data)->count = info->volume.channels;
        },
        &channels));
    if (!channels.count)
        return false;
    pa_cvolume target;
    // Gives all channels the same volume. The count has to match the stream's and be at least 1.
    pa_cvolume_set(&target, channels.count, toPulse(volume));
    bool ok = false;
    return session.wait(pa_context_set_sink_input_volume(session.context(), index, &target, succeeded, &ok)) && ok;
}

// Changes just the volume of an existing entry: it is read first so that channel map, device and
// mute can be written back as they were. Without an entry nothing is written.
bool PulseStreamVolumes::setRememberedVolume(const QString& restoreKey, double volume)
{
    if (restoreKey.isEmpty())
        return false;
    PulseSession session;
    if (!session.ready())
        return false;
    Remembered entry;
    entry.name = restoreKey.toStdString();
    if (!session.wait(pa_ext_stream_restore_read(session.context(), readEntry, &entry)) || !entry.found
        || !entry.volume.channels)
        return false;
    pa_cvolume_set(&entry.volume, entry.volume.channels, toPulse(volume));
    pa_ext_stream_restore_info info{};
    info.name = entry.name.c_str();
    info.channel_map = entry.map;
    info.volume = entry.volume;
    // Undoes the mapping in readEntry(), where a null device became an empty string. The pointers
    // in info borrow from entry, which outlives the wait.
    info.device = entry.device.empty() ? nullptr : entry.device.c_str();
    info.mute = entry.mute;
    bool ok = false;
    // PA_UPDATE_REPLACE overwrites the entry of this name and leaves the others in the table. The
    // 0 asks the server not to apply the volume to streams already playing.
    return session.wait(pa_ext_stream_restore_write(session.context(), PA_UPDATE_REPLACE, &info, 1, 0, succeeded, &ok))
           && ok;
}

} // namespace vimsel::platform
