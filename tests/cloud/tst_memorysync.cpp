/*
 * Drives MemorySync between a local Memory in a temporary folder and an account that keeps one
 * versioned memory, with the real cloud client in between. What a sync does depends on three
 * preferences: the owner's address, the last synced version and the dirty flag. Tests set these
 * up, change one or both sides, then pull or push. They check the local files, the preferences and
 * the recorded requests, since a sync can get one right and another wrong. The merge tests at the
 * end need no fixture and work on plain values.
 */
#include "CloudFixture.h"
#include "LogTail.h"
#include "MemoryAccount.h"

#include "cloud/MemorySync.h"
#include "kit/Graphemes.h"
#include "store/Memory.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using namespace std::chrono_literals;

namespace {

const QString heading = QStringLiteral("# About me\n\n");

// Encodes a thread the way it is stored, so results can be compared with exportText() as whole
// strings.
QString threadText(const QString& summary, const QDateTime& through)
{
    return QString::fromUtf8(TalkThreadState{summary, through}.encode());
}

// The memory files and the sync over a real account client and a loopback
// account holding memory versions.
struct SyncFixture {
    // Declared first because memory and sync are built from parts of it. Members are destroyed in
    // reverse order, so sync goes first, then memory, and the client last.
    CloudFixture cloud;
    MemoryAccount account;
    QString email; // of the account GET /v1/me describes
    // Memory gets a lambda that reads this field, so a test can switch memory off after
    // construction.
    bool enabled = true;
    std::unique_ptr<Memory> memory;
    std::unique_ptr<MemorySync> sync;

    // Eight seconds keep the delayed push out of a short test. Tests that wait for that push pass
    // a shorter delay.
    explicit SyncFixture(std::chrono::milliseconds pushDelay = 8s)
    {
        // The handler captures this, so the fixture must stay where it was built. Requests other
        // than /v1/me go to the memory account.
        cloud.peer.setHandler([this](const AccountPeer::Request& request) -> std::optional<AccountPeer::Reply> {
            if (request.path == QLatin1String("/v1/me"))
                return AccountPeer::Reply::json(200, QJsonObject{{"email", email}});
            return account.handle(request);
        });
        memory = std::make_unique<Memory>(
            Memory::Services{cloud.data.path(), *cloud.preferences, [this] { return enabled; }, nullptr, {}});
        sync = std::make_unique<MemorySync>(MemorySync::Services{*memory, *cloud.cloud, pushDelay});
    }

    void signIn(const QString& address)
    {
        // Set before the refresh, because the /v1/me handler answers with this field. Every
        // account gets the same default token, so the address alone tells them apart.
        email = address;
        cloud.storeToken();
        QVERIFY(QCoro::waitFor(cloud.cloud->refreshAccount()));
        QCOMPARE(cloud.cloud->accountEmail(), email);
    }
    // Signed in as `email`, who already owns the local memory at `version`.
    void settled(const QString& address, qint64 version)
    {
        // Written before signing in, so that a later pull sees a returning owner and not a first
        // sign-in or a change of account.
        prefs().setString(QLatin1String(MemorySync::ownerKey), address);
        prefs().setValue(QLatin1String(MemorySync::versionKey), version);
        signIn(address);
    }
    void pull() { QCoro::waitFor(sync->pullFromCloud()); }
    void push() { QCoro::waitFor(sync->pushToCloud()); }

    Preferences& prefs() { return *cloud.preferences; }
    bool dirty() { return prefs().boolValue(QLatin1String(Memory::dirtyKey)); }
    void setDirty(bool dirty) { prefs().setBool(QLatin1String(Memory::dirtyKey), dirty); }
    // Reads as 0 when nothing is stored, which is the version of a memory that has not been synced
    // yet.
    qint64 version() { return prefs().value(QLatin1String(MemorySync::versionKey)).toLongLong(); }
    QString owner() { return prefs().stringValue(QLatin1String(MemorySync::ownerKey)); }

