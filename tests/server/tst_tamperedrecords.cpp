// A tampered or damaged recordings.json names a file outside the library,
// the library folder itself, a link planted in it or a name no file system
// keeps: every operation that touches a recording's file, over the real
// server and the real Trash in a home of the test's own, leaves everything
// outside the library as it was and never trashes the library folder.

#include "LogTail.h"
#include "ServerRig.h"

#include "meetingsui/MeetingDeletion.h"
#include "platform/trash/XdgFileTrash.h"
#include "recordings/RecordingsFolder.h"

#include <QDirIterator>

using namespace vimsel;
using namespace vimsel::test;

namespace {

// What stands under `root` (links as links, never followed), but `skipped`.
QStringList snapshot(const QString& root, const QStringList& skipped = {})
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (std::any_of(skipped.cbegin(), skipped.cend(),
                        [&](const QString& s) { return relative == s || relative.startsWith(s + '/'); }))
            continue;
        const QFileInfo info(path);
        QString entry = relative;
        if (info.isSymLink()) {
            entry += " -> " + info.symLinkTarget();
        } else if (info.isFile()) {
            QFile file(path);
            entry += file.open(QIODevice::ReadOnly) ? " = " + QString::fromUtf8(file.readAll()) : QString(" unreadable");
        } else {
            entry += '/';
        }
        out << entry;
    }
    out.sort();
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestTamperedRecords : public QObject {
    Q_OBJECT

    // The home: "home/Videos/Vimsel" is the library, "outside" a folder
    // beside the home.
    QTemporaryDir m_root;
    QString m_home;
    QString m_library;

    // Everything the rows aim at, made afresh.
    bool layOut()
    {
        for (const char* folder : {"home/Documents", "home/victimdir", "home/Videos", "home/moved", "outside",
                                   "home/.local/share/Trash"})
            QDir(m_root.filePath(folder)).removeRecursively();
        bool made = QDir().mkpath(m_library) && Recording::markFolder(m_library);
        made &= writeFile(m_home + "/Documents/report.txt", "report");
        made &= writeFile(m_home + "/victimdir/kept.txt", "kept");
        made &= writeFile(m_root.filePath("outside/victim.txt"), "victim");
        made &= writeFile(m_root.filePath("outside/linked.txt"), "linked");
        made &= writeFile(m_root.filePath("outside/dir/inner.txt"), "inner");
        made &= writeFile(m_library + "/kept.mp4", "kept video");
        made &= writeFile(m_library + "/odd\nname.mp4", "odd video");
        made &= QFile::link(m_root.filePath("outside/linked.txt"), m_library + "/link.mp4");
        made &= QFile::link(m_root.filePath("outside/dir"), m_library + "/linkdir");
        return made;
    }

    QStringList trashed() const
    {
        return QDir(m_home + "/.local/share/Trash/files").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QDir().mkpath(m_root.filePath("log")) && LogTail::pinFolder(m_root.filePath("log")));
        m_home = m_root.filePath("home");
        qputenv("HOME", m_home.toUtf8());
        qputenv("XDG_DATA_HOME", (m_home + "/.local/share").toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home + "/.config").toUtf8());
        m_library = Recording::defaultFolder();
        QCOMPARE(m_library, m_home + "/Videos/Vimsel");
    }

    void nothingOutsideTheLibraryChanges_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("operation");
        const QList<std::pair<const char*, QString>> names{
            {"up to ~/Documents", "../../Documents"},
            {"a file outside", "../../../outside/victim.txt"},
            {"a folder outside", "../../victimdir"},
            {"empty", ""},
            {"the library itself", "."},
            {"a link to a file outside", "link.mp4"},
            {"a link to a folder outside", "linkdir"},
            {"a line feed", "odd\nname.mp4"},
            {"10,000 characters", QString(10'000, 'v')},
        };
        for (const auto& [name, fileName] : names) {
            for (const char* operation : {"delete", "remove video", "retention", "copy video", "reveal", "media",
                                          "thumbnail", "delete meeting", "move library"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(operation))))
                    << fileName << QString::fromLatin1(operation);
        }
    }

    void nothingOutsideTheLibraryChanges()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, operation);
        QVERIFY(layOut());
        const QStringList skipped{"home/.local", "home/.config", "home/Videos", "log"};
        const QStringList outside = snapshot(m_root.path(), skipped);
        const QStringList library = snapshot(m_library);
        const QUuid id = QUuid::createUuid();
        const QUuid meetingID = QUuid::createUuid();
        platform::XdgFileTrash trash;
        LogTail log;
        ServerRig rig(
            {},
            [&](StoreFixture& fixture) {
                fixture.preferences.remove(QString::fromLatin1(Recording::recordingsFolderKey));
                const double tenDaysAgo = json::referenceSeconds(QDateTime::currentDateTimeUtc().addDays(-10));
                const QJsonArray records{
                    QJsonObject{{"id", json::uuidText(id)}, {"kind", "meeting"}, {"title", "Tampered"},
                                {"date", tenDaysAgo}, {"duration", 10.0}, {"fileName", fileName},
                                {"meetingID", json::uuidText(meetingID)}},
                    QJsonObject{{"id", json::uuidText(QUuid::createUuid())}, {"kind", "screen"}, {"title", "Kept"},
                                {"date", json::referenceSeconds(QDateTime::currentDateTimeUtc())}, {"duration", 10.0},
                                {"fileName", "kept.mp4"}}};
                const QJsonArray meetings{QJsonObject{{"id", json::uuidText(meetingID)}, {"date", tenDaysAgo},
                                                      {"title", "Call"}, {"duration", 10.0}, {"segments", QJsonArray()}}};
                fixture.write("meetings.json", QJsonDocument(meetings).toJson());
                return QJsonDocument(records).toJson();
            },
            &trash);
        QCOMPARE(rig.store->recordings().size(), 2);
        QVERIFY(writeFile(Recording::thumbnailPath(rig.store->directory(), id), "\xff\xd8jpeg"));
        const QByteArray item = "/api/items/" + json::uuidText(id).toLatin1();
        // Listed, missing its file.
        const QJsonObject detail = rig.get(item).json();
        QCOMPARE(detail["title"].toString(), QStringLiteral("Tampered"));
        if (!ConfinedPath::nameFault(fileName))
            QCOMPARE(detail["video"].toString(), "/media/" + json::uuidText(id));
        else
            QCOMPARE(detail["video"].toString(), QString());

        if (operation == "delete") {
            QCOMPARE(rig.call("DELETE", item).status, 200);
            QVERIFY(!rig.store->recording(id));
        } else if (operation == "remove video") {
            rig.call("DELETE", item + "/video");
            QVERIFY(!rig.store->recording(id)->isVideoRemoved());
        } else if (operation == "retention") {
            Settings settings = rig.store->settings();
            settings.videoRetentionDays = 1;
            rig.store->setSettings(settings);
            rig.store->applyVideoRetention();
            QVERIFY(!rig.store->recording(id)->isVideoRemoved());
        } else if (operation == "copy video") {
            QCOMPARE(rig.call("POST", item + "/copy-video").status, 400);
            QVERIFY(rig.copied.isEmpty());
        } else if (operation == "reveal") {
            rig.call("POST", item + "/reveal");
            QCOMPARE(rig.files.shown, QStringList{m_library});
        } else if (operation == "media") {
            QCOMPARE(rig.get("/media/" + json::uuidText(id).toLatin1()).status, 404);
            QCOMPARE(rig.get("/media/" + json::uuidText(id).toLatin1(), {"Range: bytes=0-"}).status, 404);
        } else if (operation == "thumbnail") {
            // The app's own thumbnail of a record whose file is a link.
            QCOMPARE(rig.get("/thumb/" + json::uuidText(id).toLatin1()).status,
                     ConfinedPath::nameFault(fileName) ? 404 : 200);
        } else if (operation == "delete meeting") {
            MeetingDeletion deletion(*rig.store, rig.storeFixture.preferences, trash);
            const DeletedMeeting deleted = deletion.remove(*rig.store->meeting(meetingID));
            QCOMPARE(deleted.trashedVideo, std::nullopt);
            deletion.restore(deleted);
            QVERIFY(rig.store->recording(id));
        } else if (operation == "move library") {
            const QString moved = m_home + "/moved";
            RecordingsFolder::change(*rig.store, rig.storeFixture.preferences, moved);
            // The library's own video moved; the tampered record stays as it was.
            QVERIFY(QFileInfo(moved + "/kept.mp4").isFile());
            QCOMPARE(rig.store->recording(id)->fileName, fileName);
            QCOMPARE(QDir(moved).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList({QString::fromLatin1(Recording::folderMarkName), "kept.mp4"}));
        }

        QCOMPARE(snapshot(m_root.path(), skipped + QStringList{"home/moved"}), outside);
        QVERIFY(QFileInfo(m_library).isDir());
        QCOMPARE(trashed(), QStringList());
        if (operation != "move library")
            QCOMPARE(snapshot(m_library), library);
        // A name that is no single name is logged once, at the load.
        const QStringList logged = log.lines().filter(json::uuidText(id));
        QCOMPARE(logged.size(), ConfinedPath::nameFault(fileName) ? 1 : 0);
        if (!logged.isEmpty())
            QVERIFY2(logged.first().startsWith("store: the recording " + json::uuidText(id) + " reaches no file (its file name is "),
                     qPrintable(logged.first()));
    }
};

QTEST_GUILESS_MAIN(TestTamperedRecords)
#include "tst_tamperedrecords.moc"
