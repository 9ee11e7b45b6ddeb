#pragma once

#include "platform/KeyWatch.h"

#include <QByteArray>

#include <memory>

namespace vimsel::platform {

class PostedKeys;

// The key watch on X11, on its own thread "vimsel.hotkeys" with two
// connections: one watches XInput2 raw key and button events on the root
// window (they reach us even while another client grabs the keyboard and
// never repeat), the other holds synchronous passive grabs, decided within
// the monitor's answer time (swallowed with AsyncKeyboard/AsyncPointer,
// passed with ReplayKeyboard/ReplayPointer). Modifier keys are never
// grabbed; the flags are built from the modifier keys seen held, our own
// left out. A key's repeats are told as such whatever shape the server
// gives them (KeyRepeats), so a key's release comes a moment late. While
// the user holds a chord whose press was swallowed, its key is grabbed
// under fewer modifiers too, against our own keys lifting them.
class X11KeyWatch final : public KeyWatch {
public:
    // `display` empty: $DISPLAY. `posted` tells our own XTest keys apart.
    explicit X11KeyWatch(PostedKeys* posted = nullptr, QByteArray display = {});
    ~X11KeyWatch() override;

    bool start(Callbacks callbacks) override;
    bool isRunning() const override;
    QString errorString() const override;
    bool canStartLater() const override;
    void setGrabs(const QList<Grab>& grabs) override;
    QList<Grab> takenGrabs() const override;
    QList<Grab> activeGrabs() const override;
    void setKeyboardTaken(bool taken) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vimsel::platform
