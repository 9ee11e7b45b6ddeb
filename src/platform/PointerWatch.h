#pragma once

#include <QObject>
#include <QPoint>

namespace vimsel::platform {

// One raw event of the session's pointer or keyboard.
struct PointerInput {
    enum class Kind { moved, button, key };
    Kind kind = Kind::moved;
    QPoint position;  // the pointer after the event, y-down global pixels
    int detail = 0;   // the X button or key code
    // Posted by this process (found in the ledger of what we posted); other
    // synthetic input, another program's, is not ours.
    bool ours = false;
    // The modifiers held at a key or button press, in the stored bits:
    // shift 0x20000, control 0x40000, option (Alt) 0x80000, command (Super)
    // 0x100000.
    quint64 modifiers = 0;
};

// The pointer and Escape across the whole desktop, whichever window has
// them. Signals arrive on the main thread; positions are y-down global.
class PointerWatch : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts watching; false when the desktop offers no global watch.
    virtual bool start() = 0;

Q_SIGNALS:
    void moved(QPoint position);
    void buttonPressed(int button);
    void buttonReleased(int button);
    void escapePressed();
    // Every motion (ours coalesced apart from the others'), button press
    // and key press, told ours or not.
    void input(vimsel::platform::PointerInput event);
    // The watch's connection to the desktop broke; nothing more will come.
    void lost();
};

} // namespace vimsel::platform
