// The extension's copy in the data folder on real files: a first copy with
// the manifest last, the same version left alone, a new version copied
// again, a copy failing half-way left without a manifest and redone, and
// links in the copy's place never written through; which folder is offered.

#include "LogTail.h"

#include "server/setup/ExtensionCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray manifest(const QByteArray& version)
{
    return "{\"manifest_version\": 3, \"version\": \"" + version + "\"}";
}

QStringList updates(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("extension: ")))
            out << line;
    return out;
}

} // namespace

class TestExtensionCopy : public QObject {
    Q_OBJECT

    QTemporaryDir m_logs;
    std::unique_ptr<QTemporaryDir> m_dir;
    ExtensionCopy::Folders m_folders;

    QString resource(const QString& name = QString()) const
    {
        return name.isEmpty() ? m_folders.resource : m_folders.resource + u'/' + name;
    }
    QString copy(const QString& name = QString()) const
    {
        return name.isEmpty() ? m_folders.copy : m_folders.copy + u'/' + name;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(LogTail::pinFolder(m_logs.path())); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_folders = {m_dir->filePath("app/ChromeExtension"), m_dir->filePath("data/ChromeExtension"),
                     m_dir->filePath("source/ChromeExtension")};
        write(resource("manifest.json"), manifest("1.2.0"));
        write(resource("bridge.js"), "bridge 1.2");
        write(resource("icons/16.png"), "png");
    }

    void firstCopyThenSameVersionThenNewVersion()
    {
        LogTail log;
        ExtensionCopy(m_folders).refreshCopy();
        QCOMPARE(read(copy("manifest.json")), manifest("1.2.0"));
        QCOMPARE(read(copy("bridge.js")), QByteArray("bridge 1.2"));
        QCOMPARE(read(copy("icons/16.png")), QByteArray("png"));
        QCOMPARE(QFileInfo(copy("bridge.js")).permissions() & QFile::ReadOther, QFile::ReadOther);
        QCOMPARE(updates(log.takeNew()), QStringList{"extension: copy updated to 1.2.0"});

        // The same version: nothing copied, nothing logged.
        write(copy("bridge.js"), "edited");
        ExtensionCopy(m_folders).refreshCopy();
        QCOMPARE(read(copy("bridge.js")), QByteArray("edited"));
        QCOMPARE(updates(log.takeNew()), QStringList());

        // A new version of the app: copied again; items gone from the app stay.
        write(resource("manifest.json"), manifest("1.3.0"));
        write(copy("old.js"), "old");
        ExtensionCopy(m_folders).refreshCopy();
        QCOMPARE(read(copy("bridge.js")), QByteArray("bridge 1.2"));
        QCOMPARE(read(copy("manifest.json")), manifest("1.3.0"));
        QCOMPARE(read(copy("old.js")), QByteArray("old"));
        QCOMPARE(updates(log.takeNew()), QStringList{"extension: copy updated to 1.3.0"});
    }

    // The copy's folder gets the app's icon at every refresh, also when
    // nothing was copied or the copy failed; never a link in its place.
    void theCopyGetsTheAppsIconEveryTime()
    {
        QStringList given;
        const auto refresh = [&] { ExtensionCopy(m_folders, [&](const QString& folder) { given.append(folder); }).refreshCopy(); };
        refresh();
        refresh();
        QCOMPARE(given, QStringList({copy(), copy()}));
        write(resource("manifest.json"), manifest("2.0.0"));
        QVERIFY(QFile::link(m_dir->filePath("nowhere"), resource("broken.js")));
        refresh();
        QVERIFY(!QFileInfo::exists(copy("manifest.json")));
        QCOMPARE(given.size(), 3);

        given.clear();
        QVERIFY(QDir(copy()).removeRecursively());
        QVERIFY(QFile::link(m_dir->path(), copy()));
        refresh();
        QCOMPARE(given, QStringList());
    }

    void aCopyFailingHalfWayHasNoManifestAndIsRedone()
    {
        ExtensionCopy(m_folders).refreshCopy();
        write(resource("manifest.json"), manifest("2.0.0"));
        // An item that cannot be read stops the copy.
        QVERIFY(QFile::link(m_dir->filePath("nowhere"), resource("broken.js")));
        LogTail log;
        ExtensionCopy(m_folders).refreshCopy();
        QVERIFY(!QFileInfo::exists(copy("manifest.json")));
        const QStringList lines = updates(log.takeNew());
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith("extension: couldn't update the copy: couldn't read "), qPrintable(lines.first()));

