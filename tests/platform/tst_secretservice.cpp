/*
 * Writes, reads and removes secrets through the keychain, then asks the keyring helper which
 * labels and bytes were really stored. One keyring and one keychain serve the whole run, so items
 * outlive the test that wrote them and most tests use item names of their own. The slots run in
 * the order they are declared, and that order matters: the test that stops the keyring does not
 * start it again, so those needing a live one come before it. Failures are told apart by status,
 * where NotFound means the keyring answered and Unavailable means it could not.
 */
#include "KeyringDaemon.h"
#include "TempDataFolder.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "store/Keychain.h"
#include "Prerequisite.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

using namespace vimsel;
using Status = platform::KeychainService::Status;

namespace {
const QString service = QStringLiteral("com.vimsel.app");
const QString label = QStringLiteral("Vimsel token");
}

// Runs against a real gnome-keyring on a private session bus.
class TestSecretService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void writeCreatesLabelledItem_data();
    void writeCreatesLabelledItem();
    void overwriteReplacesOnlyTheData();
    void missingAndRemovedItems();
    void callsFromManyThreads();
    void lockedKeyringIsUnavailableUntilUnlocked();
    void stoppedKeyringIsUnavailable();
    void silentKeyringTimesOut();

private:
    // Declared first, so it is destroyed last, after the keychain and the daemon.
    std::unique_ptr<test::TempDataFolder> m_folder;
    std::unique_ptr<test::KeyringDaemon> m_daemon;
    std::unique_ptr<platform::SecretServiceKeychain> m_keychain;
};

void TestSecretService::initTestCase()
{
    m_folder = std::make_unique<test::TempDataFolder>();
    m_daemon = std::make_unique<test::KeyringDaemon>();
    if (!m_daemon->start())
        VIMSEL_MISSING_PREREQUISITE(qPrintable("no private keyring for this test: " + m_daemon->error()));
    m_keychain = std::make_unique<platform::SecretServiceKeychain>();
}

void TestSecretService::cleanupTestCase()
{
    // install() was given a raw pointer to m_keychain, so it is withdrawn before the object dies.
    // This also covers a locked-keyring test that ended early at a failed check.
    Keychain::install(nullptr);
    m_keychain.reset();
    m_daemon.reset();
}

void TestSecretService::writeCreatesLabelledItem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    QTest::newRow("account token") << QString::fromLatin1(Keychain::accountTokenName)
                                   << "eyJhbGciOi.J9.abc";
    // Thirteen UTF-16 units but nineteen UTF-8 bytes, so mixing up the two lengths would cut the
    // value short.
    QTest::newRow("non-ASCII") << "connector.5F1C-UNI" << QString::fromUtf8("pässwörd ✓ 🔑");
    // An empty secret must still read as Found, distinct from an item that does not exist.
    QTest::newRow("empty") << "connector.5F1C-EMPTY" << QString("");
}

void TestSecretService::writeCreatesLabelledItem()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QVERIFY(m_keychain->write(service, name, value, label));

    const auto read = m_keychain->read(service, name);
    QCOMPARE(read.status, Status::Found);
    QCOMPARE(read.value, value);
    // The list has one entry per matching item, so this also shows that the write made no
    // duplicate.
    QCOMPARE(m_daemon->labels(service, name), QStringList{label});
    // Compares the raw bytes, which a matching error in the keychain's own encoding and decoding
    // could not hide.
    QCOMPARE(m_daemon->storedSecret(service, name), value.toUtf8());
    // The service keeps items apart.
    QCOMPARE(m_keychain->read("com.other.app", name).status, Status::NotFound);
}

void TestSecretService::overwriteReplacesOnlyTheData()
{
    const QString name = "connector.6A2D.oauth";
    QVERIFY(m_keychain->write(service, name, "first", label));
    QVERIFY(m_keychain->write(service, name, "second", label));
    QCOMPARE(m_keychain->read(service, name).value, QString("second"));
    // Reading back "second" would not rule out a second item beside the first; a single label
    // does.
    QCOMPARE(m_daemon->labels(service, name), QStringList{label});
}