    // Kept in the order of arrival; the conflict test relies on that to tell the first try from
    // the second.
    QList<AccountPeer::Request> puts() const { return cloud.peer.requestsTo("PUT", QStringLiteral("/v1/memory")); }
    QList<AccountPeer::Request> gets() const { return cloud.peer.requestsTo("GET", QStringLiteral("/v1/memory")); }
};

} // namespace

class TestMemorySync : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { m_logFolder.reset(); }

    void firstSignInPushesLocalMemory();
    void firstSignInTakesAccountMemory();
    void pullMergesUnpushedChanges();
    void pullKeepsNewerLocalVersion();
    void burstOfChangesGivesOnePush();
    void changeDuringPushStaysDirty();
    void conflictMergesAndPushesAgain();
    void secondConflictKeepsMemoryDirty();
    void failuresAreLogged_data();
    void failuresAreLogged();
    void anotherAccountSetsMemoryAside();
    void switchedOffSyncsNothing();
    void pullWhilePullingDoesNothing();
    void snapshotCutsToLimits();

    void mergeProfile_data();
    void mergeProfile();
    void mergeProject();
    void mergeThread_data();
    void mergeThread();

private:
    // Held until cleanupTestCase(), because the tests in between write to the log and read it
    // back.
    std::unique_ptr<TempDataFolder> m_logFolder;
};

void TestMemorySync::initTestCase()
{
    // The temporary data folder has to be in place before the shared log is first asked for.
    m_logFolder = std::make_unique<TempDataFolder>();
    DiagnosticLog::shared();
}

void TestMemorySync::firstSignInPushesLocalMemory()
{
    SyncFixture f(50ms);
    f.memory->addProfileNote(QStringLiteral("Prefers metric units"));
    // Not signed in: only marked.
    QVERIFY(f.dirty());
    QVERIFY(!f.sync->isPushPending());

    f.signIn(QStringLiteral("ann@example.com"));
    // One pull does it all: it finds no owner and an empty account, takes the memory over for this
    // address and pushes it. The push names base version 0 and the account stores it as version 1.
    f.pull();
    QCOMPARE(f.owner(), QStringLiteral("ann@example.com"));
    QCOMPARE(f.puts().size(), 1);
    QCOMPARE(f.puts()[0].json().value("base_version").toInteger(), 0);
    QCOMPARE(f.account.memory.profile, f.memory->readProfile());
    QCOMPARE(f.version(), 1);
    QVERIFY(!f.dirty());
    QVERIFY(!f.sync->isPulling());
}

void TestMemorySync::firstSignInTakesAccountMemory()
{
    SyncFixture f;
    const QString thread = threadText(QStringLiteral("Planned a trip."), QDateTime(QDate(2025, 2, 1), QTime(8, 0), Qt::UTC));
    f.account.memory = {5, heading + QStringLiteral("- Tea\n"), QStringLiteral("Garden shed"), thread};
    QSignalSpy changed(f.memory.get(), &Memory::changed);

    f.signIn(QStringLiteral("ann@example.com"));
    f.pull();
    QCOMPARE(f.memory->readProfile(), heading + QStringLiteral("- Tea\n"));
    QCOMPARE(f.memory->readProject(), QStringLiteral("Garden shed"));
    QCOMPARE(f.memory->thread().exportText(), thread);
    QCOMPARE(f.version(), 5);
    QVERIFY(!f.dirty());
    QVERIFY(f.puts().isEmpty());
    // Writing the account's memory locally is not a local change, so changed() stays silent,
    // matching the clean flag and the missing PUT above.
    QCOMPARE(changed.size(), 0);
}

