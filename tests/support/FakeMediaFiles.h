#pragma once

#include "platform/MediaFiles.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <cmath>
#include <mutex>

namespace vimsel::test {

// Media files as the test describes them by path. An audio reader gives a
// steady loud tone for the file's `speech` seconds; an export writes a
// small file at its destination that reads like its source. Any thread.
class FakeMediaFiles final : public platform::MediaFiles {
public:
    struct File {
        Tracks tracks{true, false};
        double duration = 0;
        double speech = 0;
    };

    ~FakeMediaFiles() override { waitForWorkers(); }

    void add(const QString& path, File file)
    {
        std::lock_guard lock(m_mutex);
        m_files.insert(path, file);
    }
    QStringList exported() const
    {
        std::lock_guard lock(m_mutex);
        return m_exported;
    }

    std::optional<double> duration(const QString& path) override
    {
        const std::optional<File> file = find(path);
        return file ? std::optional(file->duration) : std::nullopt;
    }
    std::optional<Tracks> tracks(const QString& path) override
    {
        const std::optional<File> file = find(path);
        return file ? std::optional(file->tracks) : std::nullopt;
    }
    std::optional<Frame> frame(const QString& path, double, int) override
    {
        const std::optional<File> file = find(path);
        if (!file || !file->tracks.video)
            return std::nullopt;
        return Frame{4, 2, QByteArray(4 * 2 * 3, char(0x80))};
    }
    bool exportAudio(const QString& source, const QString& destination, const std::atomic<bool>& cancel,
                     QString* error) override
    {
        std::optional<File> file = find(source);
        if (!file || !file->tracks.audio || cancel.load()) {
            if (error)
                *error = QStringLiteral("no sound");
            return false;
        }
        QFile out(destination);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        out.write("m4a");
        file->tracks.video = false;
        add(destination, *file);
        std::lock_guard lock(m_mutex);
        m_exported.append(destination);
        return true;
    }
    std::unique_ptr<AudioReader> openAudio(const QString& path, int sampleRate, QString* error) override
    {
        const std::optional<File> file = find(path);
        if (!file || !file->tracks.audio || file->tracks.video) {
            if (error)
                *error = QStringLiteral("not an audio file");
            return nullptr;
        }
        return std::make_unique<Tone>(sampleRate, qsizetype(file->speech * sampleRate));
    }
    // A small file at `destination` that reads as the parts laid end to end.
    bool join(const QStringList& parts, const QString& destination, QString* error) override
    {
        File joined{{false, false}, 0, 0};
        for (const QString& part : parts) {
            const std::optional<File> file = find(part);
            if (!file) {
                if (error)
                    *error = QStringLiteral("not a media file");
                return false;
            }
            joined.tracks.audio |= file->tracks.audio;
            joined.tracks.video |= file->tracks.video;
            joined.duration += file->duration;
            joined.speech += file->speech;
        }
        QFile out(destination);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (error)
                *error = out.errorString();
            return false;
        }
        out.write("mp4");
        add(destination, joined);
        return true;
    }

private:
    class Tone final : public AudioReader {
    public:
        Tone(int rate, qsizetype samples) : m_rate(rate), m_left(samples) {}
        int sampleRate() const override { return m_rate; }
        std::optional<QByteArray> read(qsizetype frames, QString*) override
        {
            const qsizetype count = std::min(frames, m_left);
            QByteArray bytes(count * 2, Qt::Uninitialized);
            auto* samples = reinterpret_cast<std::int16_t*>(bytes.data());
            for (qsizetype i = 0; i < count; ++i, ++m_at)
                samples[i] = std::int16_t(12000 * std::sin(2 * M_PI * 220 * double(m_at) / m_rate));
            m_left -= count;
            return bytes;
        }

    private:
        int m_rate;
        qsizetype m_left;
        qsizetype m_at = 0;
    };

    std::optional<File> find(const QString& path) const
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_files.constFind(path);
        return found == m_files.constEnd() ? std::nullopt : std::optional(*found);
    }

    mutable std::mutex m_mutex;
    QHash<QString, File> m_files;
    QStringList m_exported;
};

} // namespace vimsel::test