void TestSecretService::missingAndRemovedItems()
{
    const QString name = "connector.7B3E";
    QCOMPARE(m_keychain->read(service, name).status, Status::NotFound);
    m_keychain->remove(service, name); // nothing there: no error, no hang

    QVERIFY(m_keychain->write(service, name, "v", label));
    m_keychain->remove(service, name);
    QCOMPARE(m_keychain->read(service, name).status, Status::NotFound);
    QVERIFY(m_daemon->labels(service, name).isEmpty());
}

// Four threads make three rounds each, so all twelve must succeed. Each thread has its own item,
// so no other thread can change the value between its write and its read.
void TestSecretService::callsFromManyThreads()
{
    std::vector<std::unique_ptr<QThread>> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(QThread::create([this, t, &good] {
            // t is captured by value because the loop changes it while the thread runs; the
            // counter is shared by reference and therefore atomic.
            const QString name = QStringLiteral("connector.THREAD-%1").arg(t);
            for (int i = 0; i < 3; ++i) {
                // The value differs in each round, as in "v2-0" and then "v2-1", so a stale read
                // does not count as good.
                const QString value = QStringLiteral("v%1-%2").arg(t).arg(i);
                if (m_keychain->write(service, name, value, label)
                    && m_keychain->read(service, name).value == value)
                    ++good;
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        QVERIFY(thread->wait(60000));
    QCOMPARE(good.load(), 12);
}

void TestSecretService::lockedKeyringIsUnavailableUntilUnlocked()
{
    const QString name = QString::fromLatin1(Keychain::accountTokenName);
    QVERIFY(m_keychain->write(service, name, "token-before-lock", label));
    QVERIFY(m_daemon->lockDefaultCollection());
    // The item exists, so NotFound would be a false answer that might lead a caller to treat the
    // token as gone.
    QCOMPARE(m_keychain->read(service, name).status, Status::Unavailable);

    // Through the cache: nothing is remembered while locked, so the token
    // shows once the keyring is unlocked again.
    Keychain::install(m_keychain.get());
    QCOMPARE(Keychain::read(name), std::nullopt);
    // Restarting the keyring is how this test gets it unlocked again.
    m_daemon->stopKeyring();
    QVERIFY2(m_daemon->startKeyring(), qPrintable(m_daemon->error()));
    // The macro evaluates the read again on each try, so it passes as soon as the restarted
    // keyring answers, within 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(Keychain::read(name), std::optional<QString>("token-before-lock"),
                              30000);
    Keychain::install(nullptr);
}

void TestSecretService::stoppedKeyringIsUnavailable()
{
    const QString name = "connector.8C4F";
    QVERIFY(m_keychain->write(service, name, "kept", label));
    m_daemon->stopKeyring();
    QCOMPARE(m_keychain->read(service, name).status, Status::Unavailable);
    // Even a name that was never written is Unavailable: without a keyring nobody can say that it
    // is missing.
    QCOMPARE(m_keychain->read(service, "connector.NEVER").status, Status::Unavailable);
    QVERIFY(!m_keychain->write(service, name, "lost", label));
}

void TestSecretService::silentKeyringTimesOut()
{
    // This process takes the Secret Service's name but cannot answer while
    // the test waits in read(): the keyring never replies.
    QObject silent;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.registerObject("/org/freedesktop/secrets", &silent, QDBusConnection::ExportAllContents));
    // Fails if another process holds the name, so this relies on the keyring having been stopped
    // by the test before.
    QVERIFY(bus.registerService("org.freedesktop.secrets"));
    platform::SecretServiceKeychain impatient(std::chrono::milliseconds(1500));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(impatient.read(service, "connector.9D50").status, Status::Unavailable);
    // The lower bound shows that the read really waited instead of failing at once, with 100 ms of
    // slack under the 1500 ms limit. The upper bound lies below the 25 seconds a D-Bus call waits
    // by default, so the given limit must have been used.
    QVERIFY(clock.elapsed() >= 1400);
    QVERIFY(clock.elapsed() < 20000);
    bus.unregisterService("org.freedesktop.secrets");
    bus.unregisterObject("/org/freedesktop/secrets");
}

QTEST_GUILESS_MAIN(TestSecretService)
#include "tst_secretservice.moc"
