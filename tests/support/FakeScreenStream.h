#pragma once

#include "platform/ScreenStream.h"

#include <QObject>
#include <QTimer>

namespace vimsel::test {

// A screen stream that gives numbered frames: the n-th picture is filled
// with the grey n % 256, at the asked rate on the main thread.
class FakeScreenStream final : public QObject, public platform::ScreenStream {
public:
    QSize size{320, 180};
    Source source;
    std::optional<QRect> crop;
    int frames = 0;
    bool running = false;
    // What start() and update() answer.
    std::optional<QString> failStart;
    std::optional<QString> failUpdate;

    std::optional<QString> start(Source from, std::optional<QRect> part, int framesPerSecond, FrameHandler frameHandler,
                                 StopHandler stopped) override
    {
        if (failStart)
            return failStart;
        source = from;
        crop = part;
        m_frames = std::move(frameHandler);
        m_stopped = std::move(stopped);
        running = true;
        connect(&m_timer, &QTimer::timeout, this, [this] { giveFrame(); });
        m_timer.start(1000 / framesPerSecond);
        return std::nullopt;
    }
    std::optional<QString> update(Source from, std::optional<QRect> part) override
    {
        if (failUpdate)
            return failUpdate;
        source = from;
        crop = part;
        return std::nullopt;
    }
    void stop() override
    {
        running = false;
        m_timer.stop();
    }
    ~FakeScreenStream() override { stop(); }

    void giveFrame()
    {
        platform::ScreenImage image;
        image.size = size;
        image.pixels = QByteArray(qsizetype(size.width()) * size.height() * 4, char(frames % 256));
        ++frames;
        m_frames(image);
    }
    // The stream stops by itself, as when its window closes.
    void stopBySelf(const QString& error)
    {
        stop();
        if (m_stopped)
            m_stopped(error);
    }

private:
    QTimer m_timer;
    FrameHandler m_frames;
    StopHandler m_stopped;
};

} // namespace vimsel::test
