// Saves every store file over and over until it is killed. Used by the
// crash-safety test, which kills it at random moments.

#include "platform/FileTrash.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QCoreApplication>

#include <cstdio>

using namespace vimsel;

namespace {

class NoTrash final : public platform::FileTrash {
public:
    bool moveToTrash(const QString&) override { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: savehelper <data folder> <preferences file>\n");
        return 2;
    }
    const QString directory = QString::fromLocal8Bit(argv[1]);
    Preferences preferences(QString::fromLocal8Bit(argv[2]));
    NoTrash trash;
    Store store(directory, Store::Services{preferences, trash, true});
    std::printf("ready %lld\n", static_cast<long long>(store.history().size()));
    std::fflush(stdout);

    const QString words = QStringLiteral("the quick brown fox jumps over the lazy dog ").repeated(20);
    for (qint64 round = 0;; ++round) {
        HistoryEntry entry;
        entry.appName = QStringLiteral("Editor");
        entry.raw = words;
        entry.text = words + QString::number(round);
        store.addHistory(entry);

        QList<Meeting> meetings = store.meetings();
        Meeting meeting;
        meeting.id = QUuid::createUuid();
        meeting.json = QJsonObject{{QStringLiteral("transcript"), words.repeated(5)}};
        meetings.append(meeting);
        if (meetings.size() > 200)
            meetings.removeFirst();
        store.setMeetings(meetings);
        store.saveMeetings();

        QList<Recording> recordings = store.recordings();
        Recording recording;
        recording.id = QUuid::createUuid();
        recording.date = QDateTime::currentDateTimeUtc();
        recording.fileName = QStringLiteral("call-%1.mp4").arg(round);
        recordings.append(recording);
        if (recordings.size() > 200)
            recordings.removeFirst();
        store.setRecordings(recordings);
        store.saveRecordings();

        Settings settings = store.settings();
        settings.videoRetentionDays = round;
        store.setSettings(settings);
        store.saveSettings();

        store.flush();
    }
}
