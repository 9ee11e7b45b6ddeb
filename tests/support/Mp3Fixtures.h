#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <vector>

namespace vimsel::test {

// MP3 files made at test time: speech from espeak-ng, encoded with lame,
// and the reference PCM that ffmpeg decodes from them.
class Mp3Fixtures {
public:
    // Names the first missing tool, or empty.
    static QString missingTool()
    {
        for (const char* tool : {"espeak-ng", "lame", "ffmpeg", "sox"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QString::fromLatin1(tool);
        }
        return {};
    }

    static bool run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        return process.waitForFinished(60'000) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Speech as MP3 at 64 kbit/s with an ID3 tag; stereo copies the voice to
    // both channels. Empty on failure.
    QString speechMp3(const QString& text, const QString& name, bool stereo) const
    {
        const QString wav = path(name + QStringLiteral(".wav"));
        const QString mp3 = path(name + QStringLiteral(".mp3"));
        if (!run(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, text}))
            return {};
        QString source = wav;
        if (stereo) {
            source = path(name + QStringLiteral("-stereo.wav"));
            if (!run(QStringLiteral("sox"), {wav, QStringLiteral("-c"), QStringLiteral("2"), source}))
                return {};
        }
        if (!run(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("64"),
                                          QStringLiteral("-m"), stereo ? QStringLiteral("j") : QStringLiteral("m"),
                                          QStringLiteral("--add-id3v2"), QStringLiteral("--tt"),
                                          QStringLiteral("Test line"), source, mp3}))
            return {};
        return mp3;
    }

    // What ffmpeg makes of the file as 16-bit 24 kHz mono.
    std::vector<std::int16_t> reference(const QString& mp3) const
    {
        const QString raw = mp3 + QStringLiteral(".raw");
        if (!run(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                                            QStringLiteral("-i"), mp3, QStringLiteral("-f"), QStringLiteral("s16le"),
                                            QStringLiteral("-ar"), QStringLiteral("24000"), QStringLiteral("-ac"),
                                            QStringLiteral("1"), raw}))
            return {};
        return samples(readAll(raw));
    }

    static QByteArray readAll(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static std::vector<std::int16_t> samples(const QByteArray& pcm)
    {
        std::vector<std::int16_t> out(size_t(pcm.size() / 2));
        std::memcpy(out.data(), pcm.constData(), out.size() * 2);
        return out;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace vimsel::test
