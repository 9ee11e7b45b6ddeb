#include "TomlOracle.h"

#include "jobs/AgentHome.h"
#include "jobs/AgentLocator.h"

#include "FileModes.h"
#include "Prerequisite.h"
#include "TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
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

} // namespace

class TstAgentHome : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstRunWritesConfigOnce();
    void userLinesKeptAndDanglingAuthRemoved();
    void environmentKeepsOnlyWhatTheAgentNeeds();
    void versionLines_data();
    void versionLines();
    void candidates_data();
    void candidates();
    void answerFollowsTheFile();
};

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
    QTest::newRow("good") << "good" << true;
    QTest::newRow("group-writable") << "group-writable" << false;
    QTest::newRow("folder writable by others") << "open-folder" << false;
    QTest::newRow("too old") << "old" << false;
    QTest::newRow("not executable") << "plain" << false;
    QTest::newRow("link to a good copy") << "link" << true;
    QTest::newRow("link to a folder") << "folder-link" << false;
    QTest::newRow("missing") << "missing" << false;
}

void TstAgentHome::candidates()
{
    QFETCH(QString, kind);
    QFETCH(bool, found);
    QTemporaryDir home;
    const QString first = home.filePath(QStringLiteral(".local/bin/codex"));
    QString expected;
    if (kind == u"good")
        expected = writeAgent(first, "codex-cli 0.169.0");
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
    AgentLocator locator({first, home.filePath(QStringLiteral(".bun/bin/codex"))});
    const std::optional<QString> path = locator.find();
    QCOMPARE(path.has_value(), found);
    if (found)
        QCOMPARE(*path, expected);
}

void TstAgentHome::answerFollowsTheFile()
{
    QTemporaryDir home;
    const QString first = home.filePath(QStringLiteral(".local/bin/codex"));
    const QString second = home.filePath(QStringLiteral(".bun/bin/codex"));
    writeAgent(first, "codex-cli 0.100.0");
    const QString good = writeAgent(second, "codex-cli 0.169.0");
    AgentLocator locator({first, second});
    QCOMPARE(locator.find(), std::optional<QString>(good));
    // A newer copy in its place is asked again; a later loosened mode is seen at once.
    QFile::remove(first);
    const QString upgraded = writeAgent(first, "codex-cli 0.169.1");
    QCOMPARE(locator.find(), std::optional<QString>(upgraded));
    ::chmod(QFile::encodeName(first).constData(), 0777);
    QCOMPARE(locator.find(), std::optional<QString>(good));
}

QTEST_GUILESS_MAIN(TstAgentHome)
#include "tst_agenthome.moc"