        // The copy without its manifest is not offered until it is whole.
        QCOMPARE(ExtensionCopy(m_folders).extensionFolder(), resource());
        QVERIFY(QFile::remove(resource("broken.js")));
        ExtensionCopy(m_folders).refreshCopy();
        QCOMPARE(read(copy("manifest.json")), manifest("2.0.0"));
        QCOMPARE(updates(log.takeNew()), QStringList{"extension: copy updated to 2.0.0"});
        QCOMPARE(ExtensionCopy(m_folders).extensionFolder(), copy());
    }

    void aLinkInTheCopysPlaceIsRefused()
    {
        // Another folder behind a link where the copy goes: nothing is
        // written there, and its manifest is not removed.
        const QString elsewhere = m_dir->filePath("elsewhere");
        write(elsewhere + "/manifest.json", manifest("0.1.0"));
        QDir().mkpath(m_dir->filePath("data"));
        QVERIFY(QFile::link(elsewhere, copy()));
        LogTail log;
        ExtensionCopy(m_folders).refreshCopy();
        QCOMPARE(read(elsewhere + "/manifest.json"), manifest("0.1.0"));
        QVERIFY(!QFileInfo::exists(elsewhere + "/bridge.js"));
        QCOMPARE(updates(log.takeNew()),
                 QStringList{"extension: couldn't update the copy: " + copy() + " is not a folder"});
    }

    void aLinkInsideTheCopyIsReplacedNotFollowed()
    {
        const QString outside = m_dir->filePath("outside.js");
        write(outside, "keep");
        QDir().mkpath(copy());
        write(copy("manifest.json"), manifest("1.0.0"));
        QVERIFY(QFile::link(outside, copy("bridge.js")));
        QVERIFY(QFile::link(m_dir->path(), copy("icons")));
        ExtensionCopy(m_folders).refreshCopy();
        QCOMPARE(read(outside), QByteArray("keep"));
        QVERIFY(!QFileInfo(copy("bridge.js")).isSymLink());
        QCOMPARE(read(copy("bridge.js")), QByteArray("bridge 1.2"));
        QVERIFY(!QFileInfo(copy("icons")).isSymLink());
        QVERIFY(QFileInfo::exists(outside));
        QCOMPARE(read(copy("manifest.json")), manifest("1.2.0"));
    }

    void resourceVersion_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("version");
        QTest::newRow("version") << manifest("1.2.0") << "1.2.0";
        QTest::newRow("number") << QByteArray("{\"version\": 1}") << "";
        QTest::newRow("no version") << QByteArray("{\"name\": \"Vimsel\"}") << "";
        QTest::newRow("array") << QByteArray("[\"1.2.0\"]") << "";
        QTest::newRow("not JSON") << QByteArray("version 1.2.0") << "";
    }
    void resourceVersion()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(QString, version);
        write(resource("manifest.json"), manifest);
        ExtensionCopy copied(m_folders);
        QCOMPARE(copied.resourceVersion(), version);
        // Without a version nothing is copied.
        copied.refreshCopy();
        QCOMPARE(QFileInfo::exists(copy()), !version.isEmpty());
    }

    void extensionFolder_data()
    {
        QTest::addColumn<bool>("copied");
        QTest::addColumn<bool>("resourceOnDisk");
        QTest::addColumn<bool>("development");
        QTest::addColumn<QString>("offered");
        QTest::newRow("the copy") << true << true << true << "copy";
        QTest::newRow("the app's folder") << false << true << true << "resource";
        QTest::newRow("the app's folder inside the program") << false << false << true << "development";
        QTest::newRow("nothing yet") << false << false << false << "copy";
    }
    void extensionFolder()
    {
        QFETCH(bool, copied);
        QFETCH(bool, resourceOnDisk);
        QFETCH(bool, development);
        QFETCH(QString, offered);
        ExtensionCopy::Folders folders = m_folders;
        if (!resourceOnDisk)
            folders.resource = QStringLiteral(":/vimsel/server/ChromeExtension");
        if (development)
            QDir().mkpath(folders.development);
        if (copied)
            write(copy("manifest.json"), manifest("1.2.0"));
        const QString expected = offered == "copy" ? folders.copy
                                 : offered == "resource" ? folders.resource
                                                         : folders.development;
        QCOMPARE(ExtensionCopy(folders).extensionFolder(), expected);
    }

    void theAppsOwnExtensionIsCopied()
    {
        ExtensionCopy app(ExtensionCopy::appFolders(m_dir->filePath("data")));
        QVERIFY(!app.resourceVersion().isEmpty());
        app.refreshCopy();
        const QString folder = m_dir->filePath("data/ChromeExtension");
        QCOMPARE(app.extensionFolder(), folder);
        QVERIFY(QFileInfo::exists(folder + "/bridge.js"));
        QCOMPARE(read(folder + "/manifest.json"), read(":/vimsel/server/ChromeExtension/manifest.json"));
    }
};

QTEST_GUILESS_MAIN(TestExtensionCopy)
#include "tst_extensioncopy.moc"
