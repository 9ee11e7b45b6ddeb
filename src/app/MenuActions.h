#pragma once

#include "app/FeatureHost.h"
#include "app/StatusMenuModel.h"
#include "kit/surface/SettingsNavigation.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>

namespace vimsel {

class WindowHost;

// What the delegate does for a menu pick, a reopen, a "vimsel" link and the
// capture-visibility preference. Main thread only.
class MenuActions {
public:
    // What the menu's actions reach; features are made on first use.
    class Host : public virtual FeatureHost {
    public:
        virtual WindowHost& windows() = 0;
        virtual void showSettings(SettingsNavigation::Tab tab) = 0;
        virtual void showWelcome() = 0;
        virtual void requestQuit() = 0;

    protected:
        ~Host() = default;
    };

    // The services the menu's actions use; any may be missing.
    struct Services {
        std::function<void(const QUrl&)> openUrl;
        AppUpdater* updater = nullptr;
        HomePanel* homePanel = nullptr;
        MeetingLinks* meetingLinks = nullptr;
        CloudService* cloud = nullptr;
        Preferences* preferences = nullptr;

        static Services from(const AppServices& services);
    };

    // Tasks still running when `lifetime` goes drop what is left.
    MenuActions(Host& host, Services services, QObject& lifetime);

    void perform(const MenuRow& row);
    void toggleDictation();
    // Starts or stops meeting notes in a task; returns at once.
    void toggleMeeting();
    void toggleMeetingPause();
    void openLibrary();
    void pickStyle(const QString& choice);
    void pickMode(const QString& choice);
    void pickEngine(const QString& choice);
    void pickLanguage(const QString& choice);
    void checkForUpdates();
    void relaunchToUpdate();

    // A launch again with no link: the home panel when no window shows.
    // True when a window is visible.
    bool reopen();
    // Links handed to the application, in order.
    void openLinks(const QStringList& links);
    // Reads "showInRecordings" and applies it to the windows.
    void applyCaptureVisibility();

private:
    QCoro::Task<> runMeetingToggle();
    QCoro::Task<> finishBrowserSignIn(QUrl url);
    void openLink(const QString& link);

    Host& m_app;
    Services m_services;
    QPointer<QObject> m_weak;
};

} // namespace vimsel
