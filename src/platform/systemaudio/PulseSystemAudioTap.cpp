#include "platform/systemaudio/PulseSystemAudioTap.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace vimsel::platform {

struct PulseSystemAudioTap::Session {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    Handler handler;
    // Of the stream now recording; read and written under the loop's lock.
    Format format;
    QByteArray sink;

    ~Session()
    {
        if (!loop)
            return;
        pa_threaded_mainloop_lock(loop);
        dropStream();
        if (context) {
            pa_context_set_subscribe_callback(context, nullptr, nullptr);
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
        }
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        if (context)
            pa_context_unref(context);
        pa_threaded_mainloop_free(loop);
    }

    int error() const { return context ? pa_context_errno(context) : PA_ERR_UNKNOWN; }

    static void signal(void* data) { pa_threaded_mainloop_signal(static_cast<Session*>(data)->loop, 0); }

    // Under the lock: waits until `done` holds or the step's time is up.
    template <typename Done>
    bool waitUntil(Done done)
    {
        bool late = false;
        struct Alarm {
            Session* session;
            bool* late;
        } alarm{this, &late};
        timeval when{};
        pa_timeval_add(pa_gettimeofday(&when), pa_usec_t(stepTimeoutMs) * PA_USEC_PER_MSEC);
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        pa_time_event* timer = api->time_new(
            api, &when,
            [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
                auto* a = static_cast<Alarm*>(data);
                *a->late = true;
                signal(a->session);
            },
            &alarm);
        while (!done() && !late)
            pa_threaded_mainloop_wait(loop);
        api->time_free(timer);
        return done();
    }

    bool finish(pa_operation* operation)
    {
        if (!operation)
            return false;
        const bool done = waitUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        if (!done)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return done;
    }

    struct SinkFacts {
        bool found = false;
        pa_sample_spec spec{};
        QByteArray monitor;
    };

    // A sink query: what it found, told to a waiting start or, once done,
    // to a recording that follows the default output.
    struct SinkQuery {
        Session* session = nullptr;
        SinkFacts facts;
        bool follow = false;
    };

    static void onSink(pa_context*, const pa_sink_info* info, int eol, void* data)
    {
        auto* query = static_cast<SinkQuery*>(data);
        if (!eol && info) {
            query->facts.found = true;
            query->facts.spec = info->sample_spec;
            query->facts.monitor = info->monitor_source_name ? QByteArray(info->monitor_source_name)
                                                             : QByteArray(info->name) + ".monitor";
            return;
        }
        if (!query->follow) {
            signal(query->session);
            return;
        }
        if (query->facts.found)
            query->session->follow(query->facts);
        delete query;
    }

    struct ServerQuery {
        Session* session = nullptr;
        QByteArray sink;
    };

    static void onServer(pa_context*, const pa_server_info* info, void* data)
    {
        auto* query = static_cast<ServerQuery*>(data);
        if (info && info->default_sink_name)
            query->sink = info->default_sink_name;
        signal(query->session);
    }

    static void onRead(pa_stream* stream, size_t, void* data)
    {
        auto* self = static_cast<Session*>(data);
        const void* bytes = nullptr;
        size_t length = 0;
        while (pa_stream_peek(stream, &bytes, &length) == 0 && length > 0) {
            // A hole the server reports is silence of its length.
            const QByteArray samples = bytes ? QByteArray(static_cast<const char*>(bytes), qsizetype(length))
                                             : QByteArray(qsizetype(length), '\0');
            pa_stream_drop(stream);
            if (stream == self->stream && self->handler)
                self->handler(samples, self->format);
        }
    }

    void dropStream()
    {
        if (!stream)
            return;
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }

