// A recording's media file is opened only beneath its folder, by the
// kernel's resolution and by the walk part by part alike: no "..", no
// absolute name, no link anywhere on the way, nothing but a regular file.

#include "server/RecordingFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vimsel;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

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

class TestRecordingFile : public QObject {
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
        QVERIFY(writeFile(m_folder + QString::fromUtf8("/odd\n\u202Ename\u0007.mp4"), "odd"));
        QVERIFY(QFile::link(m_root.filePath("outside.mp4"), m_folder + "/link.mp4"));
        QVERIFY(QFile::link(m_folder + "/ok.mp4", m_folder + "/inlink.mp4"));
        QVERIFY(QFile::link(m_root.path(), m_folder + "/linkdir"));
        QCOMPARE(::mkfifo(QFile::encodeName(m_folder + "/fifo").constData(), 0600), 0);
    }

    void staysBeneathItsFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("a file of the folder") << "ok.mp4" << QByteArray("ok");
        QTest::newRow("in a subfolder") << "sub/inner.mp4" << QByteArray("inner");
        QTest::newRow("through .") << "./ok.mp4" << QByteArray("ok");
        QTest::newRow("control and bidi characters") << QString::fromUtf8("odd\n\u202Ename\u0007.mp4") << QByteArray("odd");
        QTest::newRow("one up") << "../outside.mp4" << QByteArray();
        QTest::newRow("far up") << "../../../../../../../../etc/passwd" << QByteArray();
        QTest::newRow("down and up past it") << "sub/../../outside.mp4" << QByteArray();
        QTest::newRow("absolute") << "/etc/passwd" << QByteArray();
        QTest::newRow("a link out") << "link.mp4" << QByteArray();
        QTest::newRow("a link inside") << "inlink.mp4" << QByteArray();
        QTest::newRow("through a linked folder") << "linkdir/outside.mp4" << QByteArray();
        QTest::newRow("a FIFO") << "fifo" << QByteArray();
        QTest::newRow("a folder") << "folder" << QByteArray();
        QTest::newRow("the folder itself") << "." << QByteArray();
        QTest::newRow("a trailing slash") << "ok.mp4/" << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("missing") << "missing.mp4" << QByteArray();
        QTest::newRow("cut short by a NUL") << QStringLiteral("ok.mp4") + QChar(0) + QStringLiteral("../x") << QByteArray();
    }

    void staysBeneathItsFolder()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const int folder = ::open(QFile::encodeName(m_folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(folder >= 0);
        const int byKernel = RecordingFile::open(m_folder, name);
        const int byWalk = RecordingFile::walk(folder, name);
        ::close(folder);
        for (const int fd : {byKernel, byWalk}) {
            if (content.isEmpty()) {
                QCOMPARE(fd, -1);
                continue;
            }
            QVERIFY(fd >= 0);
            QVERIFY(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
            QCOMPARE(readAll(fd), content);
            ::close(fd);
        }
        QCOMPARE(RecordingFile::isServable(m_folder, name), !content.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRecordingFile)
#include "tst_recordingfile.moc"
