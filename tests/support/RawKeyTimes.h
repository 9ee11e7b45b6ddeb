#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

typedef struct _XDisplay Display;

namespace vimsel::test {

// The server's own time stamps of the presses and releases of keyboards
// (not of XTest, through which programs post keys), read from the raw
// events every client may select on the root window.
class RawKeyTimes {
public:
    explicit RawKeyTimes(const QByteArray& display);
    ~RawKeyTimes();
    RawKeyTimes(const RawKeyTimes&) = delete;
    RawKeyTimes& operator=(const RawKeyTimes&) = delete;

    bool isOpen() const { return m_display && m_opcode; }

    // Server times (ms) of the first `count` events of `keycode` since
    // opening; empty when they did not all come within 30 s.
    QList<unsigned long> take(unsigned keycode, int count);
    // How many events of `keycode` the server has reported by now.
    qsizetype count(unsigned keycode);

private:
    void read();
    QList<unsigned long> timesOf(unsigned keycode) const;

    Display* m_display = nullptr;
    int m_opcode = 0;
    QList<int> m_synthetic;
    QList<std::pair<unsigned, unsigned long>> m_seen;
};

} // namespace vimsel::test