void TestMemorySync::pullMergesUnpushedChanges()
{
    SyncFixture f;
    f.memory->writeProfile(heading + QStringLiteral("- A\n- B\n"));
    f.account.memory = {4, heading + QStringLiteral("- A\n- C\n"), QStringLiteral("Remote project"), QString()};
    f.settled(QStringLiteral("ann@example.com"), 3);
    QVERIFY(f.dirty());

    // The account's 4 is newer than the local 3, and the dirty flag turns taking it into a merge:
    // the account's notes A and C come first, then B, which only the local side has. The blank
    // local project takes the account's text.
    f.pull();
    const QString merged = heading + QStringLiteral("- A\n- C\n- B\n");
    QCOMPARE(f.memory->readProfile(), merged);
    QCOMPARE(f.memory->readProject(), QStringLiteral("Remote project"));
    // Then pushed on the account's version.
    QCOMPARE(f.puts().size(), 1);
    // Naming the old version 3 here would have been answered as a conflict.
    QCOMPARE(f.puts()[0].json().value("base_version").toInteger(), 4);
    QCOMPARE(f.account.memory, (CloudMemory{5, merged, QStringLiteral("Remote project"), QString()}));
    QCOMPARE(f.version(), 5);
    QVERIFY(!f.dirty());
}

// The versions are in fact equal, 3 and 3, and nothing is dirty. The pull reads the account once
// and leaves both sides alone, although their project texts differ.
void TestMemorySync::pullKeepsNewerLocalVersion()
{
    SyncFixture f;
    f.memory->writeProject(QStringLiteral("Local"));
    // Writing the project marked the memory dirty; without clearing that, the text would count as
    // an unpushed change.
    f.setDirty(false);
    f.account.memory = {3, QString(), QStringLiteral("Remote"), QString()};
    f.settled(QStringLiteral("ann@example.com"), 3);
    f.pull();
    QCOMPARE(f.memory->readProject(), QStringLiteral("Local"));
    QVERIFY(f.puts().isEmpty());
    QCOMPARE(f.gets().size(), 1);
}

void TestMemorySync::burstOfChangesGivesOnePush()
{
    SyncFixture f(2s);
    f.account.memory = {1, heading, QString(), QString()};
    f.settled(QStringLiteral("ann@example.com"), 1);

    // The three notes span about 300 ms, well inside the delay of 2 s, so a single push must cover
    // them.
    for (const char* note : {"One", "Two", "Three"}) {
        f.memory->addProfileNote(QString::fromLatin1(note));
        QTest::qWait(100);
    }
    QVERIFY(f.sync->isPushPending());
    QVERIFY(f.puts().isEmpty());

    // Signing in has already left requests on record, so this waits for one more than there are
    // now.
    QVERIFY(f.cloud.peer.waitForRequests(f.cloud.peer.requests().size() + 1, 10000));
    QTRY_VERIFY_WITH_TIMEOUT(!f.dirty(), 10000);
    // Separate timers for each note would fire about 100 ms apart, so this pause is long enough
    // for a surplus push to show up.
    QTest::qWait(600);
    QCOMPARE(f.puts().size(), 1);
    // Finding the last note proves that the text was read when the push ran, not when the first
    // note scheduled it.
    QVERIFY(f.puts()[0].json().value("profile").toString().contains(QLatin1String("- Three (")));
    QCOMPARE(f.version(), 2);
}

void TestMemorySync::changeDuringPushStaysDirty()
{
    SyncFixture f(2s);
    f.account.memory = {1, QString(), QString(), QString()};
    f.settled(QStringLiteral("ann@example.com"), 1);
    f.memory->writeProject(QStringLiteral("First"));
    // Drops the delayed push that the write scheduled, leaving the explicit one below as the only
    // request.
    f.sync->cancelPush();
    f.account.delayMs = 300;

    // A QCoro task starts running at once and returns here at its first suspension, with the
    // request under way. The answer is held back for 300 ms, which leaves time for the second
    // write.
    QCoro::Task<> push = f.sync->pushToCloud();
    QVERIFY(f.cloud.peer.waitForRequests(f.cloud.peer.requests().size() + 1, 10000));
    f.memory->writeProject(QStringLiteral("Second"));
    QCoro::waitFor(std::move(push));
    // The first push counts, so the version moves from 1 to 2, but the memory changed after that
    // text was taken and must stay dirty. Clearing the flag here would lose "Second".
    QCOMPARE(f.version(), 2);
    QVERIFY(f.dirty());

    // The change's own delayed push sends it.
    f.account.delayMs = 0;
    QTRY_VERIFY_WITH_TIMEOUT(!f.dirty(), 10000);
    QCOMPARE(f.puts().size(), 2);
    QCOMPARE(f.account.memory.project, QStringLiteral("Second"));
    QCOMPARE(f.version(), 3);
}

