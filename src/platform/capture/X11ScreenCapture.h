#pragma once

#include "platform/ScreenCapture.h"
#include "platform/worker/WorkerThread.h"

#include <QHash>

#include <atomic>
#include <vector>

struct xcb_connection_t;
class QImage;
class QRegion;

namespace vimsel::platform {

// The screen from the X server on a worker thread. Where windows to leave
// out cover the area, that part is composed again from the other
// windows' own pixmaps (XComposite keeps every top-level window redirected
// automatically while this service lives, so their hidden parts are kept),
// bottom to top; the pointer comes from XFixes.
class X11ScreenCapture final : public ScreenCapture {
public:
    // `display`: an X display name; empty for $DISPLAY.
    explicit X11ScreenCapture(const QString& display = {});
    ~X11ScreenCapture() override;
    X11ScreenCapture(const X11ScreenCapture&) = delete;
    X11ScreenCapture& operator=(const X11ScreenCapture&) = delete;

    bool available() const { return m_connection; }
    // Without XComposite windows to leave out can only be left as they are.
    bool composing() const { return m_composite; }
    QCoro::Task<Result> capture(Request request) override;

    // One window's own picture, also where others cover it.
    struct WindowShot {
        enum class State { shown, unmapped, gone };
        State state = State::gone;
        std::optional<ScreenImage> image;  // while shown
    };

    // Blocking forms of the capture, for a caller that keeps its own thread
    // and never calls capture(): one thread at a time.
    Result grab(const Request& request);
    WindowShot grabWindow(quint64 client, bool cursor);

private:
    // The root's children bottom to top, their attributes and geometry asked
    // (the sequence numbers of the questions).
    struct Stacked {
        quint32 window;
        unsigned attributes;
        unsigned geometry;
    };
    using Stack = std::vector<Stacked>;
    // The client window carrying _NET_WM_PID and its value; none is 0.
    struct Owner {
        quint32 client = 0;
        qint64 pid = 0;
    };

    QImage image(quint32 drawable, const QRect& rect, bool opaque);
    Stack askStack(unsigned treeAsked);
    std::vector<Owner> ownersOf(const std::vector<quint32>& windows, int depth);
    // Reads every answer of `stack`, also when `shot` is null.
    void compose(QImage& shot, const QRect& area, const Request& request, const Stack& stack);
    void drawCursor(QImage& shot, const QRect& area, unsigned cursorAsked);
    quint32 atom(const char* name);

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    bool m_composite = false;
    bool m_xfixes = false;
    QHash<QByteArray, quint32> m_atoms;
    WorkerThread m_worker{QStringLiteral("screen capture")};
};

} // namespace vimsel::platform
