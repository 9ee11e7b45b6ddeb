/*
 * Tests the process-wide Keychain against a fake keyring that counts how often each name is asked
 * for. Most tests follow one pattern: put an item in the fake or write through Keychain, read it,
 * then compare the fake's counters to see whether the answer came from the keyring or from memory.
 * Keychain's state is static, so init() and cleanup() install and remove a new fake around each
 * test. Some tests install again with options that supply a clock or name a ui thread.
 */
#include "FakeKeychain.h"
#include "TempDataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/Keychain.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using namespace vimsel;

namespace {
const QString service = QStringLiteral("com.vimsel.app");
}

class TestKeychain : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void missingNameIsAskedOnce();
    void writeThenReadStaysInProcess();
    void removeThenReadGivesNone();
    void emptyStringIsAValue();
    void failedWriteStillReadsNewValue();
    void unavailableIsNotRemembered();
    void changeDuringReadWins_data();
    void changeDuringReadWins();
    void withoutKeyringWritesFail();
    void unavailableStandsForThirtySeconds();
    void uiThreadNeverWaitsForTheKeyring();

private:
    // Lasts for the whole run, while the fake below is replaced for each test.
    std::unique_ptr<test::TempDataFolder> m_folder;
    std::unique_ptr<test::FakeKeychain> m_fake;
};

// unavailableIsNotRemembered() reads the shared log from this folder, so the folder is made before
// any test runs.
void TestKeychain::initTestCase()
{
    m_folder = std::make_unique<test::TempDataFolder>();
}

// A new fake starts its counters at zero. The tests also count on install() forgetting earlier
// answers: one test writes the account token, and another expects the same name to be unknown.
void TestKeychain::init()
{
    m_fake = std::make_unique<test::FakeKeychain>();
    Keychain::install(m_fake.get());
}

// Keychain was given a bare pointer, so it has to let go of the fake before the fake is destroyed.
void TestKeychain::cleanup()
{
    Keychain::install(nullptr);
    m_fake.reset();
}

// A "not there" answer is remembered just like a value, so the second read does not reach the
// keyring.
void TestKeychain::missingNameIsAskedOnce()
{
    QCOMPARE(Keychain::read("connector.A"), std::nullopt);
    QCOMPARE(Keychain::read("connector.A"), std::nullopt);
    QCOMPARE(m_fake->reads("connector.A"), 1);

    // An item another process adds later stays unseen in this process.
    m_fake->putItem(service, "connector.A", "late");
    QCOMPARE(Keychain::read("connector.A"), std::nullopt);
    QCOMPARE(m_fake->reads("connector.A"), 1);

    m_fake->putItem(service, "connector.B", "token-b");
    QCOMPARE(Keychain::read("connector.B"), QString("token-b"));
    QCOMPARE(Keychain::read("connector.B"), QString("token-b"));
    QCOMPARE(m_fake->reads("connector.B"), 1);
}

void TestKeychain::writeThenReadStaysInProcess()
{
    const QString name = QString::fromLatin1(Keychain::accountTokenName);
    QVERIFY(Keychain::write("tok-1", name));
    QCOMPARE(Keychain::read(name), QString("tok-1"));
    // The write itself filled the memory, so reading back costs no question to the keyring.
    QCOMPARE(m_fake->reads(name), 0);

    const auto item = m_fake->item(service, name);
    QVERIFY(item);
    QCOMPARE(item->value, QString("tok-1"));
    QCOMPARE(item->label, QString("Vimsel token"));

    QVERIFY(Keychain::write("tok-2", "connector.X.environment.API_KEY"));
    QCOMPARE(m_fake->item(service, "connector.X.environment.API_KEY")->label,
             QString("Vimsel token"));
    for (const QString& asked : m_fake->servicesAsked())
        QCOMPARE(asked, service);
}

void TestKeychain::removeThenReadGivesNone()
{
    // Nothing to remove: the read still gives none without asking.
    Keychain::remove("connector.C.oauth");
    QCOMPARE(Keychain::read("connector.C.oauth"), std::nullopt);
    QCOMPARE(m_fake->reads("connector.C.oauth"), 0);
    // The removal is still passed to the keyring, although this process had not read the name
    // before.
    QCOMPARE(m_fake->removes("connector.C.oauth"), 1);

    m_fake->putItem(service, "connector.D", "old");
    QCOMPARE(Keychain::read("connector.D"), QString("old"));
    Keychain::remove("connector.D");
    QCOMPARE(Keychain::read("connector.D"), std::nullopt);
    QVERIFY(!m_fake->item(service, "connector.D"));
    // The one read is from before the removal; the read after it is answered from memory.
    QCOMPARE(m_fake->reads("connector.D"), 1);
}