    // Under the lock: a new recording stream on the monitor; none when the
    // server refuses it.
    pa_stream* makeStream(const SinkFacts& facts)
    {
        pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, facts.spec.rate, uint8_t(std::clamp<int>(facts.spec.channels, 1, 2))};
        pa_stream* made = pa_stream_new(context, "Vimsel meeting notes", &spec, nullptr);
        if (!made)
            return nullptr;
        pa_stream_set_state_callback(made, [](pa_stream*, void* data) { signal(data); }, this);
        pa_stream_set_read_callback(made, &Session::onRead, this);
        format = {double(spec.rate), int(spec.channels)};
        return made;
    }

    bool connect(pa_stream* made, const SinkFacts& facts)
    {
        pa_buffer_attr attributes{};
        attributes.maxlength = uint32_t(-1);
        attributes.fragsize = uint32_t(pa_usec_to_bytes(100 * PA_USEC_PER_MSEC, pa_stream_get_sample_spec(made)));
        return pa_stream_connect_record(made, facts.monitor.constData(), &attributes, PA_STREAM_ADJUST_LATENCY) == 0;
    }

    // On the loop's thread: the default output changed, or may have.
    static void onServerChange(pa_context* context, pa_subscription_event_type_t, uint32_t, void* data)
    {
        pa_operation* op = pa_context_get_server_info(
            context,
            [](pa_context* c, const pa_server_info* info, void* d) {
                auto* self = static_cast<Session*>(d);
                if (!info || !info->default_sink_name || self->sink == info->default_sink_name)
                    return;
                self->sink = info->default_sink_name;
                auto* query = new SinkQuery{self, {}, true};
                if (pa_operation* sinkOp = pa_context_get_sink_info_by_name(c, info->default_sink_name, &onSink, query))
                    pa_operation_unref(sinkOp);
                else
                    delete query;
            },
            data);
        if (op)
            pa_operation_unref(op);
    }

    // On the loop's thread: records the new output's monitor from now on.
    void follow(const SinkFacts& facts)
    {
        dropStream();
        pa_stream* made = makeStream(facts);
        if (made && connect(made, facts))
            stream = made;
        else if (made)
            pa_stream_unref(made);
    }
};

PulseSystemAudioTap::PulseSystemAudioTap() = default;

PulseSystemAudioTap::~PulseSystemAudioTap()
{
    stop();
}

std::optional<SystemAudioTap::Failure> PulseSystemAudioTap::start(Handler handler)
{
    stop();
    auto session = std::make_unique<Session>();
    session->handler = std::move(handler);
    session->loop = pa_threaded_mainloop_new();
    if (!session->loop)
        return Failure{QStringLiteral("create tap"), PA_ERR_INTERNAL};
    pa_threaded_mainloop_set_name(session->loop, "vimsel.system-audio");
    session->context = pa_context_new(pa_threaded_mainloop_get_api(session->loop), "Vimsel");
    if (!session->context)
        return Failure{QStringLiteral("create tap"), PA_ERR_INTERNAL};
    Session* s = session.get();
    pa_context_set_state_callback(s->context, [](pa_context*, void* data) { Session::signal(data); }, s);
    if (pa_context_connect(s->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return Failure{QStringLiteral("create tap"), s->error()};
    if (pa_threaded_mainloop_start(s->loop) < 0)
        return Failure{QStringLiteral("create tap"), PA_ERR_INTERNAL};

    pa_threaded_mainloop_lock(s->loop);
    const auto fail = [s](const char* step, int status) {
        pa_threaded_mainloop_unlock(s->loop);
        return Failure{QString::fromLatin1(step), status};
    };
    const bool ready = s->waitUntil([s] {
        const pa_context_state_t state = pa_context_get_state(s->context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (!ready || pa_context_get_state(s->context) != PA_CONTEXT_READY)
        return fail("create tap", ready ? s->error() : PA_ERR_TIMEOUT);

    // The default output and the format it plays in.
    Session::ServerQuery server{s, {}};
    Session::SinkQuery query{s, {}, false};
    if (s->finish(pa_context_get_server_info(s->context, &Session::onServer, &server)) && !server.sink.isEmpty())
        s->finish(pa_context_get_sink_info_by_name(s->context, server.sink.constData(), &Session::onSink, &query));
    if (!query.facts.found)
        return fail("read format", server.sink.isEmpty() ? PA_ERR_NOENTITY : s->error());
    s->sink = server.sink;
    const Session::SinkFacts& facts = query.facts;

    pa_stream* stream = s->makeStream(facts);
    if (!stream)
        return fail("create device", s->error());
    s->stream = stream;
    if (!s->connect(stream, facts))
        return fail("start", s->error());
    const bool running = s->waitUntil([stream] {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    });
    if (!running || pa_stream_get_state(stream) != PA_STREAM_READY)
        return fail("start", running ? s->error() : PA_ERR_TIMEOUT);

    // Follow the default output when it changes.
    pa_context_set_subscribe_callback(s->context, &Session::onServerChange, s);
    if (pa_operation* op = pa_context_subscribe(s->context, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr))
        pa_operation_unref(op);
    pa_threaded_mainloop_unlock(s->loop);
    m_session = std::move(session);
    return std::nullopt;
}

void PulseSystemAudioTap::stop()
{
    m_session.reset();
}

} // namespace vimsel::platform
