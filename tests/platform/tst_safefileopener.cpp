// The opener of files agents wrote: only a plain, contained, regular file
// that cannot run reaches the desktop's default handler; everything else
// shows its folder.

#include "FakeFileLauncher.h"
#include "TempDataFolder.h"

#include "platform/SafeFileOpener.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace vimsel;

// Qt Test calls init() before each test function and each data row, so each starts with a fresh
// set of files. The launcher is a fake that records the paths it is told to open or show, and the
// tests judge the opener by those two lists.
class SafeFileOpenerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void onlySafeFilesOpen_data();
    void onlySafeFilesOpen();
    void severalOutputsShowTheFolder();
    void linksAreNotRegularFiles();

private:
    void write(const QString& name, const QByteArray& bytes, QFile::Permissions extra = {});

    std::unique_ptr<test::TempDataFolder> m_data;
    // The folder handed to the opener. It sits one level below "job", so a name starting with
    // "../" still lands inside the temporary folder.
    QString m_output;
};

void SafeFileOpenerTest::init()
{
    // The new folder object is built before the assignment destroys the one from the previous row.
    m_data = std::make_unique<test::TempDataFolder>();
    m_output = m_data->file(QStringLiteral("job/output"));
    QVERIFY(QDir().mkpath(m_output));
    write(QStringLiteral("report.pdf"), "%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n");
    write(QStringLiteral("notes.txt"), "plain words\n");
    write(QStringLiteral("launch.desktop"), "[Desktop Entry]\nType=Application\nExec=sh -c 'echo hi'\n");
    write(QStringLiteral("run.sh"), "#!/bin/sh\necho hi\n");
    // The same bytes as run.sh under a harmless suffix, so only the content gives it away.
    write(QStringLiteral("setup.txt"), "#!/bin/sh\necho hi\n");
    // The same bytes as notes.txt, which opens; the owner's execute bit is what sets it apart.
    write(QStringLiteral("marked.txt"), "plain words\n", QFile::ExeOwner);
    QFile elf(QStringLiteral("/bin/true"));
    QVERIFY(elf.open(QIODevice::ReadOnly));
    // A real program's bytes, but write() leaves the copy without any execute bit, so permissions
    // alone cannot refuse it.
    write(QStringLiteral("tool"), elf.readAll());
    // Written beside the output folder and really there, so its refusal is about where it lies,
    // not about a missing file.
    write(QStringLiteral("../secret.pdf"), "%PDF-1.4\n%%EOF\n");
    QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), QDir(m_output).filePath(QStringLiteral("out.pdf"))));
    // The target opens under its own name and lies in the same folder, so a refusal here is for
    // being a link.
    QVERIFY(QFile::link(QDir(m_output).filePath(QStringLiteral("report.pdf")),
                        QDir(m_output).filePath(QStringLiteral("inside.pdf"))));
    QVERIFY(QDir(m_output).mkdir(QStringLiteral("folder.pdf")));
}

void SafeFileOpenerTest::write(const QString& name, const QByteArray& bytes, QFile::Permissions extra)
{
    QFile file(QDir(m_output).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Sets the exact permissions whatever the umask gave: 0600 by default, and 0700 for marked.txt
    // with ExeOwner.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | extra));
}

void SafeFileOpenerTest::onlySafeFilesOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");
    QTest::newRow("a PDF") << "report.pdf" << true;
    QTest::newRow("a text file") << "notes.txt" << true;
    QTest::newRow("a desktop entry") << "launch.desktop" << false;
    QTest::newRow("a script by name") << "run.sh" << false;
    QTest::newRow("a script by content") << "setup.txt" << false;
    QTest::newRow("an execute bit") << "marked.txt" << false;
    QTest::newRow("an ELF without its bit") << "tool" << false;
    QTest::newRow("a name climbing out") << "../secret.pdf" << false;
    // QDir::filePath() returns an absolute name unchanged, so joining it to the folder does not
    // keep it inside.
    QTest::newRow("an absolute name") << "/etc/hostname" << false;
    QTest::newRow("a link out") << "out.pdf" << false;
    QTest::newRow("a link inside") << "inside.pdf" << false;
    QTest::newRow("a folder") << "folder.pdf" << false;
    QTest::newRow("missing") << "gone.pdf" << false;
    QTest::newRow("empty") << "" << false;
}

void SafeFileOpenerTest::onlySafeFilesOpen()
{
    QFETCH(QString, name);
    QFETCH(bool, opens);
    test::FakeFileLauncher launcher;
    platform::SafeFileOpener opener(launcher);
    // True is expected on both branches, since showing the folder counts as success too. Only the
    // launcher's lists tell the two outcomes apart.
    QVERIFY(opener.openOutputs(m_output, {name}));
    if (opens) {
        QCOMPARE(launcher.opened, QStringList{QDir(m_output).filePath(name)});
        QVERIFY(launcher.shown.isEmpty());
    } else {
        QVERIFY(launcher.opened.isEmpty());
        QCOMPARE(launcher.shown, QStringList{m_output});
    }
}

void SafeFileOpenerTest::severalOutputsShowTheFolder()
{
    test::FakeFileLauncher launcher;
    platform::SafeFileOpener opener(launcher);
    // Each of these two files opens when it is the only output, so here it is their number that
    // leads to the folder. No outputs at all leads there as well.
    opener.openOutputs(m_output, {QStringLiteral("report.pdf"), QStringLiteral("notes.txt")});
    opener.openOutputs(m_output, {});
    QVERIFY(launcher.opened.isEmpty());
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    QCOMPARE(launcher.shown, (QStringList{m_output, m_output}));
    // A file that must not run is shown selected in its folder.
    opener.openFile(m_output, QStringLiteral("run.sh"));
    QVERIFY(launcher.opened.isEmpty());
    QCOMPARE(launcher.shown.last(), m_output + " > " + QDir(m_output).filePath(QStringLiteral("run.sh")));
    // A folder that is gone shows nothing, and says so.
    const QString gone = QDir(m_output).filePath(QStringLiteral("gone"));
    // Taken after the calls above have filled the list, so the last comparison sees only what the
    // three failing calls might add.
    const qsizetype shown = launcher.shown.size();
    QVERIFY(!opener.showFolder(gone));
    QVERIFY(!opener.openFile(gone, QStringLiteral("report.pdf")));
    QVERIFY(!opener.openOutputs(gone, {}));
    QCOMPARE(launcher.shown.size(), shown);
}

void SafeFileOpenerTest::linksAreNotRegularFiles()
{
    QVERIFY(platform::SafeFileOpener::isRegularFile(QDir(m_output).filePath(QStringLiteral("report.pdf"))));
    // The target is a regular file, so a check that followed the link, as QFileInfo::isFile()
    // does, would wrongly say yes.
    QVERIFY(!platform::SafeFileOpener::isRegularFile(QDir(m_output).filePath(QStringLiteral("inside.pdf"))));
    QVERIFY(!platform::SafeFileOpener::isRegularFile(QDir(m_output).filePath(QStringLiteral("folder.pdf"))));
    QVERIFY(!platform::SafeFileOpener::isRegularFile(QDir(m_output).filePath(QStringLiteral("gone.pdf"))));
}

QTEST_GUILESS_MAIN(SafeFileOpenerTest)
#include "tst_safefileopener.moc"