void TestMemorySync::conflictMergesAndPushesAgain()
{
    SyncFixture f;
    const QDateTime day(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    f.settled(QStringLiteral("ann@example.com"), 2);
    f.memory->writeProfile(heading + QStringLiteral("- A\n- B\n"));
    f.memory->thread().importText(threadText(QStringLiteral("Older local summary."), day));
    f.sync->cancelPush();
    // Dated 60 s after the local thread, so the account's thread must win the merge.
    const QString remoteThread = threadText(QStringLiteral("Newer summary."), day.addSecs(60));
    f.account.memory = {7, heading + QStringLiteral("- A\n- C\n"), QStringLiteral("Remote"), remoteThread};
    // Taken after the local edits. It must be the same at the end, because storing a merge result
    // is not a change by the user.
    const qint64 changes = f.memory->changeCount();

    // The first try names base 2, which the account at 7 refuses. The sync merges in the account's
    // memory and tries again on base 7, which is stored as 8.
    f.push();
    const QList<AccountPeer::Request> puts = f.puts();
    QCOMPARE(puts.size(), 2);
    QCOMPARE(puts[0].json().value("base_version").toInteger(), 2);
    QCOMPARE(puts[1].json().value("base_version").toInteger(), 7);
    const QString merged = heading + QStringLiteral("- A\n- C\n- B\n");
    QCOMPARE(f.memory->readProfile(), merged);
    QCOMPARE(f.memory->readProject(), QStringLiteral("Remote"));
    QCOMPARE(f.memory->thread().exportText(), remoteThread);
    QCOMPARE(f.account.memory, (CloudMemory{8, merged, QStringLiteral("Remote"), remoteThread}));
    QCOMPARE(f.version(), 8);
    QVERIFY(!f.dirty());
    QCOMPARE(f.memory->changeCount(), changes);
}

void TestMemorySync::secondConflictKeepsMemoryDirty()
{
    SyncFixture f;
    f.settled(QStringLiteral("ann@example.com"), 2);
    f.memory->writeProfile(heading + QStringLiteral("- B\n"));
    f.sync->cancelPush();
    f.account.memory = {7, heading + QStringLiteral("- C\n"), QString(), QString()};
    // Refuses every PUT, including the one that names the right base version.
    f.account.alwaysConflict = true;

    f.push();
    // The push gives up after the second refusal instead of looping.
    QCOMPARE(f.puts().size(), 2);
    // The merged text stays on disk, but the version is still 2 and the flag still set, so a later
    // sync has to try again.
    QCOMPARE(f.memory->readProfile(), heading + QStringLiteral("- C\n- B\n"));
    QCOMPARE(f.version(), 2);
    QVERIFY(f.dirty());
}

void TestMemorySync::failuresAreLogged_data()
{
    QTest::addColumn<bool>("pull");
    QTest::addColumn<int>("status"); // 0: nothing listens
    QTest::addColumn<QString>("description");
    // Built by the client's own failure type, so the rows follow its wording. The server text has
    // to match what MemoryAccount sends.
    const QString signedOut = CloudFailure::signedOut().description();
    const QString server = CloudFailure::server(500, QStringLiteral("memory store down")).description();
    QTest::newRow("pull, token refused") << true << 401 << signedOut;
    QTest::newRow("pull, server error") << true << 500 << server;
    // An empty description means that only the start of the log line is compared; the rest depends
    // on the network error.
    QTest::newRow("pull, offline") << true << 0 << QString();
    QTest::newRow("push, token refused") << false << 401 << signedOut;
    QTest::newRow("push, server error") << false << 500 << server;
    QTest::newRow("push, offline") << false << 0 << QString();
}

void TestMemorySync::failuresAreLogged()
{
    QFETCH(bool, pull);
    QFETCH(int, status);
    QFETCH(QString, description);
    SyncFixture f;
    // Both version and text differ from the local side, so a failed call that still merged or
    // stored anything would show below.
    f.account.memory = {6, QStringLiteral("Remote profile"), QString(), QString()};
    f.settled(QStringLiteral("ann@example.com"), 2);
    f.memory->writeProfile(QStringLiteral("Local profile"));
    // A delayed push could add its own line to the log, and the check below looks at the last one.
    f.sync->cancelPush();
    f.account.failWith = status;
    // Changed only now, because signing in above needed the working peer.
    if (status == 0)
        f.cloud.base = CloudFixture::deadBase();

    if (pull)
        f.pull();
    else
        f.push();
    const QString prefix = pull ? QStringLiteral("memory: pull failed: ") : QStringLiteral("memory: push failed: ");
    const QString line = LogTail::all().last();
    QVERIFY2(line.startsWith(prefix), qPrintable(line));
    if (!description.isEmpty())
        QCOMPARE(line, prefix + description);
    QCOMPARE(f.memory->readProfile(), QStringLiteral("Local profile"));
    QCOMPARE(f.version(), 2);
    QVERIFY(f.dirty());
    QVERIFY(!f.sync->isPulling());
    QVERIFY(!f.sync->isPushPending());
    // The sync does not end the session.
    QVERIFY(f.cloud.token());
}

void TestMemorySync::anotherAccountSetsMemoryAside()
{
    SyncFixture f;
    f.settled(QStringLiteral("ann@example.com"), 4);
    f.memory->writeProfile(QStringLiteral("Ann's profile"));
    f.memory->writeProject(QStringLiteral("Ann's project"));
    f.memory->thread().importText(threadText(QStringLiteral("Ann's summary."), QDateTime::currentDateTimeUtc()));
    // Adds conversation.json, so that all four memory files exist when the account changes.
    f.memory->record(QStringLiteral("Ann asked"), QStringLiteral("ok"), std::nullopt, std::nullopt, std::nullopt);
    f.sync->cancelPush();
    QVERIFY(f.dirty());
    const quint64 generation = f.memory->thread().generation();

    f.account.memory = {2, QStringLiteral("Bob's profile"), QString(), QString()};
    // Signing in does not touch the stored owner. The pull sees that it differs from the new
    // address and sets the files aside before it syncs.
    f.signIn(QStringLiteral("bob@example.com"));
    f.pull();

    const QDir archive(f.memory->filePath(QLatin1String(Memory::archiveFolder)));
    const QStringList occasions = archive.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(occasions.size(), 1);
    // Each occasion gets its own folder, named with ten digits, a dash and four upper-case hex
    // digits.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{10}-[0-9A-F]{4}$")).match(occasions[0]).hasMatch(),
             qPrintable(occasions[0]));
    const QDir kept(archive.filePath(occasions[0]));
    QCOMPARE(kept.entryList(QDir::Files, QDir::Name),
             QStringList({"conversation.json", "profile.md", "project.md", "thread.json"}));
    QFile keptProfile(kept.filePath(QStringLiteral("profile.md")));
    QVERIFY(keptProfile.open(QIODevice::ReadOnly));
    QCOMPARE(keptProfile.readAll(), QByteArray("Ann's profile"));

    QVERIFY(LogTail::all().contains(QStringLiteral("memory: set aside another account's memory before syncing this one")));
    QCOMPARE(f.owner(), QStringLiteral("bob@example.com"));
    // A new generation lets code that noted the old number see that the thread was replaced.
    QVERIFY(f.memory->thread().generation() > generation);
    // Bob's memory then fills the empty folder; nothing of Ann's goes up.
    QCOMPARE(f.memory->readProfile(), QStringLiteral("Bob's profile"));
    // A merge would have kept the local project, since the account's is blank. Finding nothing
    // shows that the old files were moved away first.
    QCOMPARE(f.memory->readProject(), QString());
    QVERIFY(f.memory->loadConversation().isEmpty());
    QVERIFY(!QFile::exists(f.memory->filePath(QLatin1String(TalkThread::fileName))));
    QCOMPARE(f.version(), 2);
    // The flag set by the first account's edits must not carry over, or the next sync would treat
    // the new memory as unpushed.
    QVERIFY(!f.dirty());
    QVERIFY(f.puts().isEmpty());
}

