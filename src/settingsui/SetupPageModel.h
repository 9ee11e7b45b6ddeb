#pragma once

#include "settingsui/AgentReachModel.h"
#include "settingsui/BrowserAgentRowModel.h"
#include "settingsui/UpdatesSectionModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class AppUpdater;
class Preferences;
class SetupAccess;
class Store;

// The Setup page's own rows: what Vimsel needs (the microphone,
// Accessibility and the speech model), the taskbar switch, the on-device AI
// row, the welcome's replay and, until the first run is finished, the
// footer that says what is still missing. Access is read again when the
// page opens and when the desktop says something may have changed; the
// rows redraw only when an answer changed. Main thread.
class SetupPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    // {key, title, detail, symbol, status, tone, action, needsYou}.
    Q_PROPERTY(QVariantList requiredRows READ requiredRows NOTIFY changed)
    Q_PROPERTY(AgentReachModel* agentReach READ agentReach CONSTANT)
    Q_PROPERTY(bool showInTaskbar READ showInTaskbar WRITE setShowInTaskbar NOTIFY changed)
    Q_PROPERTY(bool footerShown READ footerShown NOTIFY changed)
    Q_PROPERTY(bool allSet READ allSet NOTIFY changed)
    Q_PROPERTY(QString footerText READ footerText NOTIFY changed)
    Q_PROPERTY(QString speechStatus READ speechStatus NOTIFY changed)
    // The tour and the interview, once their windows exist.
    Q_PROPERTY(bool canReplayTour READ canReplayTour CONSTANT)
    Q_PROPERTY(bool canRedoInterview READ canRedoInterview CONSTANT)
    Q_PROPERTY(vimsel::UpdatesSectionModel* updates READ updates CONSTANT)
    Q_PROPERTY(vimsel::BrowserAgentRowModel* browser READ browser CONSTANT)

public:
    struct Inputs {
        Store* store = nullptr;
        Preferences* preferences = nullptr;
        SetupAccess* access = nullptr;
        // Switches the accessibility bus; true when it took.
        std::function<QCoro::Task<bool>(bool on)> setAccessibilityBus;
        // Readies recognition of a language: none when ready, else the
        // sentence that says why not.
        std::function<QCoro::Task<std::optional<QString>>(QString language)> prepareSpeech;
        // The language's name in the user's language; empty when unknown.
        std::function<QString(const QString& localeID)> languageName;
        // Applies "showInDock" at once: a taskbar entry, or tray only.
        std::function<void(bool regular)> setRegular;
        // Opens the welcome window again; replays the notch tour; opens the
        // interview. Buttons without a hook are not shown.
        std::function<void()> showWelcome;
        std::function<void()> replayTour;
        std::function<void()> redoInterview;
        AppUpdater* updater = nullptr;
        UpdatesSectionModel::Send sendDiagnostics;
        BrowserAgentRowModel::Inputs browser;
        // "What agents can reach", for as long as the page shows.
        std::function<std::unique_ptr<AgentReachModel>()> makeAgentReach;
    };

    // Checks the speech model at once.
    explicit SetupPageModel(Inputs inputs, QObject* parent = nullptr);

    static QUrl view() { return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/SetupPage.qml")); }

    QVariantList requiredRows() const;
    bool showInTaskbar() const;
    void setShowInTaskbar(bool on);
    bool footerShown() const;
    bool allSet() const;
    QString footerText() const;
    QString speechStatus() const { return m_speechStatus; }
    UpdatesSectionModel* updates() { return &m_updates; }
    BrowserAgentRowModel* browser() { return &m_browser; }
    AgentReachModel* agentReach() const { return m_agentReach.get(); }

    // A row's button, by the row's key.
    Q_INVOKABLE void perform(const QString& key);
    // "I'm all set": finishes the first run once everything needed is on.
    Q_INVOKABLE void finish();
    Q_INVOKABLE void checkSpeechModel();
    Q_INVOKABLE void runWelcomeAgain();
    bool canReplayTour() const { return bool(m_in.replayTour); }
    bool canRedoInterview() const { return bool(m_in.redoInterview); }
    Q_INVOKABLE void replayTour();
    Q_INVOKABLE void redoInterview();

Q_SIGNALS:
    void changed();

private:
    QString snapshot() const;
    void recheck();
    QVariantMap microphoneRow() const;
    QVariantMap accessibilityRow() const;
    QVariantMap speechRow() const;
    static QCoro::Task<> switchBusOn(QPointer<SetupPageModel> self, std::function<QCoro::Task<bool>(bool)> setBus);
    static QCoro::Task<> runSpeechCheck(QPointer<SetupPageModel> self, int generation,
                                        std::function<QCoro::Task<std::optional<QString>>(QString)> prepare,
                                        QString language);

    Inputs m_in;
    UpdatesSectionModel m_updates;
    BrowserAgentRowModel m_browser;
    std::unique_ptr<AgentReachModel> m_agentReach;
    std::unique_ptr<QObject> m_watch;
    QString m_lastSnapshot;
    QString m_speechStatus;
    int m_speechGeneration = 0;
};

} // namespace vimsel
