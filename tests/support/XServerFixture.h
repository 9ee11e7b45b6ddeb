#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <memory>

namespace vimsel::test {

// A private X server for one test process: Xvfb on a free display. Nested, a Xephyr server runs as a window inside it:
// keys posted with XTest to the outer server while the pointer is over that
// window reach the inner server from Xephyr's own keyboard, which is not
// the synthetic-input device. The test works on display(); DISPLAY names
// it while the fixture lives.
class XServerFixture {
public:
    explicit XServerFixture(bool nested);
    ~XServerFixture();
    XServerFixture(const XServerFixture&) = delete;
    XServerFixture& operator=(const XServerFixture&) = delete;

    bool isRunning() const { return m_running; }
    QString errorString() const { return m_error; }
    // The server the test works on: the inner one when nested.
    QByteArray display() const { return m_inner.isEmpty() ? m_outer : m_inner; }
    QByteArray outerDisplay() const { return m_outer; }

    // Runs a program on display() to its end; true on exit code 0.
    bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) const;

private:
    std::unique_ptr<QProcess> startServer(const QString& program, const QStringList& arguments,
                                          const QByteArray& parentDisplay, QByteArray& display);
    std::unique_ptr<QProcess> m_outerServer;
    std::unique_ptr<QProcess> m_innerServer;
    QByteArray m_outer;
    QByteArray m_inner;
    QByteArray m_previousDisplay;
    bool m_hadPreviousDisplay = false;
    bool m_running = false;
    QString m_error;
};

} // namespace vimsel::test
