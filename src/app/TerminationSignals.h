#pragma once

#include <QObject>

#include <thread>

class QSocketNotifier;

namespace vimsel {

// Turns SIGTERM and SIGINT into a signal on the main thread, so that a
// logout or Ctrl+C takes the normal quit path. A watch thread ends the
// process when it has not ended `quitMs` after the signal came, however
// far the main thread got (held by a long layout before it picked the
// signal up, or by one on its way out): what the app answered is on disk
// by then, and nothing else may hold a logout.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    static constexpr int quitMs = 1500;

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
