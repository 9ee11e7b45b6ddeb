#pragma once

#include "platform/PointerWatch.h"

#include <atomic>
#include <thread>

namespace vimsel::platform {

// XInput2 raw motion, buttons and keys on the root window, read on a thread
// of its own with its own X connection. Motion is coalesced: the main
// thread gets the latest position once per turn of its event loop.
class X11PointerWatch : public PointerWatch {
    Q_OBJECT

public:
    explicit X11PointerWatch(QObject* parent = nullptr);
    ~X11PointerWatch() override;

    bool start() override;

private:
    void run(void* display, int opcode, unsigned escape);
    void deliverMotion();

    std::thread m_thread;
    int m_stopPipe[2] = {-1, -1};
    std::atomic<qint64> m_position{0};
    std::atomic<bool> m_motionPending{false};
};

} // namespace vimsel::platform