void TestMemorySync::switchedOffSyncsNothing()
{
    SyncFixture f(50ms);
    f.enabled = false;
    f.account.memory = {3, QStringLiteral("Remote"), QString(), QString()};
    // The account's 3 is newer than 1, so a pull that ignored the switch would have something to
    // take.
    f.settled(QStringLiteral("ann@example.com"), 1);
    f.pull();
    f.memory->writeProfile(QStringLiteral("Local"));
    // Changes are still marked while memory is switched off.
    QVERIFY(f.dirty());
    // Lets any delayed push run out, so the request counts below cover it as well as the explicit
    // pull and push.
    QTRY_VERIFY_WITH_TIMEOUT(!f.sync->isPushPending(), 10000);
    f.push();
    QVERIFY(f.gets().isEmpty());
    QVERIFY(f.puts().isEmpty());
    QCOMPARE(f.memory->readProfile(), QStringLiteral("Local"));
}

void TestMemorySync::pullWhilePullingDoesNothing()
{
    SyncFixture f;
    f.account.memory = {3, QStringLiteral("Remote"), QString(), QString()};
    f.settled(QStringLiteral("ann@example.com"), 0);
    f.account.delayMs = 300;

    QCoro::Task<> first = f.sync->pullFromCloud();
    // Already true before any answer, because the task has run up to its first suspension.
    QVERIFY(f.sync->isPulling());
    // Returns without a request of its own while the first pull still waits for its delayed
    // answer; hence the single GET below.
    f.pull();
    QCoro::waitFor(std::move(first));
    QCOMPARE(f.gets().size(), 1);
    QCOMPARE(f.memory->readProfile(), QStringLiteral("Remote"));
    QVERIFY(!f.sync->isPulling());
}

