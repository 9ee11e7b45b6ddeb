// A path a stored record names reaches only a single name beneath its
// folder: no "..", no separator, no control character, no link on the way,
// nothing but what each operation takes; the folder itself is never the
// path.

#include "FakeFileTrash.h"
#include "store/ConfinedPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vimsel;

namespace {

// True only when the whole content was taken; an existing file of that name is emptied first.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Reads from the start of the file by explicit offset, so the descriptor's own position neither
// matters nor moves. The loop ends at the end of the file and also on an error, in which case the
// bytes so far are returned and the caller's comparison fails.
QByteArray readAll(int fd)
{
    QByteArray out;
    char chunk[256];
    ssize_t n = 0;
    while ((n = ::pread(fd, chunk, sizeof(chunk), out.size())) > 0)
        out.append(chunk, n);
    return out;
}

} // namespace

// Checks names first as plain text, then what the file system holds under them. The table-driven
// tests share one folder built once and leave it unchanged; tests that trash, remove, create or
// move work in a temporary folder of their own, so they do not depend on the order they run in.
class TestConfinedPath : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_folder;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_folder = m_root.filePath("videos");
        QVERIFY(QDir().mkpath(m_folder + "/sub"));
        QVERIFY(QDir().mkpath(m_folder + "/folder"));
        QVERIFY(writeFile(m_root.filePath("outside.mp4"), "outside"));
        QVERIFY(writeFile(m_folder + "/ok.mp4", "ok"));
        QVERIFY(writeFile(m_folder + "/sub/inner.mp4", "inner"));
        QVERIFY(writeFile(m_folder + QString::fromUtf8("/bidi \u202Ename.mp4"), "bidi"));
        QVERIFY(writeFile(m_folder + "/odd\nname.mp4", "odd"));
        // The target exists and is readable, so a refusal can come only from the entry being a
        // link.
        QVERIFY(QFile::link(m_root.filePath("outside.mp4"), m_folder + "/link.mp4"));
        // Points at a good file in the same folder: a link is refused for being a link, not for
        // where it leads.
        QVERIFY(QFile::link(m_folder + "/ok.mp4", m_folder + "/inlink.mp4"));
        // Leads back to the root, so "linkdir/outside.mp4" would reach a real file if links were
        // followed in the middle of a path.
        QVERIFY(QFile::link(m_root.path(), m_folder + "/linkdir"));
        // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test
        // instead of failing it.
        QCOMPARE(::mkfifo(QFile::encodeName(m_folder + "/fifo").constData(), 0600), 0);
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fault");
        QTest::newRow("a name") << "2025-03-14 at 09.05.33 Meeting.mp4" << "";
        QTest::newRow("bidi controls are format characters") << QString::fromUtf8("bidi \u202Ename.mp4") << "";
        // 251 letters and the 4 bytes of ".mp4" make exactly 255, the longest name taken; the "256
        // bytes" row has one more.
        QTest::newRow("255 bytes") << QString(251, 'a') + ".mp4" << "";
        QTest::newRow("empty") << "" << "empty";
        QTest::newRow("the folder") << "." << "\".\" or \"..\"";
        QTest::newRow("up") << ".." << "\".\" or \"..\"";
        // The separator is the fault reported here, although the text also holds "..".
        QTest::newRow("up and out") << "../../Documents" << "a separator";
        QTest::newRow("absolute") << "/etc/passwd" << "a separator";
        QTest::newRow("in a subfolder") << "sub/inner.mp4" << "a separator";
        QTest::newRow("a trailing slash") << "ok.mp4/" << "a separator";
        QTest::newRow("a line feed") << "odd\nname.mp4" << "a control character";
        // Joined from pieces because a plain C string would end at the NUL and leave the harmless
        // "ok.mp4".
        QTest::newRow("a NUL") << QStringLiteral("ok.mp4") + QChar(0) + QStringLiteral("x") << "a control character";
        QTest::newRow("256 bytes") << QString(252, 'a') + ".mp4" << "too long";
        QTest::newRow("10,000 characters") << QString(10'000, 'a') << "too long";
        // The limit counts encoded bytes: each é takes two in UTF-8, so 130 of them and ".mp4"
        // make 264 bytes in only 134 characters.
        QTest::newRow("few characters, many bytes") << QString(130, QChar(0x00e9)) + ".mp4" << "too long";
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, fault);
        // No fault is an empty optional, which value_or turns into the empty text used in the
        // table.
        QCOMPARE(ConfinedPath::nameFault(name).value_or(QString()), fault);
        // A path exists exactly when its name has no fault, whether or not such a file exists.
        QCOMPARE(ConfinedPath::inside(m_folder, name).has_value(), fault.isEmpty());
        // Below a subfolder the last name follows the same rules, so "sub/" and "sub/.." are
        // refused. Names with a slash are left out because beneath() splits there:
        // "sub/sub/inner.mp4" is a valid path of three names.
        if (!name.contains('/'))
            QCOMPARE(ConfinedPath::beneath(m_folder, "sub/" + name).has_value(), fault.isEmpty());
        // The path is the folder and the name joined as given.
        if (fault.isEmpty())
            QCOMPARE(ConfinedPath::inside(m_folder, name)->path(), m_folder + '/' + name);
    }

    void folders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("taken");
        QTest::newRow("absolute") << "/videos" << true;
        QTest::newRow("relative") << "videos" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("a NUL") << QStringLiteral("/videos") + QChar(0) << false;
    }

    void folders()
    {
        QFETCH(QString, folder);
        QFETCH(bool, taken);
        // The file name is a good one, so the folder alone decides the result.
        QCOMPARE(ConfinedPath::inside(folder, "ok.mp4").has_value(), taken);
    }

    // `names` from the folder; an empty content: nothing is opened.
    void opensOnlyARegularFileBeneathItsFolder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QByteArray>("content");
        // Holds the Kind as an int so that -1 can stand for an entry that is neither a file nor a
        // folder, such as a link, a FIFO or a missing name.
        QTest::addColumn<int>("kind"); // -1: none
        const int file = int(ConfinedPath::Kind::file);
        const int folder = int(ConfinedPath::Kind::folder);
        QTest::newRow("a file of the folder") << QStringList{"ok.mp4"} << QByteArray("ok") << file;
        QTest::newRow("in a subfolder") << QStringList{"sub", "inner.mp4"} << QByteArray("inner") << file;
        QTest::newRow("bidi controls") << QStringList{QString::fromUtf8("bidi \u202Ename.mp4")} << QByteArray("bidi")
                                       << file;
        QTest::newRow("a link out") << QStringList{"link.mp4"} << QByteArray() << -1;
        QTest::newRow("a link inside") << QStringList{"inlink.mp4"} << QByteArray() << -1;
        QTest::newRow("through a linked folder") << QStringList{"linkdir", "outside.mp4"} << QByteArray() << -1;
        QTest::newRow("a FIFO") << QStringList{"fifo"} << QByteArray() << -1;
        // A folder has a kind but cannot be opened, which is why kind and content are separate
        // columns.
        QTest::newRow("a folder") << QStringList{"folder"} << QByteArray() << folder;
        QTest::newRow("missing") << QStringList{"missing.mp4"} << QByteArray() << -1;
        // "ok.mp4" is a regular file, so it cannot be passed through as a folder.
        QTest::newRow("through a file") << QStringList{"ok.mp4", "x"} << QByteArray() << -1;
    }

    void opensOnlyARegularFileBeneathItsFolder()
    {
        QFETCH(QStringList, names);
        QFETCH(QByteArray, content);
        QFETCH(int, kind);
        const std::optional<ConfinedPath> path = ConfinedPath::beneath(m_folder, names.join('/'));
        // The names are well formed in each row, so building the path succeeds and a refusal below
        // comes from what is on disk.
        QVERIFY(path);
        qint64 size = -1;
        const int fd = path->open(&size);
        // Empty content doubles as the sign for "not opened", so a row for a truly empty file
        // would not fit this table.
        QCOMPARE(fd >= 0, !content.isEmpty());
        if (fd >= 0) {
            // Without close-on-exec, a program started while the file is open would inherit the
            // descriptor.
            QVERIFY(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
            QCOMPARE(readAll(fd), content);
            QCOMPARE(size, content.size());
            ::close(fd);
        }
        QCOMPARE(path->kind() ? int(*path->kind()) : -1, kind);
        // Only a regular file has a size here; a folder or link gives none, not zero.
        QCOMPARE(path->fileSize(), content.isEmpty() ? std::nullopt : std::optional<qint64>(content.size()));
    }

    // Trashing takes only what it is asked for and never a link; removing
    // takes a file or a link, never a folder nor what a link points at.
    void trashesAndRemovesOnlyItsOwnEntry()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString folder = root.filePath("library");
        QVERIFY(QDir().mkpath(folder + "/inner"));
        QVERIFY(QDir().mkpath(root.filePath("trash")));
        QVERIFY(writeFile(root.filePath("victim.txt"), "victim"));
        QVERIFY(writeFile(folder + "/a.mp4", "a"));
        QVERIFY(writeFile(folder + "/b.mp4", "b"));
        QVERIFY(QFile::link(root.filePath("victim.txt"), folder + "/out.mp4"));
        test::FakeFileTrash trash(root.filePath("trash"));

        // Builds a new path on each call and dereferences it unchecked, so it takes only names
        // that inside() accepts.
        const auto at = [&folder](const QString& name) { return *ConfinedPath::inside(folder, name); };
        QCOMPARE(at("out.mp4").trash(trash), std::nullopt);
        // With no kind given, trash() takes a file only; a folder must be asked for, as "inner" is
        // further down.
        QCOMPARE(at("inner").trash(trash), std::nullopt);
        QCOMPARE(at("a.mp4").trash(trash, ConfinedPath::Kind::folder), std::nullopt);
        // The fake notes what it is asked to trash, so an empty list shows that the three refusals
        // came before the trash was reached.
        QVERIFY(trash.requested.isEmpty());
        const std::optional<QString> trashed = at("a.mp4").trash(trash);
        QVERIFY(trashed);
        QVERIFY(!at("a.mp4").exists());
        // Restoring needs the place trash() returned, since the path itself knows only where the
        // file used to be.
        QVERIFY(at("a.mp4").restore(trash, *trashed));
        QVERIFY(at("a.mp4").isFile());
        QVERIFY(at("inner").trash(trash, ConfinedPath::Kind::folder));
        QVERIFY(!QFileInfo::exists(folder + "/inner"));

        QVERIFY(QDir().mkpath(folder + "/kept"));
        // The folder is empty, so a plain rmdir would have succeeded; the refusal is for its kind.
        QVERIFY(!at("kept").remove());
        QVERIFY(at("kept").isFolder());
        QVERIFY(at("out.mp4").remove());
        // Still the 6 bytes of "victim": the link went and its target stayed.
        QCOMPARE(QFileInfo(root.filePath("victim.txt")).size(), 6);
        // Removing what is already gone counts as success, so a removal can be repeated.
        QVERIFY(at("missing.mp4").remove());
        QVERIFY(at("b.mp4").remove());
        QVERIFY(!QFileInfo::exists(folder + "/b.mp4"));
        QVERIFY(QFileInfo(folder).isDir());
    }

    // Folders are made beneath the folder, never through a link.
    void makesFoldersBeneathItsFolder()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(root.filePath("outside")));
        // Neither "made" nor "here" exists yet, so makeFolders() has to create the base folder as
        // well as the two names beneath it.
        const QString folder = root.filePath("made/here");
        const std::optional<ConfinedPath> job = ConfinedPath::beneath(folder, "job/output");
        QVERIFY(job && job->makeFolders());
        QVERIFY(job->isFolder());
        // Other users get no read permission; with the common umask 022 an ordinary mkdir would
        // have given it.
        QCOMPARE(QFileInfo(folder + "/job").permissions() & QFileDevice::ReadOther, QFileDevice::Permissions());
        QVERIFY(QFile::link(root.filePath("outside"), folder + "/linked"));
        // The link leads to a real, writable folder, so following it would have left "output"
        // there, which the next line rules out.
        QVERIFY(!ConfinedPath::beneath(folder, "linked/output")->makeFolders());
        QVERIFY(!QFileInfo::exists(root.filePath("outside/output")));
    }

    // A move takes a regular file to a free name only.
    void movesARegularFileToAFreeName()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString from = root.filePath("old");
        const QString to = root.filePath("new");
        QVERIFY(QDir().mkpath(from) && QDir().mkpath(to));
        QVERIFY(writeFile(from + "/a.mp4", "a"));
        QVERIFY(writeFile(to + "/taken.mp4", "taken"));
        QVERIFY(writeFile(root.filePath("victim.txt"), "victim"));
        QVERIFY(QFile::link(root.filePath("victim.txt"), from + "/link.mp4"));
        QString error;
        // A refused move also fills in the error text; the argument may be left out, as in the
        // moves below.
        QVERIFY(!ConfinedPath::inside(from, "link.mp4")->moveTo(*ConfinedPath::inside(to, "link.mp4"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(to + "/link.mp4"));
        // The refusal has to leave the source in place, because the next move takes the same file.
        QVERIFY(!ConfinedPath::inside(from, "a.mp4")->moveTo(*ConfinedPath::inside(to, "taken.mp4")));
        QVERIFY(ConfinedPath::inside(from, "a.mp4")->moveTo(*ConfinedPath::inside(to, "a.mp4")));
        QVERIFY(QFileInfo(to + "/a.mp4").isFile());
        QVERIFY(!QFileInfo::exists(from + "/a.mp4"));
    }
};

QTEST_GUILESS_MAIN(TestConfinedPath)
#include "tst_confinedpath.moc"
