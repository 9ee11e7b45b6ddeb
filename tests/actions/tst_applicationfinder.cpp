/*
 * Checks how an application name turns into a desktop entry file and how that entry's program gets
 * started. Before each test a fresh temporary folder is filled with three application folders,
 * system, local and home, and the tests hand these to the finder in search order. One test takes
 * the order from the environment instead, and the last one passes a found entry on to the launcher
 * and watches the disk for what the program did.
 */
#include "ScopedEnv.h"
#include "TempDataFolder.h"

#include "actions/reply/ApplicationFinder.h"
#include "kit/DesktopEntry.h"
#include "platform/launcher/GioAppLauncher.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace vimsel;

namespace {

void writeEntry(const QString& folder, const QString& file, const QString& body)
{
    QDir().mkpath(folder);
    QFile out(QDir(folder).filePath(file));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(body.toUtf8());
}

// `extra` goes after the Exec line, so whole lines such as "Hidden=true\n" can be added to the
// same group.
QString app(const QString& name, const QString& exec = QStringLiteral("/bin/true"), const QString& extra = {})
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=") + name + QStringLiteral("\nExec=") + exec
        + QStringLiteral("\n") + extra;
}

} // namespace

class ApplicationFinderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDataFolder> m_folder;
    QString m_system, m_local, m_home;

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<test::TempDataFolder>();
        m_system = m_folder->file(QStringLiteral("system/applications"));
        m_local = m_folder->file(QStringLiteral("local/applications"));
        m_home = m_folder->file(QStringLiteral("home/applications"));
        writeEntry(m_system, QStringLiteral("org.example.TextEditor.desktop"), app(QStringLiteral("Text Editor")));
        writeEntry(m_system, QStringLiteral("calc.desktop"), app(QStringLiteral("Calculator")));
        writeEntry(m_system, QStringLiteral("hidden.desktop"), app(QStringLiteral("Ghost"), "/bin/true", "Hidden=true\n"));
        // This link shares its name with the application in the home folder, which is searched
        // later: a finder that took links would return this file first.
        writeEntry(m_system, QStringLiteral("link.desktop"),
                   QStringLiteral("[Desktop Entry]\nType=Link\nName=Maps\nURL=https://example.org\n"));
        writeEntry(m_local, QStringLiteral("calculator-pro.desktop"), app(QStringLiteral("Calculator Pro")));
        writeEntry(m_home, QStringLiteral("maps.desktop"), app(QStringLiteral("Maps")));
    }

    void cleanup() { m_folder.reset(); }

    void finds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found"); // file name, empty: none
        QTest::newRow("by name, any case, without .app") << "text editor.app" << "org.example.TextEditor.desktop";
        QTest::newRow("by id") << "CALC" << "calc.desktop";
        // "Calculator" in the system folder equals the name, while "Calculator Pro" only begins
        // with it.
        QTest::newRow("exact before prefix in one folder") << "calculator" << "calc.desktop";
        // "Calculator" doesn't begin with "calculator p", so the system folder has no match and
        // the search goes on to the local one.
        QTest::newRow("a prefix in an earlier folder wins") << "calculator p" << "calculator-pro.desktop";
        QTest::newRow("hidden entries are skipped") << "ghost" << "";
        QTest::newRow("links are no applications") << "maps" << "maps.desktop";
        QTest::newRow("a command line finds nothing") << "x; touch y" << "";
        QTest::newRow("empty") << " .app " << "";
    }

    void finds()
    {
        QFETCH(QString, name);
        QFETCH(QString, found);
        const std::optional<QString> entry = ApplicationFinder::find(name, {m_system, m_local, m_home});
        QCOMPARE(entry ? QFileInfo(*entry).fileName() : QString(), found);
    }

    // The data folders in their order, the user's own last.
    void theSearchOrderFollowsTheDataFolders()
    {
        // The variables name the parents of the application folders: ".../system" must come back
        // as ".../system/applications".
        const test::ScopedEnv dirs("XDG_DATA_DIRS", (m_folder->file(QStringLiteral("system")) + QStringLiteral(":")
                                                     + m_folder->file(QStringLiteral("local")))
                                                        .toUtf8());
        const test::ScopedEnv home("XDG_DATA_HOME", m_folder->file(QStringLiteral("home")).toUtf8());
        const QStringList folders = DesktopEntry::applicationFolders();
        QCOMPARE(folders, (QStringList{QDir(m_system).absolutePath(), QDir(m_local).absolutePath(),
                                       QDir(m_home).absolutePath()}));
        const std::optional<QString> found = ApplicationFinder::find(QStringLiteral("calculator p"), folders);
        QVERIFY(found);
        QCOMPARE(QFileInfo(*found).fileName(), QStringLiteral("calculator-pro.desktop"));
    }

    // A found entry's program starts with its own arguments: a ";" in
    // them is no command separator.
    void theFoundProgramStarts()
    {
        const QString started = m_folder->file(QStringLiteral("started"));
        // The program is touch with three arguments: started, a path ending in "x;rm", and started
        // again. Were a shell to split the line at the ";", it would run "touch started x" and
        // then "rm started", and the file would be gone.
        writeEntry(m_local, QStringLiteral("starter.desktop"),
                   app(QStringLiteral("Starter"), QStringLiteral("/usr/bin/touch ") + started + QStringLiteral(" ")
                                                      + m_folder->file(QStringLiteral("x;rm")) + QStringLiteral(" ")
                                                      + started));
        const std::optional<QString> entry = ApplicationFinder::find(QStringLiteral("starter"), {m_local});
        QVERIFY(entry);
        platform::GioAppLauncher launcher;
        QVERIFY(launcher.launchFile(*entry));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 10000);
        // The file showing up isn't enough: a split line would create it too and then remove it.
        // The pause gives such a removal time to happen before the second look.
        QTest::qWait(200);
        QVERIFY(QFile::exists(started));
        QVERIFY(!launcher.launchFile(m_folder->file(QStringLiteral("missing.desktop"))));
    }
};

QTEST_GUILESS_MAIN(ApplicationFinderTest)
#include "tst_applicationfinder.moc"
