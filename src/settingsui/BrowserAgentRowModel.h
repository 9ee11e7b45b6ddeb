#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vimsel {

// The Setup page's browser-agent row: the extension counts as connected
// while its last poll is at most 30 s old, tested at creation and every
// 3 s. Main thread.
class BrowserAgentRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Setup page")
    Q_PROPERTY(bool connected READ connected NOTIFY changed)

public:
    struct Inputs {
        std::function<std::optional<QDateTime>()> lastPollAt;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        int tickMs = 3000;
    };

    explicit BrowserAgentRowModel(Inputs inputs, QObject* parent = nullptr);

    bool connected() const { return m_connected; }
    // Whether a poll at `lastPoll` still counts at `now`.
    static bool isConnected(const std::optional<QDateTime>& lastPoll, const QDateTime& now);

Q_SIGNALS:
    void changed();

private:
    void test();

    Inputs m_in;
    QTimer m_timer;
    bool m_connected = false;
};

} // namespace vimsel
