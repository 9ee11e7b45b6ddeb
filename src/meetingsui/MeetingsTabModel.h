#pragma once

#include "meetingsui/DeletedMeeting.h"
#include "meetingsui/MeetingDeletion.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class LiveMeetingModel;
class MeetingLinks;
class MeetingListModel;
class MeetingPageModel;
class MeetingRecorder;
class MeetingRecorderModel;
class MeetingSettingsModel;
class Preferences;
class Store;

namespace platform {
class FileTrash;
class LocaleDateFormat;
} // namespace platform

// The Meetings page of the settings window: the selected meeting, the list
// or settings face, the search, and the one deletion that can be undone.
// Deletes move the video to the trash; undo brings it back within 12 s.
// Follows meeting links. Main thread.
class MeetingsTabModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window's page table")
    Q_PROPERTY(QString view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(QString selection READ selectionText NOTIFY selectionChanged)
    Q_PROPERTY(MeetingListModel* list READ list CONSTANT)
    Q_PROPERTY(MeetingRecorderModel* recorder READ recorder CONSTANT)
    Q_PROPERTY(MeetingSettingsModel* settings READ settings CONSTANT)
    Q_PROPERTY(bool listEmpty READ listEmpty NOTIFY contentChanged)
    Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY contentChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY contentChanged)
    Q_PROPERTY(bool libraryAvailable READ libraryAvailable CONSTANT)
    Q_PROPERTY(QString detail READ detail NOTIFY detailChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY detailChanged)
    Q_PROPERTY(MeetingPageModel* page READ page NOTIFY pageChanged)
    Q_PROPERTY(LiveMeetingModel* live READ live NOTIFY pageChanged)
    Q_PROPERTY(bool undoShown READ undoShown NOTIFY undoChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoChanged)

public:
    static constexpr double undoSeconds = 12;

    struct Services {
        Store& store;
        Preferences& preferences;
        platform::FileTrash& trash;
        MeetingRecorder& recorder;
        platform::LocaleDateFormat& dates;
        // The undo window's clock (the continuous one).
        platform::Clock& clock;
        std::function<QDateTime()> now;
        std::function<bool()> canRecordWindow;
        // The library web page, while the local server runs.
        std::function<std::optional<QUrl>()> libraryURL;
        std::function<void(const QUrl&)> openUrl;
        // The settings face, made with the tab.
        std::function<std::unique_ptr<MeetingSettingsModel>()> makeSettings;
        MeetingLinks* links = nullptr;
        // The page of a stored meeting, and of the one being recorded; made
        // each time one is shown. None leaves the detail pane's header.
        std::function<std::unique_ptr<MeetingPageModel>(const QUuid&)> makePage;
        std::function<std::unique_ptr<LiveMeetingModel>()> makeLive;
    };

    explicit MeetingsTabModel(Services services, QObject* parent = nullptr);
    ~MeetingsTabModel() override;

    QString view() const { return m_view; }
    void setView(const QString& view);
    QString search() const { return m_search; }
    void setSearch(const QString& search);
    std::optional<QUuid> selection() const { return m_selection; }
    QString selectionText() const;
    MeetingListModel* list() const { return m_list.get(); }
    MeetingRecorderModel* recorder() const { return m_recorderModel.get(); }
    MeetingSettingsModel* settings() const { return m_settings.get(); }
    // No meetings and nothing recorded: the list shows its empty state.
    bool listEmpty() const;
    // "No meetings match “…”." while a search finds nothing.
    QString noMatchText() const;
    // "2 meetings · 1.3 GB of video".
    QString countText() const;
    bool libraryAvailable() const;
    // "live", "meeting", "none" (no meetings at all) or "nothing" (none selected).
    QString detail() const;
    QString selectedTitle() const;
    MeetingPageModel* page() const;
    LiveMeetingModel* live() const;
    bool undoShown() const { return m_deleted.has_value(); }
    QString undoText() const;
    const std::optional<DeletedMeeting>& deleted() const { return m_deleted; }

    Q_INVOKABLE void select(const QString& id);
    // -1 up, 1 down; the live row is never reached.
    Q_INVOKABLE void moveSelection(int step);
    Q_INVOKABLE void deleteMeeting(const QString& id);
    Q_INVOKABLE void undo();
    Q_INVOKABLE void closeUndo();
    Q_INVOKABLE void openLibrary();
    // Whether the count, " · " and "Open Library" fit one line of `width`.
    Q_INVOKABLE bool storageFitsOneLine(qreal width) const;

Q_SIGNALS:
    void viewChanged();
    void searchChanged();
    void selectionChanged();
    void contentChanged();
    void detailChanged();
    void undoChanged();
    void pageChanged();

private:
    void setSelection(const std::optional<QUuid>& selection);
    void refresh();
    void followFront();
    void followRecording();
    void showLinked();
    void setDeleted(std::optional<DeletedMeeting> deleted);
    QList<Meeting> filtered() const;
    std::optional<Meeting> selectedMeeting() const;
    QString rowDetail(const Meeting& meeting) const;
    // Makes the page the detail pane shows, when it changed.
    void showPage();

    Services m_services;
    MeetingDeletion m_deletion;
    std::unique_ptr<MeetingListModel> m_list;
    std::unique_ptr<MeetingRecorderModel> m_recorderModel;
    std::unique_ptr<MeetingSettingsModel> m_settings;
    QString m_view = QStringLiteral("meetings");
    QString m_search;
    std::optional<QUuid> m_selection;
    std::optional<DeletedMeeting> m_deleted;
    std::unique_ptr<platform::Clock::Timer> m_undoExpiry;
    std::optional<QUuid> m_front;
    // The recording last selected by following it.
    std::optional<QUuid> m_followed;
    qint64 m_videoBytes = 0;
    // Owned; deleted later, since QML may still hold the old one this turn.
    QPointer<MeetingPageModel> m_page;
    QPointer<LiveMeetingModel> m_live;
};

} // namespace vimsel
