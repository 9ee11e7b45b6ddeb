/*
 * Runs a helper process 25 times on the same data folder, kills it after a random wait, and after
 * each kill decodes the store files it finds with the records' own readers. The rounds form a
 * chain: the folder, the last history number reported and the set of file names already seen carry
 * over, so each launch is also judged by what earlier kills left behind. After the last round the
 * folder itself is searched for unexpected files.
 */
#include "TempDataFolder.h"
#include "TestPaths.h"
#include "store/HistoryEntry.h"
#include "store/JsonCoding.h"
#include "store/Meeting.h"
#include "store/Recording.h"
#include "store/Settings.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace vimsel;

// A process killed in the middle of saving never leaves a store file that
// does not load.
class TestCrashSafety : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedMidSaveLeavesWholeFiles();
};

// Bytes cut off in the middle of the JSON give a null document, for which isArray() is false, so a
// torn file fails before any record is decoded.
template <typename Record>
static bool decodesAsList(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    return document.isArray() && json::readArray<Record>(QJsonValue(document.array()), &Record::fromJson);
}

void TestCrashSafety::killedMidSaveLeavesWholeFiles()
{
    test::TempDataFolder folder;
    const QString data = folder.file("data");
    // The fixed seed repeats the same waits on each run, though where a kill lands still depends
    // on process timing.
    QRandomGenerator random(20250314);
    // Starting at -1 lets the first launch report 0.
    qint64 lastHistory = -1;
    const QStringList names{"history.json", "meetings.json", "recordings.json", "settings.json"};
    QSet<QString> seen;
    for (int round = 0; round < 25; ++round) {
        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(vimsel::test::builtFile("STORE_SAVE_HELPER"), {data, folder.file("config/preferences.conf")});
        QVERIFY2(helper.waitForStarted(30000), qPrintable(helper.errorString()));
        // An early exit of the helper also ends the wait; the line read is then empty and the
        // "ready " check below fails at once instead of timing out.
        QTRY_VERIFY_WITH_TIMEOUT(helper.canReadLine() || helper.state() != QProcess::Running, 30000);
        const QByteArray ready = helper.readLine().trimmed();
        QVERIFY2(ready.startsWith("ready "), ready.constData());
        // Every launch finds what the killed one had saved.
        const qint64 loaded = ready.mid(6).toLongLong();
        QVERIFY(loaded >= lastHistory);
        lastHistory = loaded;

        // Gives 20 to 249 ms, since the upper bound is exclusive, so kills fall at different
        // points of the helper's work.
        QTest::qWait(int(random.bounded(20, 250)));
        // On Unix this is SIGKILL, which the helper cannot catch, so it gets no chance to finish a
        // write or tidy up.
        helper.kill();
        QVERIFY(helper.waitForFinished(30000));

        // A file once written is always there, whole.
        for (const QString& name : names) {
            QFile file(QDir(data).filePath(name));
            // An early kill may come before a file's first save, so absence is accepted until the
            // name has been seen once.
            if (!file.exists()) {
                QVERIFY2(!seen.contains(name), qPrintable(name + " vanished"));
                continue;
            }
            seen.insert(name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            bool whole = false;
            if (name == "settings.json") {
                const QJsonDocument document = QJsonDocument::fromJson(bytes);
                whole = document.isObject() && Settings::fromJson(document.object());
            } else if (name == "history.json") {
                whole = decodesAsList<HistoryEntry>(bytes);
            } else if (name == "meetings.json") {
                whole = decodesAsList<Meeting>(bytes);
            } else {
                whole = decodesAsList<Recording>(bytes);
            }
            QVERIFY2(whole, qPrintable(name + " does not load after round " + QString::number(round)));
        }
    }
    // Without this, a helper that saved nothing would pass every round through the `continue`
    // above.
    QCOMPARE(seen.size(), names.size());
    QVERIFY(lastHistory > 0);
    // No launch ever found a file it could not read.
    const QStringList kept = QDir(data + "/backups").entryList({"*.unreadable-*"}, QDir::Files);
    // A backups folder that does not exist also lists as empty, so it passes.
    QVERIFY2(kept.isEmpty(), qPrintable(kept.join(", ")));
    // Besides the store's files there may only be a replacement whose link
    // was made but not yet renamed over the file when the kill came.
    const QRegularExpression leftover("^(history|meetings|recordings|settings)\\.json\\.\\w{6}$",
                                      QRegularExpression::UseUnicodePropertiesOption);
    // QDir::Hidden brings dot files into the check too. "history.json.aB3xY9" passes as a
    // leftover, while "history.json.tmp" fails because its suffix is not six characters long.
    for (const QString& file : QDir(data).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(names.contains(file) || leftover.match(file).hasMatch(), qPrintable(file));
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
