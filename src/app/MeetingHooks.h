#pragma once

#include "store/Meeting.h"
#include "store/Recording.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>

#include <optional>

namespace vimsel {

class AppDelegate;

// The callbacks that join meeting notes, meeting video, call detection,
// browser-tab recordings, the recording pipeline and the local server.
// Main thread only; every callback holds the delegate weakly.
class MeetingHooks {
public:
    explicit MeetingHooks(AppDelegate& app);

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

    AppDelegate& m_app;
    QPointer<AppDelegate> m_weak;
};

} // namespace vimsel
