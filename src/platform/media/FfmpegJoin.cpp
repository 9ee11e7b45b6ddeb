#include "platform/media/FfmpegHandles.h"
#include "platform/media/FfmpegMediaFiles.h"

#include <QFile>
#include <QHash>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace vimsel::platform {

using namespace ffmpeg;

namespace {

// A track's place: its kind and its index among the file's tracks.
QString trackKey(const AVStream* stream)
{
    return QString::fromLatin1(av_get_media_type_string(stream->codecpar->codec_type)) + QLatin1Char('-')
        + QString::number(stream->index);
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

class Joiner {
public:
    bool run(const QStringList& parts, const QString& destination, QString* error)
    {
        for (const QString& part : parts) {
            Input input = openInput(part, error);
            if (!input)
                return false;
            m_inputs.push_back(std::move(input));
        }
        if (!openOutput(destination, error))
            return false;
        int64_t cursor = 0; // in AV_TIME_BASE units
        for (const Input& input : m_inputs) {
            const std::optional<int64_t> length = copy(input.get(), cursor, error);
            if (!length)
                return false;
            cursor += *length;
        }
        if (const int trailer = av_write_trailer(m_output.get()); trailer < 0)
            return fail(error, errorText(trailer));
        avio_closep(&m_output->pb);
        return true;
    }

private:
    // One output track per kind and index, described by the first file that has it.
    bool openOutput(const QString& destination, QString* error)
    {
        const QByteArray name = QByteArrayLiteral("file:") + QFile::encodeName(destination);
        AVFormatContext* output = nullptr;
        if (const int made = avformat_alloc_output_context2(&output, nullptr, "mp4", name.constData()); made < 0)
            return fail(error, errorText(made));
        m_output.reset(output);
        for (const Input& input : m_inputs) {
            for (unsigned i = 0; i < input->nb_streams; ++i) {
                const AVStream* in = input->streams[i];
                const AVMediaType type = in->codecpar->codec_type;
                if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_SUBTITLE)
                    continue;
                const QString key = trackKey(in);
                if (m_tracks.contains(key))
                    continue;
                AVStream* out = avformat_new_stream(output, nullptr);
                if (!out)
                    return fail(error, QStringLiteral("could not add a track"));
                if (const int copied = avcodec_parameters_copy(out->codecpar, in->codecpar); copied < 0)
                    return fail(error, errorText(copied));
                out->codecpar->codec_tag = 0;
                out->time_base = in->time_base;
                m_tracks.insert(key, {out, AV_NOPTS_VALUE});
            }
        }
        if (m_tracks.isEmpty())
            return fail(error, QStringLiteral("the parts hold no tracks"));
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const int io = avio_open2(&output->pb, name.constData(), AVIO_FLAG_WRITE, nullptr, &options);
        av_dict_free(&options);
        if (io < 0)
            return fail(error, errorText(io));
        AVDictionary* muxing = nullptr;
        av_dict_set(&muxing, "movflags", "+faststart", 0);
        const int header = avformat_write_header(output, &muxing);
        av_dict_free(&muxing);
        if (header < 0)
            return fail(error, errorText(header));
        return true;
    }

    // Copies one file's packets from `cursor` on; gives the file's length.
    std::optional<int64_t> copy(AVFormatContext* input, int64_t cursor, QString* error)
    {
        // Each file starts at its picture's first time stamp (else its
        // earliest one), so that it begins right at the cursor and the
        // picture keeps its frame rate where files meet.
        int64_t start = AV_NOPTS_VALUE;
        bool fromVideo = false;
        for (unsigned i = 0; i < input->nb_streams; ++i) {
            const AVStream* stream = input->streams[i];
            if (stream->start_time == AV_NOPTS_VALUE)
                continue;
            const int64_t at = av_rescale_q(stream->start_time, stream->time_base, AV_TIME_BASE_Q);
            const bool video = isVideo(stream);
            if (start == AV_NOPTS_VALUE || (video && !fromVideo) || (video == fromVideo && at < start))
                start = at;
            fromVideo = fromVideo || video;
        }
        if (start == AV_NOPTS_VALUE)
            start = 0;
        int64_t end = 0;
        Packet packet(av_packet_alloc());
        while (true) {
            // A part cut short by a kill ends in a torn fragment: what reads is kept.
            if (av_read_frame(input, packet.get()) < 0)
                break;
            const AVStream* in = input->streams[packet->stream_index];
            const auto track = m_tracks.find(trackKey(in));
            if (track == m_tracks.end() || packet->pts == AV_NOPTS_VALUE) {
                av_packet_unref(packet.get());
                continue;
            }
            const int64_t shift = av_rescale_q(cursor - start, AV_TIME_BASE_Q, in->time_base);
            packet->dts = packet->dts == AV_NOPTS_VALUE ? packet->pts + shift : packet->dts + shift;
            packet->pts += shift;
            const int64_t packetEnd = av_rescale_q(packet->pts + std::max<int64_t>(packet->duration, 0),
                                                   in->time_base, AV_TIME_BASE_Q) - cursor;
            end = std::max(end, packetEnd);
            av_packet_rescale_ts(packet.get(), in->time_base, track->stream->time_base);
            // Where two files meet, the decoding order must still rise.
            if (track->lastDts != AV_NOPTS_VALUE && packet->dts <= track->lastDts) {
                packet->dts = track->lastDts + 1;
                packet->pts = std::max(packet->pts, packet->dts);
            }
            track->lastDts = packet->dts;
            packet->stream_index = track->stream->index;
            packet->pos = -1;
            if (const int written = av_interleaved_write_frame(m_output.get(), packet.get()); written < 0) {
                fail(error, errorText(written));
                return std::nullopt;
            }
        }
        if (input->duration > 0 && end <= 0)
            end = input->duration;
        return end;
    }

    struct Track {
        AVStream* stream = nullptr;
        int64_t lastDts = AV_NOPTS_VALUE;
    };

    std::vector<Input> m_inputs;
    Output m_output;
    QHash<QString, Track> m_tracks;
};

} // namespace

bool FfmpegMediaFiles::join(const QStringList& parts, const QString& destination, QString* error)
{
    if (parts.isEmpty())
        return fail(error, QStringLiteral("no files to join"));
    // Taking the name first means an existing file is never written over.
    const int reserved = ::open(QFile::encodeName(destination).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (reserved < 0)
        return fail(error, QString::fromLocal8Bit(strerror(errno)));
    ::close(reserved);
    bool joined = false;
    {
        Joiner joiner;
        joined = joiner.run(parts, destination, error);
    }
    if (!joined)
        QFile::remove(destination);
    return joined;
}

} // namespace vimsel::platform