void TestMemorySync::snapshotCutsToLimits()
{
    SyncFixture f;
    const QString letter = QStringLiteral("a\u0308"); // one character, two code units
    // One character over the limit. Counting code units instead would cut the text to 12000
    // letters, while the right result has 24000 letters in 48000 units.
    f.memory->writeProfile(letter.repeated(24001));
    f.memory->writeProject(QString(8001, QLatin1Char('p')));
    f.prefs().setValue(QLatin1String(MemorySync::versionKey), 9);
    const CloudMemory snapshot = f.sync->syncSnapshot();
    QCOMPARE(snapshot.version, 9);
    QCOMPARE(Graphemes::count(snapshot.profile), 24000);
    QCOMPARE(snapshot.profile.size(), 48000);
    QCOMPARE(snapshot.project.size(), 8000);
    // No thread was written, which gives an empty string and not an encoded empty thread.
    QCOMPARE(snapshot.thread, QString());
    // Text made of white space alone does not count as content, while any one filled part is
    // enough.
    QVERIFY(!MemorySync::hasContent(CloudMemory{0, QStringLiteral(" \n"), QStringLiteral("\t"), QString()}));
    QVERIFY(MemorySync::hasContent(CloudMemory{0, QString(), QString(), QStringLiteral("x")}));
}

