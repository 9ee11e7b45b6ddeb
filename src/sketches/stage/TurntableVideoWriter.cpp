/*
 * Encodes RGBA frames to H.264 on a thread of its own and renames the finished MPEG-4 file into
 * place. open builds the whole pipeline before the thread starts, so a bad size, a missing encoder
 * or an unwritable folder is reported at once. From then on add and finish only change state under
 * the lock and wake the thread, which converts, encodes and writes, then answers finish through a
 * promise. Pixel buffers go from the pool to the caller, through the queue to the thread, and back
 * to the pool.
 */
#include "sketches/stage/TurntableVideoWriter.h"

#include "platform/FutureWait.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QTemporaryFile>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace vimsel {

namespace {

QString ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

bool fail(QString* error, const QString& why)
{
    // A null `error` drops the text; the result is false either way, so a failing step can report
    // and leave in one statement.
    if (error)
        *error = why;
    return false;
}

// A folder or a link where the file should go is never replaced.
bool takenByOther(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links, so a dangling link would look like a free name without the isSymLink
    // test.
    return info.isSymLink() || (info.exists() && !info.isFile());
}

} // namespace

// Kept on the heap, so the thread's raw pointer to it stays valid while ownership moves from open
// into the writer.
struct TurntableVideoWriter::Parts {
    QString destination;
    QString hidden;
    QSize size;
    // The encoder's own, touched only by its thread once that runs.
    AVFormatContext* output = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    // Counts in units of one frame: at 30 frames a second, time 45 is shown at 1.5 seconds.
    int64_t nextTime = 0;
    bool placed = false;

    // Shared between the caller and the encoding thread.
    mutable std::mutex lock;
    std::condition_variable wake;
    std::deque<Pixels> waiting;
    std::vector<Pixels> spare;
    // Counts allocations and never goes down, so a buffer taken and not handed back is lost to the
    // pool.
    int made = 0;
    // Frames the encoder accepted; their packets may still be inside it until end drains it.
    int encoded = 0;
    bool failed = false;
    QString error;
    // The frame count given to finish. Once set, takeBuffer gives nothing and add drops its frame.
    std::optional<int> ending;
    std::shared_ptr<QPromise<bool>> finished;
    bool stopping = false;
    std::thread thread;

