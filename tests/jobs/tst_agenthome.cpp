#include "TomlOracle.h"

#include "jobs/AgentHome.h"
#include "jobs/AgentLocator.h"

#include "FileModes.h"
#include "LogTail.h"
#include "Prerequisite.h"
#include "TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace vimsel;

namespace {

// A stand-in agent that prints a version line.
QString writeAgent(const QString& path, const QByteArray& versionLine, int mode = 0755)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\necho '" + versionLine + "'\n");
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
    return QFileInfo(path).canonicalFilePath();
}

// What npm installs with --prefix: bin/codex linked to the package's
// launcher, the native program in the platform package beside it.
struct NpmInstall {
    QString link;
    QString launcher;
    QString native;
};

NpmInstall writeNpmInstall(const QString& prefix, int nativeMode = 0755)
{
    const QString package = prefix + QStringLiteral("/lib/node_modules/@openai/codex");
    NpmInstall out;
    out.launcher = writeAgent(package + QStringLiteral("/bin/codex.js"), "codex-cli 0.169.0");
    out.native = writeAgent(package + QStringLiteral("/node_modules/@openai/codex-linux-x64/vendor/"
                                                     "x86_64-unknown-linux-musl/bin/codex"),
                            "codex-cli 0.169.0", nativeMode);
    out.link = prefix + QStringLiteral("/bin/codex");
    QDir().mkpath(prefix + QStringLiteral("/bin"));
    QFile::link(QStringLiteral("../lib/node_modules/@openai/codex/bin/codex.js"), out.link);
    return out;
}

} // namespace

class TstAgentHome : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void firstRunWritesConfigOnce();
    void userLinesKeptAndDanglingAuthRemoved();
    void environmentKeepsOnlyWhatTheAgentNeeds();
    void versionLines_data();
    void versionLines();
    void candidates_data();
    void candidates();
    void answerFollowsTheFile();
    void versionCheckUsesTheAgentHome();
    void nativeProgramOfTheLauncher();

private:
    QTemporaryDir m_logFolder;
};

void TstAgentHome::initTestCase()
{
    QVERIFY(test::LogTail::pinFolder(m_logFolder.path()));
}

void TstAgentHome::firstRunWritesConfigOnce()
{
    test::TempDataFolder data;
    AgentHome::setAPIBase(QStringLiteral("https://api.vimsel.com"));
    const QString home = AgentHome::prepare(data.path());
    QCOMPARE(home, QDir(data.path()).filePath(QStringLiteral("codex-home")));
    const QString config = QDir(home).filePath(QStringLiteral("config.toml"));
    const QByteArray written = data.readFile(QStringLiteral("codex-home/config.toml"));
    QVERIFY(written.startsWith(QByteArray(AgentHome::firstLine) + "\n# >>> Vimsel provider"));
    QVERIFY(written.endsWith("# <<< Vimsel provider\n"));
    const quint64 inode = test::fileInode(config);
    AgentHome::prepare(data.path());
    QCOMPARE(test::fileInode(config), inode);

    const auto parsed = test::parseToml({QString::fromUtf8(written)});
    if (!parsed)
        VIMSEL_MISSING_PREREQUISITE("python3 with tomllib");
    const QJsonObject provider =
        parsed->at(0).toObject().value(u"model_providers").toObject().value(u"vimsel").toObject();
    QCOMPARE(provider.value(u"base_url").toString(), QStringLiteral("https://api.vimsel.com/agent/v1"));
    QCOMPARE(provider.value(u"env_key").toString(), QStringLiteral("VIMSEL_TOKEN"));
}

void TstAgentHome::userLinesKeptAndDanglingAuthRemoved()
{
    test::TempDataFolder data;
    QDir(data.path()).mkpath(QStringLiteral("codex-home"));
    data.writeFile(QStringLiteral("codex-home/config.toml"), "model = \"mine\"\n");
    const QString auth = data.file(QStringLiteral("codex-home/auth.json"));
    QVERIFY(QFile::link(data.file(QStringLiteral("gone.json")), auth));
    AgentHome::prepare(data.path());
    struct stat info {};
    QCOMPARE(::lstat(QFile::encodeName(auth).constData(), &info), -1);
    const QByteArray config = data.readFile(QStringLiteral("codex-home/config.toml"));
    QVERIFY(config.startsWith("model = \"mine\"\n\n# >>> Vimsel provider"));
}

