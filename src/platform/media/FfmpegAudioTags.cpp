#include "platform/media/FfmpegAudioTags.h"

#include "platform/media/FfmpegHandles.h"

extern "C" {
#include <libavutil/dict.h>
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
    const ffmpeg::Input input = ffmpeg::openFile(path, nullptr);
    if (!input)
        return std::nullopt;
    AVFormatContext* format = input.get();
    Tags tags{tag(format->metadata, "title"), tag(format->metadata, "artist")};
    // Some containers keep the tags on the audio stream.
    for (unsigned i = 0; i < format->nb_streams && (tags.title.isEmpty() || tags.artist.isEmpty()); ++i) {
        if (tags.title.isEmpty())
            tags.title = tag(format->streams[i]->metadata, "title");
        if (tags.artist.isEmpty())
            tags.artist = tag(format->streams[i]->metadata, "artist");
    }
    return tags;
}

} // namespace vimsel::platform
