/*
 * Answers questions about the sound server's devices with libpulse operations over one shared
 * connection. Each query hands m_connection.run() a lambda that starts an operation, and the
 * operation's callback writes through its data pointer into a local of the query, which stays
 * alive because run() blocks until the operation ends or is cancelled. Change events go the other
 * way: onEvent() turns them into a Watched kind and the watch list carries them to the main
 * thread.
 */
#include "platform/audio/PulseAudioDeviceService.h"


#include <QCoreApplication>
#include <QPointer>

#include <pulse/pulseaudio.h>

#include <chrono>

namespace vimsel::platform {

namespace {

QString property(pa_proplist* list, const char* key)
{
    const char* value = list ? pa_proplist_gets(list, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

AudioDeviceService::PortType portType(uint32_t type)
{
    switch (type) {
    case PA_DEVICE_PORT_TYPE_UNKNOWN:
        return AudioDeviceService::PortType::Unknown;
    case PA_DEVICE_PORT_TYPE_SPEAKER:
        return AudioDeviceService::PortType::Speaker;
    case PA_DEVICE_PORT_TYPE_HEADPHONES:
        return AudioDeviceService::PortType::Headphones;
    case PA_DEVICE_PORT_TYPE_HEADSET:
        return AudioDeviceService::PortType::Headset;
    default:
        return AudioDeviceService::PortType::Other;
    }
}

// Source and sink infos are separate libpulse structs with the same field names, so one template
// reads both. A missing description falls back to the name, and a device without an active port
// keeps the defaults of the port fields.
template <class Info>
AudioDeviceService::Device deviceOf(const Info* info)
{
    AudioDeviceService::Device device;
    device.index = info->index;
    device.name = QString::fromUtf8(info->name);
    device.description = QString::fromUtf8(info->description ? info->description : info->name);
    device.channels = info->channel_map.channels;
    device.bus = property(info->proplist, PA_PROP_DEVICE_BUS);
    device.formFactor = property(info->proplist, PA_PROP_DEVICE_FORM_FACTOR);
    if (info->active_port) {
        device.activePortDescription = QString::fromUtf8(info->active_port->description);
        device.activePortType = portType(info->active_port->type);
    }
    return device;
}

} // namespace

PulseAudioDeviceService::PulseAudioDeviceService()
    : m_connection(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT,
                   [this](unsigned int facility, unsigned int kind) { onEvent(facility, kind); })
{
}

// Members are destroyed in reverse order, so the connection stops its thread first and onEvent()
// can no longer run when the watch list goes.
PulseAudioDeviceService::~PulseAudioDeviceService() = default;

void PulseAudioDeviceService::onEvent(unsigned int facility, unsigned int kind)
{
    // A source that merely changed, for example in volume, is ignored here; only sources that come
    // or go count.
    if (facility == PA_SUBSCRIPTION_EVENT_SOURCE && kind != PA_SUBSCRIPTION_EVENT_CHANGE) {
        notify(Watched::Devices);
    } else if (facility == PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT) {
        // Came, went, or was corked or uncorked.
        notify(Watched::CaptureStreams);
    } else if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        // The server tells only that its defaults changed, not which.
        notify(Watched::DefaultInput);
        notify(Watched::DefaultOutput);
    }
}

QList<AudioDeviceService::Device> PulseAudioDeviceService::sources()
{
    QList<Device> devices;
    auto callback = [](pa_context*, const pa_source_info* info, int eol, void* data) {
        // A list callback runs once per entry and a last time with eol set and no info; on an
        // error eol is negative.
        if (eol || !info)
            return;
        Device device = deviceOf(info);
        device.isMonitor = info->monitor_of_sink != PA_INVALID_INDEX;
        static_cast<QList<Device>*>(data)->append(device);
    };
    // A list cut short by the deadline is dropped rather than returned in part.
    if (!m_connection.run([&](pa_context* c) { return pa_context_get_source_info_list(c, callback, &devices); }))
        return {};
    return devices;
}

// Takes two round trips, first the default sink's name and then that sink. Each has its own 2 s
// deadline, so a slow server can hold the caller for about 4 s.
std::optional<AudioDeviceService::Output> PulseAudioDeviceService::defaultOutput()
{
    QByteArray sinkName;
    auto serverCallback = [](pa_context*, const pa_server_info* info, void* data) {
        if (info && info->default_sink_name)
            *static_cast<QByteArray*>(data) = info->default_sink_name;
    };
    if (!m_connection.run([&](pa_context* c) { return pa_context_get_server_info(c, serverCallback, &sinkName); })
        || sinkName.isEmpty())
        return std::nullopt;
    std::optional<Output> output;
    auto sinkCallback = [](pa_context*, const pa_sink_info* info, int eol, void* data) {
        if (eol || !info)
            return;
        Output out;
        out.device = deviceOf(info);
        out.muted = info->mute != 0;
        // The loudest channel counts, as a share of PA_VOLUME_NORM: channels at 32768 and 65536
        // give 1.0, and an amplified sink goes above it.
        if (info->volume.channels > 0)
            out.volume = float(double(pa_cvolume_max(&info->volume)) / double(PA_VOLUME_NORM));
        *static_cast<std::optional<Output>*>(data) = out;
    };
    if (!m_connection.run([&](pa_context* c) {
            return pa_context_get_sink_info_by_name(c, sinkName.constData(), sinkCallback, &output);
        }))
        return std::nullopt;
    return output;
}

// nullopt means the server did not answer in time or could not be reached; false means there is no
// default source or no uncorked stream records from it.
std::optional<bool> PulseAudioDeviceService::defaultSourceInUse()
{
    QByteArray sourceName;
    auto serverCallback = [](pa_context*, const pa_server_info* info, void* data) {
        if (info && info->default_source_name)
            *static_cast<QByteArray*>(data) = info->default_source_name;
    };
    if (!m_connection.run([&](pa_context* c) { return pa_context_get_server_info(c, serverCallback, &sourceName); }))
        return std::nullopt;
    if (sourceName.isEmpty())
        return false;
    // Streams refer to their source by index, so the default source's name is resolved to one
    // before they can be compared.
    uint32_t source = PA_INVALID_INDEX;
    auto sourceCallback = [](pa_context*, const pa_source_info* info, int eol, void* data) {
        if (!eol && info)
            *static_cast<uint32_t*>(data) = info->index;
    };
    if (!m_connection.run([&](pa_context* c) {
            return pa_context_get_source_info_by_name(c, sourceName.constData(), sourceCallback, &source);
        }))
        return std::nullopt;
    struct Use {
        uint32_t source;
        bool inUse = false;
    } use{source};
    auto outputCallback = [](pa_context*, const pa_source_output_info* info, int eol, void* data) {
        auto* found = static_cast<Use*>(data);
        if (!eol && info && info->source == found->source && !info->corked)
            found->inUse = true;
    };
    if (!m_connection.run([&](pa_context* c) { return pa_context_get_source_output_info_list(c, outputCallback, &use); }))
        return std::nullopt;
    return use.inUse;
}

int PulseAudioDeviceService::addWatch(Watched what, std::function<void()> handler)
{
    // Ids start at 1, which leaves 0 for failure. watch() does not wait for a server, so a handler
    // is also registered while none is reachable.
    if (!m_connection.watch())
        return 0;
    return m_watches.add(what, std::move(handler));
}

void PulseAudioDeviceService::removeWatch(int id)
{
    m_watches.remove(id);
}

// Called on the connection's thread, where run() must not be used because it would block the very
// loop it waits for. Queued delivery on the main thread is what lets a handler query the devices.
void PulseAudioDeviceService::notify(Watched what)
{
    m_watches.deliver(what);
}

std::optional<AudioDeviceService::EchoCanceller> PulseAudioDeviceService::loadEchoCanceller(const QString& source,
                                                                                          const QString& sink)
{
    // Process id and counter keep the names apart between processes and calls: the second call in
    // process 4711 gives vimsel_echo_source_4711_2.
    static std::atomic<int> counter{0};
    const QString suffix = QString::number(qint64(getpid())) + QLatin1Char('_') + QString::number(++counter);
    EchoCanceller canceller;
    canceller.source = QStringLiteral("vimsel_echo_source_") + suffix;
    canceller.sink = QStringLiteral("vimsel_echo_sink_") + suffix;
    // The canceller's analog gain control turns the microphone itself down
    // (for good: the user's input volume) until speech falls below the
    // listener's noise floor; without it the level stays as it was.
    QString arguments = QStringLiteral("aec_method=webrtc use_master_format=1 source_name=%1 sink_name=%2 "
                                       "aec_args='analog_gain_control=0 digital_gain_control=0' "
                                       "source_properties=\"device.description='Vimsel echo-cancelled input'\" "
                                       "sink_properties=\"device.description='Vimsel echo-cancelled output'\"")
                            .arg(canceller.source, canceller.sink);
    // Device names come from the server itself; anything else is refused
    // so a name cannot smuggle in further module arguments.
    auto safeName = [](const QString& name) {
        // An empty name passes and leaves its master argument out below; a name such as "mic 1" is
        // refused at the space, which would end the argument's value.
        for (QChar c : name) {
            if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('-')
                  || c == QLatin1Char(':')))
                return false;
        }
        return true;
    };
    if (!safeName(source) || !safeName(sink))
        return std::nullopt;
    if (!source.isEmpty())
        arguments += QStringLiteral(" source_master=") + source;
    if (!sink.isEmpty())
        arguments += QStringLiteral(" sink_master=") + sink;
    // When the server cannot load the module, run() still returns true because an answer came, and
    // the index stays invalid; hence both are checked.
    uint32_t index = PA_INVALID_INDEX;
    auto callback = [](pa_context*, uint32_t idx, void* data) { *static_cast<uint32_t*>(data) = idx; };
    const QByteArray args = arguments.toUtf8();
    if (!m_connection.run([&](pa_context* c) {
            return pa_context_load_module(c, "module-echo-cancel", args.constData(), callback, &index);
        })
        || index == PA_INVALID_INDEX)
        return std::nullopt;
    // The server keeps the module loaded after this client disconnects, so the caller has to hold
    // on to the index for unloadModule().
    canceller.module = index;
    return canceller;
}

void PulseAudioDeviceService::unloadModule(quint32 module)
{
    m_connection.run([module](pa_context* c) { return pa_context_unload_module(c, module, nullptr, nullptr); });
}

} // namespace vimsel::platform
