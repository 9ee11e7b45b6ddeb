// The media libraries load on the first call of one of their functions, and
// calls through the loaded libraries behave as the libraries' own: speech
// from espeak-ng decodes to as many samples as the WAV file holds.

#include "MappedFiles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Decoded samples of the file's audio stream, or -1 on a failure.
qint64 decodedSamples(const QByteArray& path)
{
    // Has to be null for avformat_open_input() to allocate it; when opening fails nothing is left
    // to free, so the early return is enough.
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.constData(), nullptr, nullptr) < 0)
        return -1;
    // Stays -1 until the decoder is open, so a failed setup differs from a file that decodes to 0
    // samples.
    qint64 samples = -1;
    const AVCodec* codec = nullptr;
    const int stream = avformat_find_stream_info(format, nullptr) >= 0
                           ? av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0)
                           : -1;
    AVCodecContext* context = stream >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // The stream's parameters have to be in the context before the decoder opens.
    if (context && avcodec_parameters_to_context(context, format->streams[stream]->codecpar) >= 0
        && avcodec_open2(context, codec, nullptr) >= 0) {
        samples = 0;
        const auto drain = [&] {
            // One packet may give several frames or none; the loop ends on a negative result, be
            // it "needs more input" or the end.
            while (avcodec_receive_frame(context, frame) >= 0)
                samples += frame->nb_samples;
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(context, packet) >= 0)
                drain();
            av_packet_unref(packet);
        }
        // A null packet tells the decoder that the input is over, so that it gives up the frames
        // it still holds.
        avcodec_send_packet(context, nullptr);
        drain();
    }
    // These free functions accept null, so each failure after opening can share this one way out.
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return samples;
}

} // namespace

class FfmpegLibrariesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadOnFirstCallAndDecode()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("espeak-ng is missing");
            QSKIP("espeak-ng is missing");
        }
        // Has to come before decodedSamples(), whose first call loads the libraries.
        QVERIFY2(!vimsel::test::isMapped("libavformat.so") && !vimsel::test::isMapped("libavcodec.so"), "loaded before the first call");

        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("speech.wav"));
        QCOMPARE(QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, QStringLiteral("One two three")}),
                 0);
        QFile file(wav);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // espeak-ng writes 16-bit mono behind a 44-byte header.
        const qint64 expected = (file.size() - 44) / 2;
        // Keeps the comparison from passing on next to nothing: a file of 2044 bytes would give
        // 1000 and fail here.
        QVERIFY(expected > 1000);

        QCOMPARE(decodedSamples(QFile::encodeName(wav)), expected);
        QVERIFY(vimsel::test::isMapped("libavformat.so"));
        QVERIFY(vimsel::test::isMapped("libavcodec.so"));

        // A file that cannot be opened takes the early return.
        QCOMPARE(decodedSamples(QFile::encodeName(dir.filePath(QStringLiteral("missing.wav")))), -1);
    }
};

QTEST_GUILESS_MAIN(FfmpegLibrariesTest)
#include "tst_ffmpeglibraries.moc"
