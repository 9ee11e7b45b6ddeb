#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel::test {

// Small movies made and read by the ffmpeg and ffprobe programs.
class VideoClips {
public:
    struct Packet {
        double pts = 0;
        bool key = false;
    };

    // A 160 × 90 test picture at 15 frames a second in H.264, and a tone in
    // AAC when `audio`; fragmented like the capture's parts.
    static bool make(const QString& path, double seconds, bool audio = true)
    {
        const QString length = QString::number(seconds);
        QStringList arguments{"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x90:rate=15:duration=" + length};
        if (audio)
            arguments << QStringList{"-f", "lavfi", "-i", "sine=frequency=440:duration=" + length, "-c:a", "aac"};
        arguments << QStringList{"-c:v", "libx264", "-preset", "veryfast", "-bf", "0", "-pix_fmt", "yuv420p", "-g", "15",
                                 "-movflags", "frag_keyframe+empty_moov", "-t", length, "-y", path};
        return run("ffmpeg", arguments).has_value();
    }

    // The movie's length as ffprobe reads it; none when it cannot.
    static std::optional<double> duration(const QString& path)
    {
        const auto out = run("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
        bool ok = false;
        const double seconds = out ? out->trimmed().toDouble(&ok) : 0;
        return ok ? std::optional(seconds) : std::nullopt;
    }

    // The packets of the first video ("v") or audio ("a") track, in file order.
    static QList<Packet> packets(const QString& path, const QString& kind)
    {
        const auto out = run("ffprobe", {"-v", "error", "-select_streams", kind + ":0", "-show_entries",
                                         "packet=pts_time,flags", "-of", "csv=p=0", path});
        QList<Packet> packets;
        if (!out)
            return packets;
        for (const QByteArray& line : out->split('\n')) {
            const QList<QByteArray> fields = line.trimmed().split(',');
            if (fields.size() < 2)
                continue;
            packets.append({fields[0].toDouble(), fields[1].contains('K')});
        }
        return packets;
    }

    // "codec_name,width,height,r_frame_rate" of every track, one a line.
    static QStringList tracks(const QString& path)
    {
        const auto out = run("ffprobe", {"-v", "error", "-show_entries",
                                         "stream=codec_name,width,height,r_frame_rate", "-of", "csv=p=0", path});
        return out ? QString::fromUtf8(out->trimmed()).split('\n', Qt::SkipEmptyParts) : QStringList();
    }

    static std::optional<QByteArray> run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0)
            return std::nullopt;
        return process.readAllStandardOutput();
    }
};

} // namespace vimsel::test
