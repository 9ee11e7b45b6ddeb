// "What agents can reach": the rows, their badges and buttons on scripted
// access answers, and the desktop's own answers read through a private
// session bus with the accessibility bus and a keyring, and real folders.

#include "AccessibilityBus.h"
#include "FakeAccessibilityTree.h"
#include "FakeSetupAccess.h"
#include "KeyringDaemon.h"
#include "Prerequisite.h"

#include "platform/accessibility/AtspiAccessibilityTree.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "platform/keychain/SecretServiceLock.h"
#include "settingsui/AgentReachModel.h"
#include "settingsui/SystemSetupAccess.h"
#include "store/UserFolders.h"

#include <QDir>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <atomic>
#include <csignal>
#include <memory>
#include <unistd.h>

using namespace vimsel;

class TestAgentReach : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::KeyringDaemon> m_keyring;
    std::unique_ptr<test::AccessibilityBus> m_a11y;
    test::FakeSetupAccess m_fake;
    QList<QUrl> m_opened;
    QStringList m_launched;
    int m_generalOpened = 0;

    AgentReachModel::Services services(SetupAccess* access)
    {
        AgentReachModel::Services made;
        made.access = access;
        made.openFolder = [this](const QUrl& url) { m_opened << url; };
        made.launchDefault = [this](const QString& type) { m_launched << type; };
        made.openGeneral = [this] { ++m_generalOpened; };
        return made;
    }

    static AgentReachModel::Row row(const AgentReachModel& model, const QString& id)
    {
        for (const AgentReachModel::Row& each : model.rows()) {
            if (each.id == id)
                return each;
        }
        return {};
    }

    // A fresh read of the desktop's answers.
    // A keyring that counts the reads that reach it, and those that come
    // once it is marked gone.
    class CountingKeychain final : public platform::KeychainService {
    public:
        std::atomic<bool> gone = false;
        std::atomic<int> askedAfterGone = 0;
        QSemaphore asked;

        ReadResult read(const QString&, const QString&) override { return {}; }
        bool write(const QString&, const QString&, const QString&, const QString&) override { return false; }
        void remove(const QString&, const QString&) override {}
        std::optional<bool> isLocked() override
        {
            if (gone)
                ++askedAfterGone;
            asked.release();
            return false;
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        m_keyring = std::make_unique<test::KeyringDaemon>();
        if (!m_keyring->start())
            VIMSEL_MISSING_PREREQUISITE("no keyring: " + m_keyring->error().toUtf8());
        m_a11y = std::make_unique<test::AccessibilityBus>();
        if (!m_a11y->started())
            VIMSEL_MISSING_PREREQUISITE("at-spi2-core is missing");
        QTRY_VERIFY_WITH_TIMEOUT(!test::AccessibilityBus::isEnabled().isEmpty(), 10000);
    }

    void cleanupTestCase() { m_a11y.reset(); }

    void init()
    {
        m_fake = {};
        m_opened.clear();
        m_launched.clear();
        m_generalOpened = 0;
    }

    void rowsInOrderWithBadges()
    {
        m_fake.foldersOn = true;
        m_fake.keyringOn = false;
        AgentReachModel model(services(&m_fake));
        QStringList ids;
        for (const AgentReachModel::Row& each : model.rows())
            ids << each.id;
        QCOMPARE(ids, (QStringList{"files", "calendar", "photos", "screen", "accessibility", "keyring", "speech"}));
        const AgentReachModel::Row files = row(model, QStringLiteral("files"));
        QCOMPARE(AgentReachModel::badge(files), QStringLiteral("Allowed"));
        QCOMPARE(AgentReachModel::tone(files), QStringLiteral("mint"));
        QCOMPARE(AgentReachModel::button(files), QStringLiteral("Change"));
        const AgentReachModel::Row keyring = row(model, QStringLiteral("keyring"));
        QCOMPARE(AgentReachModel::badge(keyring), QStringLiteral("Not allowed"));
        QCOMPARE(AgentReachModel::tone(keyring), QStringLiteral("peach"));
        QCOMPARE(AgentReachModel::button(keyring), QStringLiteral("Allow"));
        AgentReachModel::Row unasked = keyring;
        unasked.unasked = true;
        QCOMPARE(AgentReachModel::badge(unasked), QStringLiteral("Not asked"));
        AgentReachModel::Row perApp = keyring;
        perApp.granted.reset();
        QCOMPARE(AgentReachModel::badge(perApp), QStringLiteral("Asked per app"));
        QCOMPARE(AgentReachModel::tone(perApp), QStringLiteral("sky"));
        QVERIFY(row(model, QStringLiteral("speech")).detail.startsWith(QStringLiteral("Choose your dictation language")));
        m_fake.speechOn = true;
        QCOMPARE(row(model, QStringLiteral("speech")).detail, QStringLiteral("Turn what you say into text on this computer"));
        QCOMPARE(model.property("rows").toList().first().toMap().value("detail").toString(),
                 QStringLiteral("Read files you mention and save results there."));
        // Folders that are not there are not said to be refused.
        m_fake.foldersOn = false;
        QCOMPARE(AgentReachModel::badge(row(model, QStringLiteral("files"))), QStringLiteral("Not allowed"));
        m_fake.foldersMissing = true;
        const AgentReachModel::Row missing = row(model, QStringLiteral("files"));
        QCOMPARE(AgentReachModel::badge(missing), QStringLiteral("No such folder yet"));
        QCOMPARE(AgentReachModel::tone(missing), QStringLiteral("grey"));
        QCOMPARE(AgentReachModel::button(missing), QStringLiteral("Show home"));
    }

    // The first poll always redraws; an unchanged system never does.
    void pollsRedrawOnANewSignature()
    {
        AgentReachModel model(services(&m_fake));
        QSignalSpy redraws(&model, &AgentReachModel::rowsChanged);
        model.poll();
        QCOMPARE(redraws.size(), 1);
        model.poll();
        QCOMPARE(redraws.size(), 1);
        QVERIFY(m_fake.refreshes >= 2);
        m_fake.calendarsOn = true;
        model.poll();
        QCOMPARE(redraws.size(), 2);
        QCOMPARE(AgentReachModel::signature(model.rows()).left(19), QStringLiteral("falsefalsetruefalse"));
    }

    // Allow on the keyring counts its unlock at once; Change takes it back.
    void buttons()
    {
        m_fake.keyringOn = false;
        m_fake.unlockAnswer = true;
        AgentReachModel model(services(&m_fake));
        model.press(QStringLiteral("keyring"));
        QCOMPARE(m_fake.unlocks, 1);
        QVERIFY(model.grantedNow().contains(QStringLiteral("keyring")));
        QCOMPARE(row(model, QStringLiteral("keyring")).granted, std::optional<bool>(true));
        m_fake.keyringOn = false; // locked again elsewhere
        model.press(QStringLiteral("keyring"));
        QVERIFY(!model.grantedNow().contains(QStringLiteral("keyring")));
        QCOMPARE(row(model, QStringLiteral("keyring")).granted, std::optional<bool>(false));

        model.press(QStringLiteral("files"));
        QCOMPARE(m_opened, (QList<QUrl>{QUrl::fromLocalFile(QDir::homePath())}));
        model.press(QStringLiteral("calendar"));
        QCOMPARE(m_launched, QStringList{QStringLiteral("text/calendar")});
        model.press(QStringLiteral("speech"));
        QCOMPARE(m_generalOpened, 1);
    }

    // The desktop's answers: Allow turns the accessibility bus on for
    // everyone on the bus, and the keyring row follows its lock.
    void desktopAnswers()
    {
        platform::AtspiAccessibilityTree tree;
        platform::SecretServiceKeychain keychain;
        SystemSetupAccess::Sources sources;
        sources.tree = &tree;
        sources.keychain = &keychain;
        SystemSetupAccess access(sources);
        AgentReachModel model(services(&access));

        QTRY_VERIFY_WITH_TIMEOUT(tree.setEnabled(false), 10000);
        // A read still under way when Allow is pressed.
        access.refresh({});
        QCOMPARE(test::AccessibilityBus::isEnabled(), QStringLiteral("(<false>,)"));
        QVERIFY(!access.accessibilityBus());
        model.press(QStringLiteral("accessibility"));
        QTRY_COMPARE_WITH_TIMEOUT(test::AccessibilityBus::isEnabled(), QStringLiteral("(<true>,)"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(access.accessibilityBus(), 20000);

        QTRY_COMPARE_WITH_TIMEOUT(access.keyringUnlocked(), std::optional<bool>(true), 20000);
        QCOMPARE(AgentReachModel::badge(row(model, QStringLiteral("keyring"))), QStringLiteral("Allowed"));
        QVERIFY(m_keyring->lockDefaultCollection());
        model.poll();
        QTRY_COMPARE_WITH_TIMEOUT(access.keyringUnlocked(), std::optional<bool>(false), 20000);
        QCOMPARE(AgentReachModel::badge(row(model, QStringLiteral("keyring"))), QStringLiteral("Not allowed"));
        // Without a display the keyring cannot ask for its password: the
        // unlock comes back refused and the row stays.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QVERIFY(!platform::SecretServiceLock::unlock(std::chrono::seconds(5), std::chrono::seconds(5)));
    }

    // A refresh asked for while a read is under way reads again once it
    // ends: the read under way may have looked before the change.
    void aChangeDuringAReadIsReadAgain()
    {
        test::FakeAccessibilityTree tree;
        tree.enabled = false;
        QSemaphore entered;
        QSemaphore letGo;
        SystemSetupAccess::Sources sources;
        sources.tree = &tree;
        // Read after the bus: the first read holds here.
        sources.x11 = [&entered, &letGo, first = std::make_shared<std::atomic<bool>>(true)] {
            if (first->exchange(false)) {
                entered.release();
                letGo.acquire();
            }
            return false;
        };
        SystemSetupAccess access(sources);
        access.refresh({});
        entered.acquire();
        tree.enabled = true;
        bool told = false;
        access.refresh([&told] { told = true; });
        letGo.release();
        QTRY_VERIFY_WITH_TIMEOUT(told, 20000);
        QVERIFY(access.accessibilityBus());
    }

    // A read under way when the access goes ends before it: the sources it
    // reads go with the access's owner.
    void aReadUnderWayEndsBeforeTheAccessGoes()
    {
        CountingKeychain keychain;
        QSemaphore entered;
        SystemSetupAccess::Sources sources;
        sources.keychain = &keychain;
        // Read before the keyring; stays a second.
        sources.x11 = [&entered] {
            entered.release();
            QSemaphore().tryAcquire(1, 1000);
            return false;
        };
        {
            SystemSetupAccess access(sources);
            access.refresh({});
            entered.acquire();
        }
        keychain.gone = true;
        QVERIFY(keychain.asked.tryAcquire(1, 30000));
        QCOMPARE(keychain.askedAfterGone.load(), 0);
    }

    // A launcher too busy to answer within the wait still takes the
    // switch: it is not reported as refused.
    void aSlowLauncherTakesTheSwitch()
    {
        platform::AtspiAccessibilityTree tree;
        QTRY_VERIFY_WITH_TIMEOUT(tree.setEnabled(false), 10000);
        QCOMPARE(test::AccessibilityBus::isEnabled(), QStringLiteral("(<false>,)"));
        QCOMPARE(::kill(pid_t(m_a11y->processId()), SIGSTOP), 0);
        const bool asked = tree.setEnabled(true);
        QCOMPARE(::kill(pid_t(m_a11y->processId()), SIGCONT), 0);
        QVERIFY(asked);
        QTRY_COMPARE_WITH_TIMEOUT(test::AccessibilityBus::isEnabled(), QStringLiteral("(<true>,)"), 10000);
    }

    // The folders row needs all three folders listable; one that is not
    // there is missing, one that is there and cannot be listed refused.
    void folders()
    {
        using Reach = SetupAccess::FolderReach;
        const QStringList three{UserFolders::folder(QStringLiteral("XDG_DESKTOP_DIR"), QStringLiteral("Desktop")),
                                UserFolders::folder(QStringLiteral("XDG_DOCUMENTS_DIR"), QStringLiteral("Documents")),
                                UserFolders::folder(QStringLiteral("XDG_DOWNLOAD_DIR"), QStringLiteral("Downloads"))};
        for (const QString& path : three)
            QVERIFY(QDir().mkpath(path));
        QCOMPARE(SystemSetupAccess::reach(three), Reach::listable);
        const QString gone = QDir::home().filePath(QStringLiteral("no such folder"));
        QCOMPARE(SystemSetupAccess::reach({gone}), Reach::missing);
        QCOMPARE(SystemSetupAccess::reach(three + QStringList{gone}), Reach::missing);
        QTemporaryFile plain;
        QVERIFY(plain.open());
        QCOMPARE(SystemSetupAccess::reach({plain.fileName() + QStringLiteral("/inside")}), Reach::missing);
        if (::geteuid() == 0)
            return; // root lists any folder whatever its mode
        QFile::setPermissions(three.last(), {});
        QCOMPARE(SystemSetupAccess::reach(QStringList{gone} + three), Reach::refused);
        QFile::setPermissions(three.last(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_MAIN(TestAgentReach)
#include "tst_agentreach.moc"