// A stored empty string must stay apart from no item, both when it comes from memory (E) and when
// the keyring supplies it (F).
void TestKeychain::emptyStringIsAValue()
{
    QVERIFY(Keychain::write(QString(), "connector.E"));
    const auto cached = Keychain::read("connector.E");
    QVERIFY(cached.has_value());
    QVERIFY(cached->isEmpty());
    QCOMPARE(m_fake->item(service, "connector.E")->value, QString());

    m_fake->putItem(service, "connector.F", QString());
    const auto stored = Keychain::read("connector.F");
    QVERIFY(stored.has_value());
    QVERIFY(stored->isEmpty());
}

// A refused write returns false, but this process goes on with the new value. The keyring keeps
// "before", and since no read reaches it, the old value does not come back here.
void TestKeychain::failedWriteStillReadsNewValue()
{
    m_fake->putItem(service, "connector.G", "before");
    m_fake->setFailWrites(true);
    QVERIFY(!Keychain::write("after", "connector.G"));
    QCOMPARE(Keychain::read("connector.G"), QString("after"));
    QCOMPARE(m_fake->reads("connector.G"), 0);
    QCOMPARE(m_fake->item(service, "connector.G")->value, QString("before"));
}

// The first read asks the keyring and fails; the next two are answered without asking. After the
// change the name is asked once more, for two reads in all, and the last read comes from memory.
void TestKeychain::unavailableIsNotRemembered()
{
    const QString name = QString::fromLatin1(Keychain::accountTokenName);
    m_fake->putItem(service, name, "secret-token-value");
    m_fake->setUnavailable(true);
    QCOMPARE(Keychain::read(name), std::nullopt);
    // The "unavailable" answer stands until the keyring signals a change.
    QCOMPARE(Keychain::read(name), std::nullopt);
    QCOMPARE(Keychain::read("connector.H"), std::nullopt);
    QCOMPARE(m_fake->reads(name), 1);
    // The hold applies to the keyring as a whole, so a name that was not tried before is not asked
    // for either.
    QCOMPARE(m_fake->reads("connector.H"), 0);

    // Unlocked (a change): the token is seen, then remembered.
    m_fake->setUnavailable(false);
    QCOMPARE(Keychain::read(name), QString("secret-token-value"));
    QCOMPARE(Keychain::read(name), QString("secret-token-value"));
    QCOMPARE(m_fake->reads(name), 2);

    // The log is read from disk below, so pending lines have to be out first.
    DiagnosticLog::shared().flush();
    const QString log = QString::fromUtf8(m_folder->readFile("diagnostics.log"));
    // Three failed reads leave a single line, and neither item names nor values may appear in the
    // log.
    QCOMPARE(log.count("keychain: keyring unavailable"), 1);
    QVERIFY(!log.contains(name));
    QVERIFY(!log.contains("connector.H"));
    QVERIFY(!log.contains("secret-token-value"));
}

void TestKeychain::changeDuringReadWins_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<bool>("unavailable");

    QTest::newRow("write, keyring answers") << false << false;
    QTest::newRow("delete, keyring answers") << true << false;
    QTest::newRow("write, keyring unavailable") << false << true;
}

// The hook changes the item while the keyring is still being asked. The outer read must then
// return the newer state, not the "stale" answer it was about to get, and must not store the stale
// one over it. The hook calls back into Keychain on the same thread, so a non-recursive lock held
// during the question would deadlock.
void TestKeychain::changeDuringReadWins()
{
    QFETCH(bool, deleting);
    QFETCH(bool, unavailable);
    const QString name = "connector.I";
    m_fake->putItem(service, name, "stale");
    m_fake->setUnavailable(unavailable);
    m_fake->setOnRead([deleting](const QString& asked) {
        if (deleting)
            Keychain::remove(asked);
        else
            Keychain::write("fresh", asked);
    });

    const std::optional<QString> expected =
        deleting ? std::nullopt : std::optional<QString>(QString("fresh"));
    QCOMPARE(Keychain::read(name), expected);
    // Without the hook, the second read shows what was remembered and not the effect of another
    // change.
    m_fake->setOnRead({});
    QCOMPARE(Keychain::read(name), expected);
    // A deletion during the read counts as an answer too, so "none" is not asked for again.
    QCOMPARE(m_fake->reads(name), 1);
}

