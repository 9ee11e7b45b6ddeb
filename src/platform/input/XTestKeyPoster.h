#pragma once

#include "platform/KeyPoster.h"

#include <QByteArray>

struct _XDisplay;

namespace vimsel::platform {

class PostedKeys;

// Posts keys, buttons and pointer moves with XTest on a connection of its
// own, noting each event in the ledger of what we posted. Typing runs on a
// thread of its own with its own connection; characters the layout lacks
// go through spare key codes, mapped in rotation and emptied again after.
// Main thread.
class XTestKeyPoster final : public KeyPoster {
public:
    // `display` empty: $DISPLAY.
    explicit XTestKeyPoster(PostedKeys& posted, QByteArray display = {});
    ~XTestKeyPoster() override;
    XTestKeyPoster(const XTestKeyPoster&) = delete;
    XTestKeyPoster& operator=(const XTestKeyPoster&) = delete;

    bool postKeystroke(qint64 code, quint64 flags) override;
    bool movePointer(QPoint at) override;
    bool movePointerAsUser(QPoint at) override;
    bool click(QPoint at, int button, int count) override;
    bool scroll(std::optional<QPoint> at, bool up, int clicks) override;
    QCoro::Task<bool> typeText(QString text, Halt halt) override;

private:
    bool open();
    void post(unsigned keycode, bool press);
    void postButton(unsigned button, bool press);

    PostedKeys& m_posted;
    QByteArray m_displayName;
    _XDisplay* m_display = nullptr;
    bool m_failed = false;
};

} // namespace vimsel::platform