    // Also runs when open gives up halfway, so each pointer may still be null, which the free
    // calls accept. The hidden file goes too, unless the rename has already made it the video.
    ~Parts()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        if (output) {
            if (output->pb)
                avio_closep(&output->pb);
            avformat_free_context(output);
        }
        if (!placed && !hidden.isEmpty())
            QFile::remove(hidden);
    }

    // Widened before multiplying, so the product is not computed in int; 1920 by 1080 gives
    // 8294400.
    size_t frameBytes() const { return size_t(size.width()) * size_t(size.height()) * 4; }

    // Sends `picture` (none: the end) and writes every packet that is ready.
    bool encode(const AVFrame* picture, QString* why)
    {
        if (const int sent = avcodec_send_frame(encoder, picture); sent < 0)
            return fail(why, QStringLiteral("the encoder refused a frame: ") + ffmpegError(sent));
        for (;;) {
            const int received = avcodec_receive_packet(encoder, packet);
            // One picture may give no packet or several. EAGAIN means the encoder wants more
            // input, and EOF follows the null picture; both end the loop as success.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0)
                return fail(why, QStringLiteral("the encoder failed: ") + ffmpegError(received));
            // Must come before the rescale: here 1 is a whole frame, afterwards it would be one
            // tick of the stream's clock.
            if (packet->duration == 0)
                packet->duration = 1;
            // Writing the header may have changed the stream's time base. With 30 frames a second
            // and a stream base of 1/15360, time 3 becomes 1536.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This call takes over the packet's data and leaves the packet blank, so the loop can
            // use it again without an unref.
            if (const int put = av_interleaved_write_frame(output, packet); put < 0)
                return fail(why, QStringLiteral("the file cannot be written: ") + ffmpegError(put));
        }
    }

    bool encodeFrame(const Pixels& pixels, QString* why)
    {
        // The scaler reads height rows of width * 4 bytes and would run past the end of a shorter
        // buffer.
        if (pixels.size() != frameBytes())
            return fail(why, QStringLiteral("a frame of the wrong size"));
        // The encoder may still hold a reference to the previous picture. The frame then gets new
        // memory, so the conversion does not overwrite pixels that are yet to be encoded.
        if (const int writable = av_frame_make_writable(frame); writable < 0)
            return fail(why, QStringLiteral("out of memory: ") + ffmpegError(writable));
        const uint8_t* source[4] = {pixels.data(), nullptr, nullptr, nullptr};
        const int stride[4] = {size.width() * 4, 0, 0, 0};
        sws_scale(scaler, source, stride, 0, size.height(), frame->data, frame->linesize);
        frame->pts = nextTime++;
        return encode(frame, why);
    }

    // Ends the file and puts it in the destination's place.
    bool end(QString* why)
    {
        // The null picture drains the encoder; its last packets must be in the file before the
        // trailer.
        if (!encode(nullptr, why))
            return false;
        if (const int trailer = av_write_trailer(output); trailer < 0)
            return fail(why, QStringLiteral("the file cannot be ended: ") + ffmpegError(trailer));
        // Closing writes out buffered bytes, so a full disk may show only here, and the file must
        // not be placed then.
        if (const int closed = avio_closep(&output->pb); closed < 0)
            return fail(why, QStringLiteral("the file cannot be closed: ") + ffmpegError(closed));
        // A temporary file is readable by its owner alone and a rename keeps its mode, so the mode
        // is widened first.
        QFile::setPermissions(hidden, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ReadOther);
        // Asked again because the place may have changed since open, and a rename would replace a
        // link without complaint.
        if (takenByOther(destination))
            return fail(why, QStringLiteral("a folder or a link is in the video's place"));
        // On POSIX this replaces an existing file in one step, where QFile::rename refuses if the
        // target exists.
        if (std::rename(QFile::encodeName(hidden).constData(), QFile::encodeName(destination).constData()) != 0)
            return fail(why, QStringLiteral("the video cannot be put in its place"));
        placed = true;
        return true;
    }

    // The encoding thread: frames in the order given, then the end.
    void run()
    {
        std::unique_lock held(lock);
        for (;;) {
            // The condition is tested before sleeping, so a wake-up sent before the thread gets
            // here is not lost.
            wake.wait(held, [this] { return stopping || !waiting.empty() || ending; });
            if (stopping)
                break;
            // Frames go before the ending, so finish covers everything that was added ahead of it.
            if (!waiting.empty()) {
                Pixels pixels = std::move(waiting.front());
                waiting.pop_front();
                // After a failure the remaining frames are only taken off the queue and their
                // buffers returned, which keeps the first error.
                const bool skip = failed;
                held.unlock();
                QString why;
                const bool ok = skip || encodeFrame(pixels, &why);
                held.lock();
                spare.push_back(std::move(pixels));
                if (!ok) {
                    failed = true;
                    error = why;
                } else if (!skip) {
                    ++encoded;
                }
                continue;
            }
            // Every frame, or no video.
            QString why;
            // Neither stopping nor a waiting frame woke the thread, so `ending` has a value here.
            bool ok = !failed && encoded == *ending;
            if (failed)
                why = error;
            else if (!ok)
                why = QStringLiteral("%1 of %2 frames were encoded").arg(encoded).arg(*ending);
            if (ok) {
                // Ending the file can be slow; without the lock, failed and encoded need not wait
                // for the disk.
                held.unlock();
                ok = end(&why);
                held.lock();
            }
            if (!ok) {
                failed = true;
                error = why;
            }
            report(ok);
            return;
        }
        // The writer is being dropped: a finish that still waits gets false instead of a promise
        // left open.
        report(false);
    }

    // Under the lock.
    void report(bool ok)
    {
        if (!finished)
            return;
        finished->addResult(ok);
        finished->finish();
        finished.reset();
    }
};

TurntableVideoWriter::TurntableVideoWriter(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}

TurntableVideoWriter::~TurntableVideoWriter()
{
    {
        const std::lock_guard held(m_parts->lock);
        // Set under the lock, so the thread cannot miss it between testing its condition and
        // falling asleep. The join below waits for the frame in work, since the thread still uses
        // m_parts.
        m_parts->stopping = true;
    }
    m_parts->wake.notify_all();
    if (m_parts->thread.joinable())
        m_parts->thread.join();
}

