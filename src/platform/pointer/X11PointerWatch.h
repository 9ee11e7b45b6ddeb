#pragma once

#include "platform/PointerWatch.h"
#include "platform/input/KeyModifiers.h"
#include "platform/input/KeyRepeats.h"

#include <QHash>
#include <QList>

#include <atomic>
#include <thread>

namespace vimsel::platform {

class PostedKeys;

// XInput2 raw motion, buttons, scrolling and keys on the root window, read
// on a thread of its own with its own X connection. Motion is coalesced:
// the main thread gets the latest position once per turn of its event
// loop. An event of the shared XTest devices that the ledger holds is ours.
// A key held down is told once, its repeats never.
// Warps make no raw motion; while they are followed, the server's record
// of the motion it delivers (warps included) tells of them, so a resting
// pointer costs nothing; as the record starts the pointer is asked for its
// place once, for a jump made before. A server without RECORD has the pointer asked for
// its place 20 times a second after it last moved, then less and less
// often while it rests, down to about once a second.
class X11PointerWatch : public PointerWatch {
    Q_OBJECT

public:
    explicit X11PointerWatch(QObject* parent = nullptr, PostedKeys* posted = nullptr);
    ~X11PointerWatch() override;

    bool start() override;
    void setFollowingWarps(bool on) override;

    static constexpr int warpPollMs = 50;
    static constexpr int restingWarpPollMs = 800;

private:
    // A scrolling axis of a device: which way, and how much one wheel click moves it.
    struct ScrollAxis {
        bool horizontal = false;
        double increment = 1;
    };

    void run(void* display, int opcode, unsigned escape);
    void readScrollAxes(void* display);
    void scrollBy(const void* raw);
    void notePosition(void* display, bool synthetic);
    void wake(char why);
    void deliverMotion();

    PostedKeys* m_posted;
    QList<int> m_xtestDevices;
    // By device id and valuator number; read on the watch thread only.
    QHash<int, QHash<int, ScrollAxis>> m_scrollAxes;
    // Watch thread: a held key's press is told once. Releases are not
    // told, so a release held back waits for the next key.
    KeyRepeats m_keyRepeats;
    // Watch thread: the modifiers held, as the key events tell them.
    KeyModifiers m_modifiers;

    std::thread m_thread;
    int m_wakePipe[2] = {-1, -1};
    std::atomic<qint64> m_position{0};
    std::atomic<bool> m_motionPending{false};
    std::atomic<bool> m_otherMotion{false};
    std::atomic<bool> m_followingWarps{false};
    std::atomic<bool> m_lost{false};
};

} // namespace vimsel::platform
