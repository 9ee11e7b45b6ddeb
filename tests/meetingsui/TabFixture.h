/*
 * Sets up a Meetings tab on a store in a temporary folder and fills it with meetings and
 * recordings. Tests add their data through the store, call open() to build the tab model, and read
 * the list back as plain text with rows(). The tab asks for the time through a callback, so a
 * change to `now` is seen without opening it again. What it gets by value, such as the page
 * makers, has to be set before open().
 */
#pragma once

#include "FakeClock.h"
#include "FakeCloud.h"
#include "FakeMeetingServices.h"
#include "meetingsui/LiveMeetingModel.h"
#include "meetingsui/MeetingListModel.h"
#include "meetingsui/MeetingPageModel.h"
#include "meetingsui/MeetingSettingsModel.h"
#include "meetingsui/MeetingsTabModel.h"
#include "platform/FileTrash.h"
#include "platform/LocaleDateFormat.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace vimsel::test {

// "Wed, Dec 17" as the user's locale words it.
class ShortDayFormat final : public platform::LocaleDateFormat {
public:
    QString format(const QDateTime& moment, const QString&) override
    {
        // The pattern asked for is ignored, so the text depends only on the date and the locale:
        // the default `now` reads "Thu, Dec 17" in English.
        return QLocale().toString(moment, QStringLiteral("ddd, MMM d"));
    }
};

// A Meetings tab over a real store in a temporary folder, a fake recorder
// and a clock the test moves.
struct TabFixture {
    explicit TabFixture(platform::FileTrash& trash, const QDateTime& now = QDateTime(QDate(2026, 12, 17), QTime(15, 0)))
        : trash(trash), now(now)
    {
        // addRecording() writes here by default, and opening a file for writing does not create
        // its folder.
        QDir().mkpath(videos());
    }

    // Comes first because the preferences and the store are built from paths inside it. The tab is
    // declared after the store and so is destroyed before it.
    QTemporaryDir folder;
    platform::FileTrash& trash;
    QDateTime now;
    Preferences preferences{folder.filePath(QStringLiteral("preferences.conf"))};
    Store store{folder.filePath(QStringLiteral("data")), Store::Services{preferences, trash}};
    FakeMeetingRecorder recorder;
    // A real recorder the tab uses in place of the fake one.
    MeetingRecorder* live = nullptr;
    FakeClock clock;
    ShortDayFormat dates;
    FakeCloud cloud;
    std::unique_ptr<MeetingsTabModel> tab;
    // The detail pane's pages; none shows the pane empty.
    std::function<std::unique_ptr<MeetingPageModel>(const QUuid&)> makePage;
    std::function<std::unique_ptr<LiveMeetingModel>()> makeLive;

    QString videos() const { return folder.filePath(QStringLiteral("videos")); }

    MeetingsTabModel& open(MeetingLinks* links = nullptr)
    {
        // The recorder is chosen here, so `live` has to be set earlier to take effect. On a second
        // call the new tab is built before the old one is destroyed, so both exist over the same
        // store for a moment.
        tab = std::make_unique<MeetingsTabModel>(MeetingsTabModel::Services{
            store, preferences, trash, live ? *live : static_cast<MeetingRecorder&>(recorder), dates, clock,
            [this] { return now; }, [] { return true; },
            [] { return std::optional<QUrl>(QUrl(QStringLiteral("http://127.0.0.1:1/"))); }, nullptr,
            [this] {
                return std::make_unique<MeetingSettingsModel>(MeetingSettingsModel::Services{
                    store, preferences, nullptr, cloud, nullptr, nullptr, [] { return true; }, nullptr, nullptr});
            },
            links, makePage, makeLive});
        return *tab;
    }

    // The default summary is an empty text, not a missing one; pass std::nullopt for a meeting
    // without a summary.
    Meeting addMeeting(const QString& title, const QDateTime& date, std::optional<QString> summary = QString())
    {
        Meeting meeting;
        meeting.id = QUuid::createUuid();
        meeting.date = date;
        meeting.title = title;
        // 42 minutes and 10 seconds, 2530 in seconds.
        meeting.duration = 42 * 60 + 10;
        meeting.summary = std::move(summary);
        QList<Meeting> meetings = store.meetings();
        // New meetings go to the front whatever their date, so the last one added is the first in
        // the store.
        meetings.prepend(meeting);
        store.setMeetings(meetings);
        return meeting;
    }

    // A recording of the meeting with a video of `bytes` in `folder`, and a thumbnail.
    Recording addRecording(const Meeting& meeting, const QByteArray& bytes, const QString& inFolder = {})
    {
        Recording recording;
        recording.id = QUuid::createUuid();
        recording.kind = Recording::Kind::meeting;
        recording.title = meeting.title;
        recording.date = meeting.date;
        // Named by the number of recordings so far: "call 0.mp4", then "call 1.mp4". The names
        // stay distinct as long as recordings are only added.
        recording.fileName = QStringLiteral("call %1.mp4").arg(store.recordings().size());
        recording.folderPath = inFolder.isEmpty() ? videos() : inFolder;
        // Pinned there by an earlier move of the recordings folder.
        Recording::rememberPastFolder(preferences, *recording.folderPath);
        recording.meetingID = meeting.id;
        // Both files are written before the store learns of the recording, so whatever reacts to
        // the change finds them in place. A folder passed in must already exist; otherwise the
        // recording is stored without its video.
        QFile video(QDir(*recording.folderPath).filePath(recording.fileName));
        if (video.open(QIODevice::WriteOnly))
            video.write(bytes);
        QFile thumbnail(Recording::thumbnailPath(store.directory(), recording.id));
        // Not a real picture, but bytes that differ for each recording, so a test can tell whose
        // thumbnail it has.
        if (thumbnail.open(QIODevice::WriteOnly))
            thumbnail.write("JPEG " + recording.id.toByteArray());
        QList<Recording> recordings = store.recordings();
        recordings.prepend(recording);
        store.setRecordings(recordings);
        return recording;
    }

    QString videoPath(const Recording& recording) const
    {
        // Gives an empty path when the recording doesn't resolve to a file under these
        // preferences.
        const std::optional<ConfinedPath> file = recording.file(preferences);
        return file ? file->path() : QString();
    }

    // The rows as they read: titles without the marks that isolate them.
    QStringList rows() const
    {
        QStringList rows;
        // Needs open() to have been called. A heading "Today" reads "#Today", a live row starts
        // with "live ", and other rows show the bare title.
        for (const MeetingListModel::Item& item : tab->list()->items()) {
            const QString kind = item.kind == MeetingListModel::Kind::heading ? QStringLiteral("#")
                : item.kind == MeetingListModel::Kind::live                  ? QStringLiteral("live ")
                                                                             : QString();
            QString title = item.title;
            // U+2068 and U+2069 are the invisible Unicode marks that keep a title's writing
            // direction apart from the text around it; left in, they would break plain
            // comparisons.
            title.remove(QChar(0x2068)).remove(QChar(0x2069));
            rows << kind + title;
        }
        return rows;
    }
};

} // namespace vimsel::test