void TestMemorySync::mergeProfile_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("merged");
    QTest::newRow("local note added") << heading + "- A\n- B\n" << heading + "- A\n- C\n" << heading + "- A\n- C\n- B\n";
    // Line breaks around the account's text are removed before a note is appended; the blank line
    // inside it stays.
    QTest::newRow("remote line breaks trimmed")
        << "- B" << "\n\n# About me\n\n- A\n\n\n" << "# About me\n\n- A\n- B\n";
    // Notes are compared without the spaces around them, and added without them too.
    QTest::newRow("spaces ignored when comparing") << "  - A\t\n- B  " << "- A\n" << "- A\n- B\n";
    // Each local note is looked up in the account's text, not among the notes already added, so
    // both copies pass.
    QTest::newRow("a note twice locally is taken twice") << "- B\n- B\n" << "- A" << "- A\n- B\n- B\n";
    // Local lines that do not begin as a note are left out, since they cannot be placed in the
    // account's text.
    QTest::newRow("only notes are new lines") << "Heading\n- A\nplain text" << "- A\n" << "- A\n";
    // Lines have no identity beyond their text, so an edited note looks new and the old wording
    // returns with it.
    QTest::newRow("a changed note is kept beside the account's") << heading + "- A edited\n" << heading + "- A\n" << heading + "- A\n- A edited\n";
    // Trimming happens only when a note is appended; otherwise the account's text comes back
    // unchanged, line breaks included.
    QTest::newRow("nothing new keeps remote as it is") << "- A" << "\n- A\n\n" << "\n- A\n\n";
    QTest::newRow("blank remote keeps local") << "My own notes" << "  \n" << "My own notes";
    // With both sides blank, the local text is returned as it is.
    QTest::newRow("both only spaces") << "   " << "  " << "   ";
}

void TestMemorySync::mergeProfile()
{
    QFETCH(QString, local);
    QFETCH(QString, remote);
    QFETCH(QString, merged);
    const CloudMemory result = MemorySync::merge(CloudMemory{2, local, {}, {}}, CloudMemory{9, remote, {}, {}});
    QCOMPARE(result.profile, merged);
    // The merged memory carries the account's version, 9 and not 2, so a push that follows names
    // the base the account expects.
    QCOMPARE(result.version, 9);
}

// Projects are not combined: the local text wins whole, unless it is blank.
void TestMemorySync::mergeProject()
{
    const auto project = [](const QString& local, const QString& remote) {
        return MemorySync::merge(CloudMemory{0, {}, local, {}}, CloudMemory{0, {}, remote, {}}).project;
    };
    QCOMPARE(project(QStringLiteral("Local"), QStringLiteral("Remote")), QStringLiteral("Local"));
    QCOMPARE(project(QStringLiteral(" \n"), QStringLiteral("Remote")), QStringLiteral("Remote"));
}

void TestMemorySync::mergeThread_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("merged");
    const QDateTime at(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    const QString early = threadText(QStringLiteral("early"), at);
    const QString late = threadText(QStringLiteral("late"), at.addSecs(1));
    // Same time as early but different text, so the row for equal dates can show which side was
    // kept.
    const QString sameDate = threadText(QStringLiteral("same date"), at);
    QTest::newRow("remote later") << early << late << late;
    QTest::newRow("local later") << late << early << late;
    QTest::newRow("equal dates keep local") << early << sameDate << early;
    // Text that does not decode has no date and loses to a dated thread, whichever side it is on.
    QTest::newRow("only local dated") << early << "not JSON" << early;
    QTest::newRow("only remote dated") << QString() << late << late;
    // Without dates the local text wins if there is any, and the account's fills in for an empty
    // one.
    QTest::newRow("neither dated, local text") << "local text" << "remote text" << "local text";
    QTest::newRow("neither dated, local empty") << QString() << "remote text" << "remote text";
}

void TestMemorySync::mergeThread()
{
    QFETCH(QString, local);
    QFETCH(QString, remote);
    QFETCH(QString, merged);
    QCOMPARE(MemorySync::mergeThread(local, remote), merged);
}

QTEST_GUILESS_MAIN(TestMemorySync)
#include "tst_memorysync.moc"
