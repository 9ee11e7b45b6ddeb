#pragma once

#include "app/WindowHost.h"
#include "app/views/ClosedWindows.h"
#include "onboarding/api/OnboardingFlow.h"
#include "settingsui/api/SettingsPages.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>

#include <functional>
#include <memory>

class QQmlEngine;

namespace vimsel {

class CloudService;
class OnboardingFlow;
class Preferences;
class SettingsShellModel;
class SetupAccess;
class Store;
class TourMusic;
class WindowLook;

// The settings, welcome and file-transcription windows, each built when it
// is shown and destroyed with its content once closed (the welcome window
// is built anew on every show; its flow stays until the next one). The settings window shows the sidebar and
// the page table's page of the current tab.
class ShellWindows : public QObject, public WindowHost {
    Q_OBJECT

public:
    static constexpr const char* settingsFrameKey = "VimselSettings";
    // The welcome window's QML file.
    static QUrl welcomeUrl();

    struct Inputs {
        QQmlEngine* engine = nullptr;
        SettingsNavigation* navigation = nullptr;
        Preferences* preferences = nullptr;
        Store* store = nullptr;
        TourMusic* tourMusic = nullptr;
        // The settings window's pages, its account card and its badge.
        SettingsPages settingsPages;
        CloudService* cloud = nullptr;
        SetupAccess* setupAccess = nullptr;
        // The file transcription window's state; made on the first show.
        std::function<QObject*()> fileTranscription;
        std::function<std::unique_ptr<OnboardingFlow>()> makeOnboardingFlow;
        std::function<void()> requestFocusAuthorization;
        std::function<QPoint()> pointer;
        // Frames a window opening keeps apart from beside the windows shown:
        // the home window standing in for a missing tray, about to show.
        std::function<QList<QRect>()> keptClear;
        // Regular: the application shows in the taskbar; accessory: tray only.
        std::function<void(bool regular)> setRegular;
        // Ctrl+Q in any of the windows.
        std::function<void()> quit;
    };

    explicit ShellWindows(Inputs inputs, QObject* parent = nullptr);
    ~ShellWindows() override;

    void showSettings(SettingsNavigation::Tab tab) override;
    void showWelcome() override;
    void showFileTranscription() override;
    bool isVisible(Window window) const override;
    void bringToFront(Window window) override;
    void activate() override;
    void applyCaptureVisibility(bool visible) override;

    QQuickWindow* window(Window which) const;
    // The settings window's content while the window is up.
    SettingsShellModel* settingsShell() const { return m_shell.get(); }

public Q_SLOTS:
    // The welcome flow's finish action.
    void finishWelcome();

private:
    QQuickWindow* build(const QString& file, bool escapeCloses = false, QVariantMap properties = {});
    void watchClose(QQuickWindow* window, Window which);
    void windowClosed(Window which);
    // Destroys a closed window, and after it what only it reads.
    void retire(Window which);
    void saveSettingsFrame();
    // Centred on the screen under the pointer, by WindowPlace.
    void putCentred(QWindow& window);
    void restoreSettingsFrame();

    Inputs m_in;
    std::unique_ptr<WindowLook> m_look;
    std::unique_ptr<SettingsShellModel> m_shell;
    QPointer<QQuickWindow> m_settings;
    QPointer<QQuickWindow> m_welcome;
    QPointer<QQuickWindow> m_file;
    std::unique_ptr<OnboardingFlow> m_flow;
    // The welcome window that reads m_flow, until it is gone.
    QPointer<QQuickWindow> m_flowWindow;
    bool m_captureNoted = false;
    // Last, so that closed windows go before what their bindings read.
    ClosedWindows m_closed;
};

} // namespace vimsel
