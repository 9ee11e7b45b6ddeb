#pragma once

#include "platform/ScreenStream.h"
#include "platform/capture/X11ScreenCapture.h"

#include <QObject>

#include <atomic>
#include <mutex>
#include <thread>

namespace vimsel::platform {

// The screen stream on its own X connection and thread: a window from the
// pixmap XComposite keeps for it (so covering windows never show), a screen
// area composed without the windows of the process to leave out, the
// pointer from XFixes, at the asked rate.
class X11ScreenStream final : public QObject, public ScreenStream {
    Q_OBJECT

public:
    // `display`: an X display name; empty for $DISPLAY.
    explicit X11ScreenStream(const QString& display = {});
    ~X11ScreenStream() override;

    std::optional<QString> start(Source source, std::optional<QRect> crop, int framesPerSecond, FrameHandler frames,
                                 StopHandler stopped) override;
    std::optional<QString> update(Source source, std::optional<QRect> crop) override;
    void stop() override;

private:
    void run(int framesPerSecond, FrameHandler frames);
    // Stream thread only; none when the stream must stop (then `error` says why).
    std::optional<ScreenImage> read(const Source& source, const std::optional<QRect>& crop, QString* error);

    X11ScreenCapture m_capture;
    std::mutex m_lock;
    Source m_source;
    std::optional<QRect> m_crop;
    std::optional<ScreenImage> m_last;
    std::atomic<bool> m_stopping{false};
    StopHandler m_stopped;
    std::thread m_thread;
};

} // namespace vimsel::platform