std::unique_ptr<TurntableVideoWriter> TurntableVideoWriter::open(const QString& destination, QSize size,
                                                                int framesPerSecond, QString* error)
{
    // With 4:2:0 colour, 2 by 2 pixels share one colour sample, so both sides must be even: 640 by
    // 361 is refused.
    if (size.isEmpty() || size.width() % 2 || size.height() % 2 || framesPerSecond < 1) {
        fail(error, QStringLiteral("the frame size or rate is not usable"));
        return nullptr;
    }
    if (takenByOther(destination)) {
        fail(error, QStringLiteral("a folder or a link is in the video's place"));
        return nullptr;
    }
    // This holds for the whole process, not just for this writer.
    av_log_set_level(AV_LOG_QUIET);
    auto parts = std::make_unique<Parts>();
    parts->destination = destination;
    parts->size = size;
    {
        const QFileInfo info(destination);
        QTemporaryFile hidden(QDir(info.absolutePath()).filePath(u'.' + info.fileName() + QStringLiteral(".XXXXXX")));
        // The name stays reserved after this block ends; from then on Parts removes the file.
        hidden.setAutoRemove(false);
        if (!hidden.open()) {
            fail(error, QStringLiteral("the folder cannot be written: ") + hidden.errorString());
            return nullptr;
        }
        parts->hidden = hidden.fileName();
    }
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        fail(error, QStringLiteral("there is no H.264 encoder"));
        return nullptr;
    }
    if (avformat_alloc_output_context2(&parts->output, nullptr, "mp4", nullptr) < 0 || !parts->output) {
        fail(error, QStringLiteral("no MPEG-4 writer"));
        return nullptr;
    }
    parts->encoder = avcodec_alloc_context3(codec);
    parts->stream = avformat_new_stream(parts->output, nullptr);
    parts->frame = av_frame_alloc();
    parts->packet = av_packet_alloc();
    if (!parts->encoder || !parts->stream || !parts->frame || !parts->packet) {
        fail(error, QStringLiteral("out of memory"));
        return nullptr;
    }
    AVCodecContext* encoder = parts->encoder;
    encoder->width = size.width();
    encoder->height = size.height();
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, framesPerSecond};
    encoder->framerate = AVRational{framesPerSecond, 1};
    // At least one key frame a second, so players can seek without decoding from far back.
    encoder->gop_size = framesPerSecond;
    encoder->color_range = AVCOL_RANGE_MPEG;
    // Range and matrix match what swscale produces by default, so players turn the colours back
    // the same way.
    encoder->colorspace = AVCOL_SPC_SMPTE170M;
    // MP4 keeps the codec's parameter sets in its header, and the encoder must know that before it
    // is opened.
    if (parts->output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(encoder, codec, nullptr); opened < 0) {
        fail(error, QStringLiteral("the encoder cannot start: ") + ffmpegError(opened));
        return nullptr;
    }
    parts->stream->time_base = encoder->time_base;
    parts->stream->avg_frame_rate = encoder->framerate;
    // Has to follow avcodec_open2, which creates the header data copied here.
    avcodec_parameters_from_context(parts->stream->codecpar, encoder);

    AVFrame* frame = parts->frame;
    frame->format = encoder->pix_fmt;
    frame->width = encoder->width;
    frame->height = encoder->height;
    if (const int made = av_frame_get_buffer(frame, 0); made < 0) {
        fail(error, QStringLiteral("out of memory: ") + ffmpegError(made));
        return nullptr;
    }
    parts->scaler = sws_getContext(size.width(), size.height(), AV_PIX_FMT_RGBA, size.width(), size.height(),
                                   AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!parts->scaler) {
        fail(error, QStringLiteral("no colour converter"));
        return nullptr;
    }
    // Only the file protocol: the name never reaches another device.
    const QByteArray name = QByteArrayLiteral("file:") + QFile::encodeName(parts->hidden);
    if (const int opened = avio_open(&parts->output->pb, name.constData(), AVIO_FLAG_WRITE); opened < 0) {
        fail(error, QStringLiteral("the file cannot be made: ") + ffmpegError(opened));
        return nullptr;
    }
    if (const int header = avformat_write_header(parts->output, nullptr); header < 0) {
        fail(error, QStringLiteral("the file cannot be started: ") + ffmpegError(header));
        return nullptr;
    }
    // Started last, when everything the thread touches is ready.
    Parts* raw = parts.get();
    parts->thread = std::thread([raw] { raw->run(); });
    return std::unique_ptr<TurntableVideoWriter>(new TurntableVideoWriter(std::move(parts)));
}

std::optional<TurntableVideoWriter::Pixels> TurntableVideoWriter::takeBuffer()
{
    Parts& p = *m_parts;
    const std::lock_guard held(p.lock);
    if (p.failed || p.ending)
        return std::nullopt;
    // A reused buffer still holds its old picture, so the caller must fill all of it.
    if (!p.spare.empty()) {
        Pixels buffer = std::move(p.spare.back());
        p.spare.pop_back();
        return buffer;
    }
    if (p.made == poolSize)
        return std::nullopt;
    ++p.made;
    return Pixels(p.frameBytes());
}

void TurntableVideoWriter::add(Pixels frame)
{
    Parts& p = *m_parts;
    {
        const std::lock_guard held(p.lock);
        if (p.ending)
            return;
        p.waiting.push_back(std::move(frame));
    }
    p.wake.notify_one();
}

bool TurntableVideoWriter::failed() const
{
    const std::lock_guard held(m_parts->lock);
    return m_parts->failed;
}

QString TurntableVideoWriter::error() const
{
    const std::lock_guard held(m_parts->lock);
    return m_parts->error;
}

int TurntableVideoWriter::encoded() const
{
    const std::lock_guard held(m_parts->lock);
    return m_parts->encoded;
}

QCoro::Task<bool> TurntableVideoWriter::finish(int frames)
{
    Parts& p = *m_parts;
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    {
        const std::lock_guard held(p.lock);
        // A second call gets false at once and leaves the first one's promise alone.
        if (p.ending)
            co_return false;
        p.ending = frames;
        // Set together with `ending` under one lock, so the thread cannot reach the end without a
        // promise to answer.
        p.finished = std::move(promise);
    }
    p.wake.notify_one();
    co_return co_await platform::waitForFuture(future);
}

} // namespace vimsel
