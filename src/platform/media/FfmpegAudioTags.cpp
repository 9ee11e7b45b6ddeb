#include "platform/media/FfmpegAudioTags.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace vimsel::platform {

namespace {

QString tag(AVDictionary* metadata, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0);
    return entry && entry->value ? QString::fromUtf8(entry->value).trimmed() : QString();
}

} // namespace

std::optional<AudioTags::Tags> FfmpegAudioTags::read(const QString& path)
{
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* format = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    Tags tags{tag(format->metadata, "title"), tag(format->metadata, "artist")};
    // Some containers keep the tags on the audio stream.
    for (unsigned i = 0; i < format->nb_streams && (tags.title.isEmpty() || tags.artist.isEmpty()); ++i) {
        if (tags.title.isEmpty())
            tags.title = tag(format->streams[i]->metadata, "title");
        if (tags.artist.isEmpty())
            tags.artist = tag(format->streams[i]->metadata, "artist");
    }
    avformat_close_input(&format);
    return tags;
}

} // namespace vimsel::platform
