#include "voice/CueFile.h"

#include "voice/CueRecipes.h"

#include <QByteArray>
#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace vimsel {

namespace {

constexpr sf_count_t longestFile = 220'499;
// Far more than a 5 s WAV of any sample type needs.
constexpr qint64 largestFileBytes = 16 * 1024 * 1024;

// libsndfile reads the bytes from memory, so files in the program's
// resources work the same as files on disk.
struct Memory {
    QByteArray bytes;
    sf_count_t at = 0;
};

sf_count_t length(void* user)
{
    return static_cast<Memory*>(user)->bytes.size();
}

sf_count_t seek(sf_count_t offset, int whence, void* user)
{
    auto* m = static_cast<Memory*>(user);
    sf_count_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->bytes.size() : 0;
    m->at = std::clamp<sf_count_t>(base + offset, 0, m->bytes.size());
    return m->at;
}

sf_count_t read(void* out, sf_count_t count, void* user)
{
    auto* m = static_cast<Memory*>(user);
    const sf_count_t n = std::clamp<sf_count_t>(m->bytes.size() - m->at, 0, count);
    std::memcpy(out, m->bytes.constData() + m->at, size_t(n));
    m->at += n;
    return n;
}

sf_count_t write(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t tell(void* user)
{
    return static_cast<Memory*>(user)->at;
}

} // namespace

std::optional<std::vector<float>> loadCueFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestFileBytes)
        return std::nullopt;
    Memory memory{file.read(largestFileBytes), 0};
    SF_VIRTUAL_IO io{length, seek, read, write, tell};
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!sound)
        return std::nullopt;
    std::optional<std::vector<float>> out;
    if (info.samplerate == CueRecipes::sampleRate && info.channels == 1 && info.frames >= 1
        && info.frames <= longestFile) {
        std::vector<float> samples(size_t(info.frames));
        if (sf_readf_float(sound, samples.data(), info.frames) == info.frames)
            out = std::move(samples);
    }
    sf_close(sound);
    return out;
}

} // namespace vimsel
