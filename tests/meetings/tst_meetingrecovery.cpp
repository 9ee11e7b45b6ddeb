#include "SmallDisk.h"
#include "StoreFixture.h"
#include "TestPaths.h"

#include "meetings/MeetingSnapshots.h"

#include "meetings/api/MeetingTitles.h"
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include <signal.h>

using namespace vimsel;

namespace {

const QDateTime startedAt(QDate(2025, 3, 14), QTime(9, 5), Qt::UTC);

QString recoveredTitle()
{
    return QStringLiteral("Meeting Mar 14, 2025 at ") +
           MeetingTitles::shortTime(startedAt) + QStringLiteral(" (recovered)");
}

} // namespace

class TestMeetingRecovery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void rebuilds_data()
    {
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<QList<MeetingSegment>>("segments");
        QTest::addColumn<QString>("rebuiltTitle");
        QTest::addColumn<QList<MeetingSegment>>("merged");
        QTest::addColumn<double>("duration");
        const MeetingSegment early{"Others", 2, 9, "we start with the budget"};
        const MeetingSegment late{"You", 5, 14, "and then the plan"};
        QTest::newRow("no title") << std::optional<QString>() << QList<MeetingSegment>{early, late} << recoveredTitle()
                                  << QList<MeetingSegment>{early, late} << 14.0;
        QTest::newRow("titled, all You")
            << std::optional<QString>("Standup") << QList<MeetingSegment>{{"You", 1, 3, "a"}, {"You", 4, 5, "b"}}
            << QStringLiteral("Standup (recovered)") << QList<MeetingSegment>{{"You", 1, 3, "a"}, {"You", 4, 5, "b"}}
            << 5.0;
        QTest::newRow("an echo is dropped")
            << std::optional<QString>("Echo")
            << QList<MeetingSegment>{{"You", 10, 12, "ship it Friday"}, {"Others", 11, 13, "ship it Friday"}}
            << QStringLiteral("Echo (recovered)") << QList<MeetingSegment>{{"Others", 11, 13, "ship it Friday"}}
            << 13.0;
    }

    void rebuilds()
    {
        QFETCH(std::optional<QString>, title);
        QFETCH(QList<MeetingSegment>, segments);
        QFETCH(QString, rebuiltTitle);
        QFETCH(QList<MeetingSegment>, merged);
        QFETCH(double, duration);
        test::StoreFixture data;
        auto store = data.open();
        MeetingSnapshots snapshots(data.dataPath);
        const QUuid id = QUuid::createUuid();
        snapshots.write({id, startedAt, title, segments});
        const std::optional<Meeting> meeting = snapshots.recoverInterrupted(*store);
        QVERIFY(meeting);
        QCOMPARE(meeting->id, id);
        QCOMPARE(meeting->date, startedAt);
        QCOMPARE(meeting->title, rebuiltTitle);
        QCOMPARE(meeting->segments, merged);
        QCOMPARE(meeting->duration, duration);
        QVERIFY(!meeting->attendees && !meeting->app);
        QCOMPARE(store->meetings().first(), *meeting);
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(snapshots.path()), 20000);
        store->flush();
        QVERIFY(data.read("meetings.json").contains(json::uuidText(id).toUtf8()));
    }

    // Nothing comes back: the file goes, except one that did not read,
    // which is kept aside.
    void nothingToRebuild_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("storedAlready");
        QTest::addColumn<bool>("keptAside");
        const QJsonObject said = MeetingSnapshot{QUuid("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), startedAt, std::nullopt,
                                                 {{"You", 1, 2, "hi"}}}
                                     .toJson();
        QTest::newRow("stored already") << QJsonDocument(said).toJson() << true << false;
        QTest::newRow("nothing said")
            << QByteArray(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","startedAt":1,"segments":[]})") << false
            << false;
        QTest::newRow("damaged") << QByteArray("{\"id\":\"E621E1F8-C36C") << false << true;
        QTest::newRow("no start") << QByteArray(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","segments":[]})")
                                  << false << true;
    }

    void nothingToRebuild()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, storedAlready);
        QFETCH(bool, keptAside);
        test::StoreFixture data;
        auto store = data.open();
        if (storedAlready) {
            Meeting kept;
            kept.id = QUuid("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
            kept.date = startedAt;
            store->setMeetings({kept});
        }
        data.write("meeting-inprogress.json", file);
        MeetingSnapshots snapshots(data.dataPath);
        QVERIFY(!snapshots.recoverInterrupted(*store));
        QVERIFY(!QFile::exists(snapshots.path()));
        QCOMPARE(store->meetings().size(), storedAlready ? 1 : 0);
        const QStringList aside = data.backups().filter("meeting-inprogress.json.unreadable-");
        QCOMPARE(aside.size(), keptAside ? 1 : 0);
        QVERIFY(!snapshots.recoverInterrupted(*store));
    }

    // A meeting that cannot be saved keeps its snapshot for the next launch.
    void aFullDiskKeepsTheSnapshot()
    {
        test::StoreFixture data;
        QVERIFY(QDir().mkpath(data.dataPath));
        test::SmallDisk disk(data.dataPath);
        if (!disk.isTmpfs())
            QSKIP("no private mounts here");
        auto store = data.open();
        store->flush();
        MeetingSnapshots snapshots(data.dataPath);
        snapshots.write({QUuid::createUuid(), startedAt, QStringLiteral("Full"), {{"You", 1, 2, "hi"}}});
        disk.fill(0);
        QVERIFY(snapshots.recoverInterrupted(*store));
        store->flush();
        QCoreApplication::processEvents();
        QVERIFY(QFile::exists(snapshots.path()));
        disk.release();
    }

    // A recording killed 26 s in, before the 30 s snapshot, comes back at the
    // next launch: its first snapshot was written when it was first heard.
    void aKilledRecordingComesBack()
    {
        test::StoreFixture data;
        QVERIFY(QDir().mkpath(data.dataPath));
        QProcess host;
        host.start(vimsel::test::builtFile("MEETINGS_RECORDING_HOST"),
                   {data.dataPath, QStringLiteral("good morning"), QStringLiteral("shall we begin"),
                    QStringLiteral("yes let us start")});
        QVERIFY(host.waitForStarted(30000));
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += host.readAllStandardOutput()).contains("snapshot"), 30000);
        ::kill(pid_t(host.processId()), SIGKILL);
        QVERIFY(host.waitForFinished(30000));

        auto store = data.open();
        MeetingSnapshots snapshots(data.dataPath);
        const std::optional<Meeting> meeting = snapshots.recoverInterrupted(*store);
        QVERIFY(meeting);
        QVERIFY(meeting->title.endsWith(" (recovered)"));
        QCOMPARE(meeting->segments, (QList<MeetingSegment>{{"You", 2, 5, "good morning"}}));
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(snapshots.path()), 20000);
    }
};

int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread sees the same mounts.
    test::SmallDisk::enterPrivateMounts();
    QCoreApplication app(argc, argv);
    TestMeetingRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_meetingrecovery.moc"
