#pragma once

#include "app/FeatureHost.h"
#include "store/Meeting.h"
#include "store/Recording.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>

#include <optional>

namespace vimsel {

// The callbacks that join meeting notes, meeting video, call detection,
// browser-tab recordings, the recording pipeline and the local server.
// Main thread only; every callback holds its lifetime object weakly.
class MeetingHooks {
public:
    // The features the hooks join; each is made on first use.
    class Host : public virtual FeatureHost {
    public:
        virtual AssistantController& assistant() = 0;
        virtual MeetingVideoRecorder& video() = 0;
        virtual RecordingPipeline& pipeline() = 0;
        virtual MeetingDetector& detector() = 0;
        virtual MeetingVideoDirector& videoDirector() = 0;
        virtual TabRecordingReceiver& tabReceiver() = 0;

    protected:
        ~Host() = default;
    };

    // The services the hooks use; any may be missing.
    struct Services {
        RecordingRecovery* recordingRecovery = nullptr;
        MeetingNotesExport* notesExport = nullptr;
        CloudService* cloud = nullptr;
        std::function<void(const QString&)> setClipboardText;
        std::function<void(const QUrl&)> openUrl;

        static Services from(const AppServices& services);
    };

    // Callbacks and tasks outliving `lifetime` do nothing.
    MeetingHooks(Host& host, Services services, QObject& lifetime);

    // Launch step 27: what `recoverInterrupted` gave, then the recordings.
    void recover(std::optional<Meeting> recovered);
    // Launch step 28, in order.
    void install();

    QJsonObject handleExtension(const QString& kind, const QJsonObject& payload);
    void meetingStarted();
    void meetingFinished(const std::optional<Meeting>& meeting);
    std::optional<QUuid> tabMeetingID();
    void tabStarted(const std::optional<QString>& title);
    void tabFinished(const Recording& recording);

private:
    QCoro::Task<> recoverRecordings(bool meetingRecovered);
    QCoro::Task<> startTabNotes(std::optional<QString> title);
    void addCaption(const QString& speaker, const QString& text);
    void openWatchPage(const QUuid& id);

    Host& m_app;
    Services m_services;
    QPointer<QObject> m_weak;
};

} // namespace vimsel
