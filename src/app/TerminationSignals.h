#pragma once

#include <QObject>

class QSocketNotifier;

namespace vimsel {

// Turns SIGTERM and SIGINT into a signal on the main thread, so that a
// logout or Ctrl+C takes the normal quit path.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void terminationRequested(int signal);

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace vimsel
