#pragma once

#include "platform/PointerWatch.h"

#include <QList>

#include <atomic>
#include <thread>

namespace vimsel::platform {

class PostedKeys;

// XInput2 raw motion, buttons and keys on the root window, read on a thread
// of its own with its own X connection. Motion is coalesced: the main
// thread gets the latest position once per turn of its event loop. An
// event of the shared XTest devices that the ledger holds is ours.
class X11PointerWatch : public PointerWatch {
    Q_OBJECT

public:
    explicit X11PointerWatch(QObject* parent = nullptr, PostedKeys* posted = nullptr);
    ~X11PointerWatch() override;

    bool start() override;

private:
    void run(void* display, int opcode, unsigned escape);
    void deliverMotion();

    PostedKeys* m_posted;
    QList<int> m_xtestDevices;

    std::thread m_thread;
    int m_stopPipe[2] = {-1, -1};
    std::atomic<qint64> m_position{0};
    std::atomic<bool> m_motionPending{false};
    std::atomic<bool> m_otherMotion{false};
    std::atomic<bool> m_lost{false};
};

} // namespace vimsel::platform
