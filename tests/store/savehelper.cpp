// Saves every store file over and over until it is killed; with the mode
// "backups", changes meetings.json and backs it up over and over. Used by
// the crash-safety tests, which kill it at random moments. With the mode
// "exit", opens the store over large meetings and recordings and returns
// at once, its launch backup still queued.

#include "platform/FileTrash.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "store/StoreBackups.h"
#include "store/StoreFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace vimsel;

namespace {

class NoTrash final : public platform::FileTrash {
public:
    std::optional<QString> trashFile(const QString&) override { return std::nullopt; }
    bool restoreFile(const QString&, const QString&) override { return false; }
};

// One meeting with a 4 MB transcript, changed and backed up under a time
// stamp of its own in every round; nearly all the time goes to the copy.
int backUpForever(const QString& directory)
{
    QDir().mkpath(directory);
    const StoreFile meetings(directory, QStringLiteral("meetings.json"));
    const StoreBackups backups(directory);
    const QJsonArray list{QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                      {QStringLiteral("transcript"), QString(1 << 22, QLatin1Char('a'))}}};
    QByteArray bytes = QJsonDocument(list).toJson(QJsonDocument::Compact);
    const qsizetype letter = bytes.indexOf("aaaa");
    std::printf("ready\n");
    std::fflush(stdout);
    const QDateTime start = QDateTime::currentDateTime().addYears(-1);
    for (qint64 round = 0;; ++round) {
        bytes[letter + round % 1000] = char('b' + round % 20);
        meetings.write(bytes);
        backups.backup(QStringLiteral("launch"), start.addSecs(round));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: savehelper <data folder> <preferences file> [backups|exit]\n");
        return 2;
    }
    const QString directory = QString::fromLocal8Bit(argv[1]);
    if (argc > 3 && QByteArray(argv[3]) == "backups")
        return backUpForever(directory);
    static Preferences preferences(QString::fromLocal8Bit(argv[2]));
    static NoTrash trash;
    // As the program's: a store that lives until the process ends.
    if (argc > 3 && QByteArray(argv[3]) == "exit") {
        new Store(directory, Store::Services{preferences, trash, true});
        return 0;
    }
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
        meeting.date = QDateTime::currentDateTimeUtc();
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
