#pragma once

#include "platform/KeyPoster.h"

#include <QByteArray>

struct _XDisplay;

namespace vimsel::platform {

class PostedKeys;

// Posts keys with XTest on a connection of its own, noting each event in
// the ledger of our posted keys. Main thread.
class XTestKeyPoster final : public KeyPoster {
public:
    // `display` empty: $DISPLAY.
    explicit XTestKeyPoster(PostedKeys& posted, QByteArray display = {});
    ~XTestKeyPoster() override;
    XTestKeyPoster(const XTestKeyPoster&) = delete;
    XTestKeyPoster& operator=(const XTestKeyPoster&) = delete;

    bool postKeystroke(qint64 code, quint64 flags) override;

private:
    bool open();
    void post(unsigned keycode, bool press);

    PostedKeys& m_posted;
    QByteArray m_displayName;
    _XDisplay* m_display = nullptr;
    bool m_failed = false;
};

} // namespace vimsel::platform