void TstAgentHome::environmentKeepsOnlyWhatTheAgentNeeds()
{
    test::TempDataFolder data;
    QProcessEnvironment own;
    for (const char* name : {"HOME", "USER", "LANG", "LC_ALL", "TZ", "TERM", "https_proxy", "NO_PROXY",
                             "SSL_CERT_FILE", "DB_PASSWORD", "SSH_AUTH_SOCK", "DISPLAY",
                             "DBUS_SESSION_BUS_ADDRESS", "VIMSEL_TOKEN", "LD_PRELOAD", "PATH", "CODEX_HOME",
                             "SSL_KEY_LOG"})
        own.insert(QString::fromLatin1(name), QStringLiteral("planted"));
    const QProcessEnvironment child = AgentHome::environment(data.path(), own);
    for (const char* kept : {"HOME", "USER", "LANG", "LC_ALL", "TZ", "TERM", "https_proxy", "NO_PROXY", "SSL_CERT_FILE"})
        QVERIFY2(child.value(QString::fromLatin1(kept)) == u"planted", kept);
    for (const char* dropped : {"DB_PASSWORD", "SSH_AUTH_SOCK", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "VIMSEL_TOKEN",
                                "LD_PRELOAD", "SSL_KEY_LOG"})
        QVERIFY2(!child.contains(QString::fromLatin1(dropped)), dropped);
    QCOMPARE(child.value(QStringLiteral("CODEX_HOME")), QDir(data.path()).filePath(QStringLiteral("codex-home")));
    QCOMPARE(child.value(QStringLiteral("PATH")), AgentHome::searchPath(QDir::homePath()));
    QVERIFY(QFile::exists(data.file(QStringLiteral("codex-home/config.toml"))));
}

void TstAgentHome::versionLines_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("pinned") << QByteArray("codex-cli 0.169.0\n") << true;
    QTest::newRow("later patch") << QByteArray("codex-cli 0.169.3") << true;
    QTest::newRow("later minor") << QByteArray("codex-cli 0.170.0") << true;
    QTest::newRow("later major") << QByteArray("codex-cli 1.0.0") << true;
    QTest::newRow("too old") << QByteArray("codex-cli 0.168.9") << false;
    QTest::newRow("other program") << QByteArray("other-cli 9.0.0") << false;
    QTest::newRow("not at line start") << QByteArray("not codex-cli 0.169.0") << false;
    QTest::newRow("second line") << QByteArray("warning\ncodex-cli 0.200.1\n") << true;
    QTest::newRow("empty") << QByteArray() << false;
}

void TstAgentHome::versionLines()
{
    QFETCH(QByteArray, output);
    QTEST(AgentLocator::acceptsVersionOutput(output), "accepted");
}

void TstAgentHome::candidates_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("found");
    // How the log names the refusal of the first candidate.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("good") << "good" << true << QString();
    QTest::newRow("group-writable") << "group-writable" << false << "refused: writable by its group or others";
    QTest::newRow("folder writable by others") << "open-folder" << false << "/.local/bin is writable by others";
    QTest::newRow("ancestor writable by others") << "open-ancestor" << false << "/.local is writable by others";
    QTest::newRow("sticky ancestor writable by all") << "sticky-ancestor" << true << QString();
    QTest::newRow("folder of another user") << "foreign-folder" << false << "/.local is owned by another user";
    QTest::newRow("too old") << "old" << false << "refused: its version check failed";
    QTest::newRow("not executable") << "plain" << false << "refused: not executable";
    QTest::newRow("link to a good copy") << "link" << true << QString();
    QTest::newRow("link in a folder writable by others") << "open-link-folder" << false
                                                         << "/.local/bin is writable by others";
    QTest::newRow("link to a folder") << "folder-link" << false << "refused: not a regular file";
    QTest::newRow("missing") << "missing" << false << QString();
}

void TstAgentHome::candidates()
{
    QFETCH(QString, kind);
    QFETCH(bool, found);
    QFETCH(QString, refusal);
    QTemporaryDir home;
    const QString first = home.filePath(QStringLiteral(".local/bin/codex"));
    const QString local = home.filePath(QStringLiteral(".local"));
    QString expected;
    if (kind == u"good")
        expected = writeAgent(first, "codex-cli 0.169.0");
    else if (kind == u"open-ancestor" || kind == u"sticky-ancestor") {
        expected = writeAgent(first, "codex-cli 0.169.0");
        ::chmod(QFile::encodeName(local).constData(), kind == u"open-ancestor" ? 0777 : 01777);
    } else if (kind == u"foreign-folder") {
        writeAgent(first, "codex-cli 0.169.0");
        QVERIFY(::chown(QFile::encodeName(local).constData(), 4242, 4242) == 0);
    } else if (kind == u"open-link-folder") {
        const QString copy = writeAgent(home.filePath(QStringLiteral("copies/codex")), "codex-cli 0.169.0");
        QDir().mkpath(QFileInfo(first).absolutePath());
        QVERIFY(QFile::link(copy, first));
        ::chmod(QFile::encodeName(QFileInfo(first).absolutePath()).constData(), 0777);
    }
    else if (kind == u"group-writable")
        writeAgent(first, "codex-cli 0.169.0", 0775);
    else if (kind == u"open-folder") {
        writeAgent(first, "codex-cli 0.169.0");
        ::chmod(QFile::encodeName(QFileInfo(first).absolutePath()).constData(), 0777);
    } else if (kind == u"old")
        writeAgent(first, "codex-cli 0.168.0");
    else if (kind == u"plain")
        writeAgent(first, "codex-cli 0.169.0", 0644);
    else if (kind == u"link") {
        expected = writeAgent(home.filePath(QStringLiteral("copies/codex")), "codex-cli 0.171.2");
        QDir().mkpath(QFileInfo(first).absolutePath());
        QVERIFY(QFile::link(expected, first));
    } else if (kind == u"folder-link") {
        QDir().mkpath(home.filePath(QStringLiteral("copies")));
        QDir().mkpath(QFileInfo(first).absolutePath());
        QVERIFY(QFile::link(home.filePath(QStringLiteral("copies")), first));
    }
    test::LogTail log;
    AgentLocator locator({first, home.filePath(QStringLiteral(".bun/bin/codex"))}, home.filePath(QStringLiteral("agent")));
    const std::optional<QString> path = locator.find();
    QCOMPARE(path.has_value(), found);
    if (found)
        QCOMPARE(*path, expected);
    DiagnosticLog::shared().flush();
    const QStringList refusals = log.lines().filter(QStringLiteral("job agent: ") + first + QStringLiteral(" refused"));
    if (refusal.isEmpty()) {
        QVERIFY2(refusals.isEmpty(), qPrintable(refusals.join(u'\n')));
    } else {
        QCOMPARE(refusals.size(), 1);
        QVERIFY2(refusals.first().contains(refusal), qPrintable(refusals.first()));
    }
    // Asked again, a refusal is not logged twice.
    locator.find();
    DiagnosticLog::shared().flush();
    QCOMPARE(log.lines().filter(QStringLiteral("job agent: ") + first).size(), refusals.size());
}

