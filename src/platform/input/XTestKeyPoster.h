#pragma once

#include "platform/KeyPoster.h"

#include <QByteArray>
#include <QList>
#include <QTimer>

#include <memory>

struct _XDisplay;

namespace vimsel::platform {

class HeldModifiers;
struct KeymapGiveBacks;
class PostedKeys;

// Posts keys, buttons and pointer moves with XTest on a connection of its
// own, noting each event in the ledger of what we posted. Typing runs on a
// thread of its own with its own connection; characters the layout lacks
// go through spare key codes, mapped in rotation and emptied again after.
//
// A key the user holds when keys go out is waited for: a grabbed chord of
// ours held down takes every key until it is let go. Modifiers the user
// still holds are waited for too, then released through XTest (which lets
// go of them on the core keyboard) and pressed again after the keys while
// the user's keyboard still holds them.
// Our synthetic device then holds them too, so it lets go of them once the
// user's keyboard no longer does. A press of a chord's key the user makes
// meanwhile is caught by the key watch (X11KeyWatch), which keeps the
// chord's key grabbed under the lifted modifiers. Main thread.
class XTestKeyPoster final : public KeyPoster {
public:
    // `display` empty: $DISPLAY.
    explicit XTestKeyPoster(PostedKeys& posted, QByteArray display = {});
    ~XTestKeyPoster() override;
    XTestKeyPoster(const XTestKeyPoster&) = delete;
    XTestKeyPoster& operator=(const XTestKeyPoster&) = delete;

    QCoro::Task<bool> postKeystroke(qint64 code, quint64 flags) override;
    bool movePointer(QPoint at) override;
    bool movePointerAsUser(QPoint at) override;
    bool click(QPoint at, int button, int count) override;
    bool scroll(std::optional<QPoint> at, bool up, int clicks) override;
    QCoro::Task<bool> typeText(QString text, Halt halt) override;

    // How often the keys pressed again are checked against the keyboards.
    static constexpr std::chrono::milliseconds heldCheck{100};

private:
    bool open();
    void post(unsigned keycode, bool press);
    void postButton(unsigned button, bool press);
    // Waits for the user's keys, then modifiers, to be let go (a key
    // pressed meanwhile is waited for again); lets go of the modifiers
    // still held and gives their keycodes.
    QCoro::Task<QList<unsigned>> liftModifiers();
    // Presses again the lifted keys the user's keyboard still holds.
    void putBack(const QList<unsigned>& lifted);
    // Lets go, on our device, of the keys pressed again that the user's
    // keyboard no longer holds.
    void dropReleased();

    PostedKeys& m_posted;
    QByteArray m_displayName;
    _XDisplay* m_display = nullptr;
    bool m_failed = false;
    std::unique_ptr<HeldModifiers> m_held;
    QList<unsigned> m_pressedAgain;
    QTimer m_heldCheck;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Codes remapped for typing that are still to be given back.
    std::shared_ptr<KeymapGiveBacks> m_giveBacks;
};

} // namespace vimsel::platform
