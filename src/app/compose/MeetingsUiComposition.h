#pragma once

#include "kit/surface/SettingsNavigation.h"
#include "settingsui/api/SettingsPages.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace vimsel {

class AIService;
class AppDelegate;
class MeetingExportDialogs;
class MeetingNotesWriter;

namespace platform {
class Calendar;
class FileLauncher;
class FileTrash;
class LocaleDateFormat;
class MediaFiles;
} // namespace platform

// The Meetings window: the Meetings page of the settings window, with its
// list, delete and undo, and the meeting settings.
class MeetingsUiComposition {
public:
    struct Needs {
        // The running app's services; the page is made only while it runs.
        std::function<AppDelegate*()> delegate;
        // The account's one AI service of recordings and meetings.
        AIService& ai;
        platform::FileTrash& trash;
        platform::LocaleDateFormat& dates;
        platform::Calendar& calendar;
        std::function<void(const QUrl&)> openUrl;
        std::function<void(SettingsNavigation::Tab)> showSettings;
        // The recordings folder row moves media on the media workers and
        // shows the folder in the file manager.
        platform::MediaFiles& media;
        platform::FileLauncher& files;
    };

    explicit MeetingsUiComposition(const Needs& needs);
    ~MeetingsUiComposition();

    // The settings window's Meetings page.
    SettingsPages::Page page() const;

private:
    std::unique_ptr<QObject> makeTab() const;

    Needs m_needs;
    std::unique_ptr<MeetingExportDialogs> m_dialogs;
    // Writes notes past the page that asked; made with the first tab.
    mutable std::unique_ptr<MeetingNotesWriter> m_writer;
};

} // namespace vimsel