void TestKeychain::withoutKeyringWritesFail()
{
    Keychain::install(nullptr);
    // With no keyring the write reports failure, yet the value can be read for as long as this
    // installation lasts.
    QVERIFY(!Keychain::write("v", "connector.J"));
    QCOMPARE(Keychain::read("connector.J"), QString("v"));
    QCOMPARE(Keychain::read("connector.K"), std::nullopt);

    // A keyring installed later is asked: nothing was remembered without one.
    Keychain::install(m_fake.get());
    m_fake->putItem(service, "connector.K", "k");
    QCOMPARE(Keychain::read("connector.K"), QString("k"));
}

// Time moves only when the test advances its clock. The first read fails and starts the hold; at
// 29 seconds it still stands, at 31 the keyring is asked again. That second failure starts a new
// hold, which keyringChanged() ends without any time passing, giving the third question.
void TestKeychain::unavailableStandsForThirtySeconds()
{
    auto clock = std::make_shared<std::chrono::steady_clock::time_point>();
    Keychain::Options options;
    // The lambda shares ownership of the clock, so the installed options can still use it after
    // this function returns, until cleanup() replaces them.
    options.now = [clock] { return *clock; };
    Keychain::install(m_fake.get(), options);
    m_fake->putItem(service, "connector.L", "l");
    m_fake->setUnavailable(true);
    QCOMPARE(Keychain::read("connector.L"), std::nullopt);
    *clock += std::chrono::seconds(29);
    QCOMPARE(Keychain::read("connector.L"), std::nullopt);
    QCOMPARE(m_fake->reads("connector.L"), 1);
    *clock += std::chrono::seconds(2);
    QCOMPARE(Keychain::read("connector.L"), std::nullopt);
    QCOMPARE(m_fake->reads("connector.L"), 2);
    // The keyring's change signal lifts the hold at once.
    Keychain::keyringChanged();
    QCOMPARE(Keychain::read("connector.L"), std::nullopt);
    QCOMPARE(m_fake->reads("connector.L"), 3);
}

// The ui thread answers from the cache only; the keyring is asked on a
// worker, the answer cached and announced.
void TestKeychain::uiThreadNeverWaitsForTheKeyring()
{
    QThread* ui = QThread::currentThread();
    // Atomic because the hook may run on a worker while this thread reads the flag.
    std::atomic<bool> askedOnUi{false};
    m_fake->setOnRead([&askedOnUi, ui](const QString&) {
        if (QThread::currentThread() == ui)
            askedOnUi = true;
    });
    m_fake->putItem(service, "connector.M", "m");
    m_fake->putItem(service, "connector.N", "n");
    QStringList answered;
    Keychain::Options options;
    options.uiThread = ui;
    options.answered = [&answered](const QString& name) { answered << name; };
    // Asked for by install() itself; N's answer is awaited below before anything reads it.
    options.prefetch = {"connector.N"};
    Keychain::install(m_fake.get(), options);

    // The item exists, but a first read on the ui thread has nothing cached and returns nullopt at
    // once. The value can be read after the announcement.
    QCOMPARE(Keychain::read("connector.M"), std::nullopt);
    // This macro keeps processing events while it waits, so anything queued to this thread can be
    // delivered.
    QTRY_VERIFY_WITH_TIMEOUT(answered.contains("connector.M"), 20000);
    QCOMPARE(Keychain::read("connector.M"), QString("m"));
    QTRY_VERIFY_WITH_TIMEOUT(answered.contains("connector.N"), 20000);
    QCOMPARE(Keychain::read("connector.N"), QString("n"));
    // The early read, the worker's question and the later read add up to one question to the
    // keyring.
    QCOMPARE(m_fake->reads("connector.M"), 1);
    QCOMPARE(m_fake->reads("connector.N"), 1);
    QVERIFY(!askedOnUi);

    // Other threads still wait for the keyring's answer.
    m_fake->putItem(service, "connector.O", "o");
    std::optional<QString> elsewhere;
    std::unique_ptr<QThread> worker(QThread::create([&elsewhere] { elsewhere = Keychain::read("connector.O"); }));
    worker->start();
    // Once wait() succeeds the thread has ended, so `elsewhere` can be read without a lock.
    QVERIFY(worker->wait(10000));
    QCOMPARE(elsewhere, QString("o"));
    // The hook refers to a local variable, and the fake lives on until cleanup(), so the hook is
    // taken out before returning.
    m_fake->setOnRead({});
}

QTEST_GUILESS_MAIN(TestKeychain)
#include "tst_keychain.moc"
