#pragma once

#include <QObject>

#include <thread>

class QSocketNotifier;

namespace vimsel {

// Turns SIGTERM and SIGINT into a signal on the main thread, so that a
// logout or Ctrl+C takes the normal quit path. A watch thread ends the
// process when the main thread cannot take that path: when it has not
// picked the signal up within `pickUpMs` (held by a long layout, say), or
// has not quit within `quitMs` of picking it up.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    static constexpr int pickUpMs = 1500;
    static constexpr int quitMs = 10000;

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void terminationRequested(int signal);

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
    std::thread m_watch;
};

} // namespace vimsel
