#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vimsel {

// The Setup page's browser-agent row: the extension counts as connected
// while its last poll is at most 30 s old, tested at creation and every
// 3 s. Until then it offers the set-up in the first three installed
// browsers. Main thread.
class BrowserAgentRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Setup page")
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(QVariantList setUpButtons READ setUpButtons NOTIFY changed)

public:
    struct Browser {
        QString name;
        QString id;
    };

    struct Inputs {
        std::function<std::optional<QDateTime>()> lastPollAt;
        // The supported browsers installed, in the set-up's order.
        std::function<QList<Browser>()> installedBrowsers;
        // Starts the extension's set-up walk-through in the browser.
        std::function<void(const QString& browserID)> setUp;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        int tickMs = 3000;
    };

    explicit BrowserAgentRowModel(Inputs inputs, QObject* parent = nullptr);

    bool connected() const { return m_connected; }
    QString detail() const;
    // Each {title, id}; none while connected.
    QVariantList setUpButtons() const;
    Q_INVOKABLE void setUp(const QString& browserID);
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
