#pragma once

#include <QByteArray>

#include <chrono>

typedef struct _XDisplay Display;

namespace vimsel::test {

class RawKeyTimes;

// Types on the outer server with the pointer over the nested one, so that
// the keys come from the nested server's own keyboard, which repeats a
// held key as a real one does.
class OuterKeyboard {
public:
    explicit OuterKeyboard(const QByteArray& display);
    ~OuterKeyboard();
    OuterKeyboard(const OuterKeyboard&) = delete;
    OuterKeyboard& operator=(const OuterKeyboard&) = delete;

    bool isOpen() const { return m_display; }

    // `delay` ms of server time before the event.
    void key(unsigned keycode, bool press, unsigned long delay = 0);
    void tap(unsigned keycode)
    {
        key(keycode, true);
        key(keycode, false);
    }
    void sync();
    // A person's quick taps: `count` presses and releases of the key, one
    // every half `every`, each sent once the nested server (`nested`) has
    // stamped the one before, so that its own times keep the spacing on a
    // loaded machine. False when the nested server missed one.
    bool taps(unsigned keycode, int count, std::chrono::milliseconds every, RawKeyTimes& nested);
    // Whether the outer server repeats held keys too (off at first): the
    // nested one then gets each repeat as a release and a press, as a
    // remote desktop passes them on.
    void setOuterRepeat(bool on);

private:
    Display* m_display;
};

} // namespace vimsel::test
