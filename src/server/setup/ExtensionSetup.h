#pragma once

#include "platform/Clock.h"
#include "server/api/BrowserSetup.h"
#include "server/setup/ExtensionsPageOpener.h"
#include "server/setup/SetupCardPlacement.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class ExtensionCopy;
class SetupCardPanel;

// The walk-through that loads the extension into one browser: it opens the
// browser's extensions page and shows the file manager and a card beside
// the browser with the steps and a tile to drag onto the page; then it
// watches, once a second, for the extension's first poll, turns the card
// green, plays a sound and hides the card 3 s later. Main thread.
class ExtensionSetup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the browser set-up")
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(bool alreadyConnected READ alreadyConnected NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(bool towardLeft READ towardLeft NOTIFY towardLeftChanged)
    Q_PROPERTY(bool dragged READ dragged NOTIFY changed)
    Q_PROPERTY(QString browserName READ browserName NOTIFY changed)
    Q_PROPERTY(QString folder READ folder NOTIFY changed)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    static constexpr double watchSeconds = 1.0;
    static constexpr double replaceSeconds = 1.2;
    static constexpr double hideSeconds = 3.0;
    static constexpr double recentPollSeconds = 30.0;

    struct Services {
        ExtensionCopy& copy;
        std::function<QList<BrowserSetup::Browser>()> installedBrowsers;
        // Reveals the folder and opens the page; none when it opened.
        std::function<QCoro::Task<std::optional<ExtensionsPageOpener::Failure>>(QString browserID, QString folder)>
            openExtensionsPage;
        std::function<std::optional<QDateTime>()> lastPollAt;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        // The `tada` cue at full volume.
        std::function<void()> playConnected;
        // A typed question to the assistant; unset (or doing nothing) without
        // one.
        std::function<void(const QString&)> askTyped;
        // Made on the first show and kept.
        std::function<std::unique_ptr<SetupCardPanel>(ExtensionSetup&)> makePanel;
        std::function<SetupCardPlacement::Desktop()> desktop;
        platform::Clock& clock;
    };

    explicit ExtensionSetup(Services services, QObject* parent = nullptr);
    ~ExtensionSetup() override;

    bool connected() const { return m_connected; }
    bool alreadyConnected() const { return m_alreadyConnected; }
    QString problem() const { return m_problem; }
    bool towardLeft() const { return m_towardLeft; }
    bool dragged() const { return m_dragged; }
    QString browserName() const { return m_browserName; }
    QString browserID() const { return m_browserID; }
    QString folder() const;
    QString version() const;
    bool watching() const { return bool(m_watch); }
    SetupCardPanel* panel() const { return m_panel.get(); }

    // Starts or restarts the walk-through for the browser.
    void start(const QString& browserID);
    Q_INVOKABLE void close();
    Q_INVOKABLE void askGuide();
    // The tile's drag began.
    Q_INVOKABLE void markDragged();

Q_SIGNALS:
    void changed();
    void towardLeftChanged();

private:
    QCoro::Task<> open(QString browserID, quint64 run);
    void showPanel();
    void watch();
    void tick();
    void place();
    bool pollIsRecent() const;

    Services m_services;
    quint64 m_run = 0;
    bool m_connected = false;
    bool m_alreadyConnected = false;
    QString m_problem;
    bool m_towardLeft = true;
    bool m_dragged = false;
    QString m_browserName = QStringLiteral("Chrome");
    QString m_browserID = QStringLiteral("com.google.Chrome");
    std::unique_ptr<SetupCardPanel> m_panel;
    std::unique_ptr<platform::Clock::Timer> m_watch;
    std::unique_ptr<platform::Clock::Timer> m_replace;
    std::unique_ptr<platform::Clock::Timer> m_hide;
};

} // namespace vimsel
