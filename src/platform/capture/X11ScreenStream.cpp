/*
 * Captures one window or screen area at a steady rate on a separate thread and hands the pictures
 * to a frame handler on that thread. start() stores the source through update() and launches
 * run(), whose loop copies source and crop under m_lock, fetches a picture with read() and sleeps
 * until the next turn. An update() therefore takes effect on a later turn without a restart. When
 * read() gives nothing, the loop ends and the reason goes to the stop handler on the object's own
 * thread.
 */
#include "platform/capture/X11ScreenStream.h"

#include <QPointer>

#include <chrono>
#include <cstring>

namespace vimsel::platform {

namespace {

// The part of a picture inside `crop`, or the picture itself.
ScreenImage cropped(ScreenImage image, const std::optional<QRect>& crop)
{
    if (!crop)
        return image;
    // A crop wholly outside the picture leaves it uncut. With an 800x600 picture and a crop of
    // 200x200 at (700, 500), inside is 100x100, each copied row is 400 bytes, and the first starts
    // at byte 500 * 3200 + 700 * 4 = 1602800.
    const QRect inside = crop->intersected(QRect(QPoint(0, 0), image.size));
    if (inside.isEmpty() || inside.size() == image.size)
        return image;
    ScreenImage out;
    out.size = inside.size();
    out.pixels.resize(qsizetype(inside.width()) * inside.height() * 4);
    const qsizetype from = qsizetype(image.size.width()) * 4;
    const qsizetype row = qsizetype(inside.width()) * 4;
    for (int y = 0; y < inside.height(); ++y)
        std::memcpy(out.pixels.data() + y * row,
                    image.pixels.constData() + (inside.y() + y) * from + qsizetype(inside.x()) * 4, size_t(row));
    return out;
}

} // namespace

X11ScreenStream::X11ScreenStream(const QString& display)
    : m_capture(display)
{
}

X11ScreenStream::~X11ScreenStream()
{
    stop();
}

std::optional<QString> X11ScreenStream::start(Source source, std::optional<QRect> crop, int framesPerSecond,
                                              FrameHandler frames, StopHandler stopped)
{
    // The thread stays joinable after the loop has ended on a failed read, so stop() must come
    // before another start().
    if (m_thread.joinable())
        return QStringLiteral("The screen stream already runs.");
    if (!m_capture.available())
        return QStringLiteral("No X display to capture.");
    if (framesPerSecond <= 0)
        return QStringLiteral("No frame rate to capture at.");
    if (const std::optional<QString> failed = update(source, crop))
        return failed;
    m_stopped = std::move(stopped);
    m_stopping = false;
    m_thread = std::thread([this, framesPerSecond, frames = std::move(frames)] { run(framesPerSecond, frames); });
    return std::nullopt;
}

std::optional<QString> X11ScreenStream::update(Source source, std::optional<QRect> crop)
{
    if (source.window == 0 && source.area.isEmpty())
        return QStringLiteral("Nothing to capture there.");
    std::lock_guard lock(m_lock);
    m_source = source;
    m_crop = crop;
    m_last.reset();
    return std::nullopt;
}

void X11ScreenStream::stop()
{
    // The loop looks at the flag once a turn, so the join can wait for a read, the frame handler
    // and a sleep. Calling this from the frame handler would make the thread join itself.
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    m_stopped = {};
}

std::optional<ScreenImage> X11ScreenStream::read(const Source& source, const std::optional<QRect>& crop,
                                                 QString* error)
{
    if (source.window != 0) {
        X11ScreenCapture::WindowShot shot = m_capture.grabWindow(source.window, true);
        switch (shot.state) {
        case X11ScreenCapture::WindowShot::State::gone:
            *error = QStringLiteral("the window closed");
            return std::nullopt;
        case X11ScreenCapture::WindowShot::State::unmapped:
            // A hidden window goes on showing its last picture.
            return m_last ? m_last : std::optional<ScreenImage>(ScreenImage{});
        case X11ScreenCapture::WindowShot::State::shown:
            break;
        }
        return cropped(std::move(*shot.image), crop);
    }
    QRect area = source.area;
    // The crop counts from the area's corner: for an area at (1920, 0), a crop at (100, 50) is
    // grabbed at (2020, 50).
    if (crop)
        area = crop->translated(source.area.topLeft()).intersected(source.area);
    ScreenCapture::Request request{area, area.size(), true, source.leaveOutPid, {}};
    ScreenCapture::Result result = m_capture.grab(request);
    if (!result.image) {
        *error = result.error;
        return std::nullopt;
    }
    return std::move(*result.image);
}

void X11ScreenStream::run(int framesPerSecond, FrameHandler frames)
{
    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::microseconds(1'000'000 / framesPerSecond);
    auto next = Clock::now();
    while (!m_stopping) {
        Source source;
        std::optional<QRect> crop;
        {
            std::lock_guard lock(m_lock);
            source = m_source;
            crop = m_crop;
        }
        QString error;
        std::optional<ScreenImage> frame = read(source, crop, &error);
        if (!frame) {
            QPointer<X11ScreenStream> self(this);
            QMetaObject::invokeMethod(this, [self, error] {
                if (self && self->m_stopped) {
                    // Taken out before the call, so that a handler calling stop() or start() does
                    // not destroy the function being run.
                    const StopHandler stopped = std::move(self->m_stopped);
                    self->m_stopped = {};
                    stopped(error);
                }
            }, Qt::QueuedConnection);
            return;
        }
        if (!frame->isNull()) {
            {
                std::lock_guard lock(m_lock);
                // An update() during the read makes this picture stale; if kept, it could be shown
                // later for a hidden window of the new source.
                if (source == m_source && crop == m_crop)
                    m_last = frame;
            }
            frames(*frame);
        }
        // Counting from the planned time keeps the read time from adding up: at 30 frames a
        // second, turns lie 33333 microseconds apart.
        next += interval;
        const auto now = Clock::now();
        if (next < now)
            next = now;  // a slow read drops frames rather than bunching them
        else
            std::this_thread::sleep_until(next);
    }
}

} // namespace vimsel::platform