void TstAgentHome::answerFollowsTheFile()
{
    QTemporaryDir home;
    const QString first = home.filePath(QStringLiteral(".local/bin/codex"));
    const QString second = home.filePath(QStringLiteral(".bun/bin/codex"));
    writeAgent(first, "codex-cli 0.100.0");
    const QString good = writeAgent(second, "codex-cli 0.169.0");
    AgentLocator locator({first, second}, home.filePath(QStringLiteral("agent")));
    QCOMPARE(locator.find(), std::optional<QString>(good));
    // A newer copy in its place is asked again; a later loosened mode is seen at once.
    QFile::remove(first);
    const QString upgraded = writeAgent(first, "codex-cli 0.169.1");
    QCOMPARE(locator.find(), std::optional<QString>(upgraded));
    ::chmod(QFile::encodeName(first).constData(), 0777);
    QCOMPARE(locator.find(), std::optional<QString>(good));
}

void TstAgentHome::versionCheckUsesTheAgentHome()
{
    QTemporaryDir home;
    const QString agent = home.filePath(QStringLiteral(".local/bin/codex"));
    QDir().mkpath(QFileInfo(agent).absolutePath());
    QFile file(agent);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nprintf '%s' \"$CODEX_HOME\" > \"$(dirname \"$0\")/home-seen\"\necho 'codex-cli 0.169.0'\n");
    file.close();
    ::chmod(QFile::encodeName(agent).constData(), 0755);
    const QString agentHome = home.filePath(QStringLiteral("data/codex-home"));
    AgentLocator locator({agent}, agentHome);
    QVERIFY(locator.find());
    QFile seen(home.filePath(QStringLiteral(".local/bin/home-seen")));
    QVERIFY(seen.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(seen.readAll()), agentHome);
    QVERIFY(QFileInfo(agentHome).isDir());
}

void TstAgentHome::nativeProgramOfTheLauncher()
{
    if (QSysInfo::currentCpuArchitecture() != u"x86_64")
        QSKIP("the stand-in install is laid out for x86_64");
    QTemporaryDir home;
    const QString prefix = home.filePath(QStringLiteral(".local"));
    const NpmInstall good = writeNpmInstall(prefix);
    QCOMPARE(AgentLocator::nativeProgram(good.launcher), std::optional<QString>(good.native));
    AgentLocator locator({good.link}, home.filePath(QStringLiteral("agent")));
    QCOMPARE(locator.find(), std::optional<QString>(good.launcher));

    // A native program anyone may replace is refused, with its log line.
    test::LogTail log;
    ::chmod(QFile::encodeName(good.native).constData(), 0777);
    QCOMPARE(locator.find(), std::nullopt);
    DiagnosticLog::shared().flush();
    QVERIFY2(log.lines().filter(QStringLiteral(" refused: its native program ") + good.native
                                + QStringLiteral(" is writable by its group or others"))
                 .size() == 1,
             qPrintable(log.lines().join(u'\n')));
    // And so is a launcher without one.
    QVERIFY(QFile::remove(good.native));
    QCOMPARE(locator.find(), std::nullopt);
    DiagnosticLog::shared().flush();
    QCOMPARE(log.lines().filter(QStringLiteral("refused: the launcher's native program is missing")).size(), 1);
}

QTEST_GUILESS_MAIN(TstAgentHome)
#include "tst_agenthome.moc"
