// The user's folders from user-dirs.dirs: an entry relative to the home
// folder or absolute, a missing or odd one falling back to the home
// folder's name, and a file that is no small regular file never read whole.

#include "ScopedEnv.h"

#include "store/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vimsel;

class TestUserFolders : public QObject {
    Q_OBJECT

private:
    // Declared before the two environment settings, so it is destroyed after them.
    QTemporaryDir m_root;
    std::unique_ptr<test::ScopedEnv> m_home;
    std::unique_ptr<test::ScopedEnv> m_config;

    QString configFile() const { return m_root.filePath(QStringLiteral("config/user-dirs.dirs")); }
    QString home() const { return m_root.filePath(QStringLiteral("home")); }

private Q_SLOTS:
    // Points HOME and XDG_CONFIG_HOME into the temporary folder, so that the real folders of
    // whoever runs the tests play no part.
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("config"))));
        QVERIFY(QDir().mkpath(home()));
        m_home = std::make_unique<test::ScopedEnv>("HOME", home().toUtf8());
        m_config = std::make_unique<test::ScopedEnv>("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("config")).toUtf8());
    }
    // Runs after every data row, so the row "no file" does not find the file of the row before it.
    void cleanup() { QFile::remove(configFile()); }

    void entries_data()
    {
        QTest::addColumn<QByteArray>("file");
        // A value starting with "=" is a whole path; any other is appended to the home folder.
        QTest::addColumn<QString>("folder");
        QTest::newRow("under home") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n") << "/Bureau";
        QTest::newRow("absolute") << QByteArray("# made by xdg-user-dirs\nXDG_DESKTOP_DIR=\"/srv/desk\"\n") << "=/srv/desk";
        // An entry that names just the home folder counts as missing.
        QTest::newRow("home itself") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/\"\n") << "/Desktop";
        QTest::newRow("relative") << QByteArray("XDG_DESKTOP_DIR=\"desk\"\n") << "/Desktop";
        // This key begins with the wanted one, so comparing only the start of the line would
        // wrongly match it.
        QTest::newRow("another key") << QByteArray("XDG_DESKTOP_DIRS=\"/srv/desk\"\n") << "/Desktop";
        QTest::newRow("no file") << QByteArray() << "/Desktop";
    }
    void entries()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, folder);
        if (!file.isEmpty()) {
            // The file object is destroyed at the end of this block, which flushes and closes it
            // before the lookup reads the file.
            QFile written(configFile());
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write(file);
        }
        const QString wanted = folder.startsWith(QLatin1Char('=')) ? folder.mid(1) : home() + folder;
        QCOMPARE(UserFolders::folder(QStringLiteral("XDG_DESKTOP_DIR"), QStringLiteral("Desktop")), wanted);
    }

    void oddFilesFallBack()
    {
        // Opening a FIFO for reading normally blocks until a writer appears, and there is none
        // here, so a plain open would hang the test.
        QVERIFY(::mkfifo(QFile::encodeName(configFile()).constData(), 0600) == 0);
        QCOMPARE(UserFolders::folder(QStringLiteral("XDG_MUSIC_DIR"), QStringLiteral("Music")), home() + "/Music");
        // The FIFO has to go first, or the next open would act on it instead of creating a regular
        // file.
        QFile::remove(configFile());
        QFile big(configFile());
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Gives the file a size of 1 GiB (2^30 bytes) without writing that much data.
        QVERIFY(big.resize(qint64(1) << 30));
        big.close();
        QCOMPARE(UserFolders::folder(QStringLiteral("XDG_MUSIC_DIR"), QStringLiteral("Music")), home() + "/Music");
    }
};

QTEST_GUILESS_MAIN(TestUserFolders)
#include "tst_userfolders.moc"
