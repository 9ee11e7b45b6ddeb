#pragma once

#include <QByteArray>

typedef struct _XDisplay Display;

namespace vimsel::test {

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

private:
    Display* m_display;
};

} // namespace vimsel::test
