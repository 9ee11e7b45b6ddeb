// The file blocks' services: thumbnails on the worker, the desktop's
// previewer over D-Bus and the opener that never runs code.
#include "BlockFixture.h"
#include "FakeFileLauncher.h"
#include "PrivateSessionBus.h"
#include "Prerequisite.h"
#include "VideoClips.h"

#include "jobpage/FileThumbnailModel.h"
#include "jobpage/FileThumbnails.h"
#include "platform/SafeFileOpener.h"
#include "platform/media/FfmpegMediaFiles.h"
#include "platform/preview/SushiFilePreview.h"

#include <QDBusConnection>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace vimsel;
using namespace vimsel::test;

namespace {

// Stands in for the desktop's previewer and records what it is shown.
class RecordingPreviewer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.NautilusPreviewer")

public:
    QStringList uris;

public Q_SLOTS:
    Q_SCRIPTABLE void ShowFile(const QString& uri, int window, bool close)
    {
        (void)window;
        (void)close;
        uris.append(uri);
    }
};

QString picture(const QString& folder, const QString& name, QSize size, QImageIOHandler::Transformation turn = {})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::blue);
    const QString path = QDir(folder).filePath(name);
    QImageWriter writer(path);
    writer.setTransformation(turn);
    writer.write(image);
    return path;
}

void sparse(const QString& path, qint64 size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));
}

} // namespace

class TestBlockFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void thumbnails_data();
    void thumbnails();
    void noThumbnails_data();
    void noThumbnails();
    void workerAnswersOnTheMainThread();
    void lateThumbnailIsDropped();
    void previewGoesOverDBus();
    void openerNeverRunsCode();

private:
    QTemporaryDir m_dir;
};

void TestBlockFiles::thumbnails_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("png") << QStringLiteral("png") << QSize(160, 120);
    QTest::newRow("rotated jpeg") << QStringLiteral("jpeg") << QSize(80, 160);
    QTest::newRow("pdf") << QStringLiteral("pdf") << QSize(113, 160);
    QTest::newRow("movie") << QStringLiteral("movie") << QSize(160, 90);
}

void TestBlockFiles::thumbnails()
{
    QFETCH(QString, kind);
    QFETCH(QSize, size);
    QString path;
    if (kind == u"png") {
        path = picture(m_dir.path(), QStringLiteral("a.png"), {640, 480});
    } else if (kind == u"jpeg") {
        // Stored 320 × 160, shown a quarter turn round.
        path = picture(m_dir.path(), QStringLiteral("turned.jpg"), {320, 160}, QImageIOHandler::TransformationRotate90);
    } else if (kind == u"movie") {
        path = m_dir.filePath(QStringLiteral("clip.mp4"));
        if (!VideoClips::make(path, 3, false))
            VIMSEL_MISSING_PREREQUISITE("no ffmpeg program to make a movie");
    } else {
        path = m_dir.filePath(QStringLiteral("doc.pdf"));
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&pdf);
        painter.drawText(100, 100, QStringLiteral("First page"));
    }
    platform::FfmpegMediaFiles media;
    const QImage thumbnail = FileThumbnails::make(path, JobThumbnails::side, &media);
    QVERIFY(!thumbnail.isNull());
    QVERIFY2(qAbs(thumbnail.width() - size.width()) <= 1 && qAbs(thumbnail.height() - size.height()) <= 1,
             qPrintable(QStringLiteral("%1 x %2").arg(thumbnail.width()).arg(thumbnail.height())));
    if (kind == u"jpeg") {
        // The blue half is on top once turned.
        QVERIFY(thumbnail.pixelColor(40, 20).blue() > 200 && thumbnail.pixelColor(40, 20).red() < 60);
        QVERIFY(thumbnail.pixelColor(40, 140).red() > 200);
    }
}

void TestBlockFiles::noThumbnails_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("150,000,000 bytes") << QStringLiteral("big");
    QTest::newRow("a FIFO") << QStringLiteral("fifo");
    QTest::newRow("a link out") << QStringLiteral("link");
    QTest::newRow("not a picture") << QStringLiteral("text");
}

void TestBlockFiles::noThumbnails()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.png"));
    if (kind == u"big")
        sparse(path, 150000000);
    else if (kind == u"fifo")
        QCOMPARE(mkfifo(path.toUtf8().constData(), 0600), 0);
    else if (kind == u"link")
        QCOMPARE(symlink(picture(m_dir.path(), QStringLiteral("outside.png"), {40, 40}).toUtf8().constData(),
                         path.toUtf8().constData()),
                 0);
    else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("hello, not a picture");
    }
    QElapsedTimer clock;
    clock.start();
    QVERIFY(FileThumbnails::make(path, JobThumbnails::side).isNull());
    QVERIFY(clock.elapsed() < 5000);
}

void TestBlockFiles::workerAnswersOnTheMainThread()
{
    FileThumbnails thumbnails;
    const QString path = picture(m_dir.path(), QStringLiteral("w.png"), {320, 320});
    QImage got;
    QThread* answeredOn = nullptr;
    thumbnails.request(path, JobThumbnails::side, [&](const QImage& image) {
        got = image;
        answeredOn = QThread::currentThread();
    });
    QTRY_VERIFY_WITH_TIMEOUT(!got.isNull(), 20000);
    QCOMPARE(answeredOn, QThread::currentThread());
    QCOMPARE(got.size(), QSize(160, 160));
    // Gone before its answer: nothing is called.
    bool called = false;
    {
        FileThumbnails shortLived;
        shortLived.request(path, JobThumbnails::side, [&](const QImage&) { called = true; });
        shortLived.waitUntilIdle();
    }
    QTest::qWait(50);
    QVERIFY(!called);
}

void TestBlockFiles::lateThumbnailIsDropped()
{
    BlockFixture f;
    f.writeOutput(QStringLiteral("a.png"));
    f.writeOutput(QStringLiteral("b.png"));
    f.show(f.job(Job::Status::done, {"a.png", "b.png"}));
    FileThumbnailModel model;
    model.setProperty("page", QVariant::fromValue(f.page.get()));
    model.setProperty("name", QStringLiteral("a.png"));
    model.load();
    model.load();
    QCOMPARE(f.thumbnails.asked.size(), 1);
    model.setProperty("name", QStringLiteral("b.png"));
    model.load();
    QCOMPARE(f.thumbnails.asked.size(), 2);
    f.thumbnails.answer(0, Qt::red);
    QVERIFY(!model.hasImage());
    f.thumbnails.answer(1, Qt::green);
    QCOMPARE(model.image().pixelColor(0, 0), QColor(Qt::green));

    // A file over 100,000,000 bytes is not asked for at all.
    sparse(f.folder.filePath(QStringLiteral("output/huge.png")), 100000001);
    FileThumbnailModel huge;
    huge.setProperty("page", QVariant::fromValue(f.page.get()));
    huge.setProperty("name", QStringLiteral("huge.png"));
    huge.load();
    QCOMPARE(f.thumbnails.asked.size(), 2);
    sparse(f.folder.filePath(QStringLiteral("output/edge.png")), 100000000);
    FileThumbnailModel edge;
    edge.setProperty("page", QVariant::fromValue(f.page.get()));
    edge.setProperty("name", QStringLiteral("edge.png"));
    edge.load();
    QCOMPARE(f.thumbnails.asked.size(), 3);
}

void TestBlockFiles::previewGoesOverDBus()
{
    PrivateSessionBus bus;
    if (!bus.start())
        VIMSEL_MISSING_PREREQUISITE(bus.error().toUtf8());
    RecordingPreviewer previewer;
    QDBusConnection session = QDBusConnection::sessionBus();
    QVERIFY(session.registerObject(QString::fromLatin1(platform::SushiFilePreview::path), &previewer,
                                   QDBusConnection::ExportScriptableSlots));
    QVERIFY(session.registerService(QString::fromLatin1(platform::SushiFilePreview::service)));

    platform::SushiFilePreview preview;
    BlockFixture f;
    PageActions::Hooks hooks;
    hooks.preview = [&preview](const QString& path) { preview.show(path, 0); };
    PageActions actions(*f.page, hooks);
    const QString file = picture(m_dir.path(), QStringLiteral("shown file.png"), {20, 20});
    actions.preview(file);
    QTRY_COMPARE_WITH_TIMEOUT(previewer.uris, QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)}, 20000);

    // Too large, a link or a folder: no call at all.
    sparse(m_dir.filePath(QStringLiteral("video.mp4")), 600000000);
    actions.preview(m_dir.filePath(QStringLiteral("video.mp4")));
    QVERIFY(QFile::link(file, m_dir.filePath(QStringLiteral("link.png"))));
    preview.show(m_dir.filePath(QStringLiteral("link.png")), 0);
    preview.show(m_dir.path(), 0);
    QTest::qWait(300);
    QCOMPARE(previewer.uris.size(), 1);
    session.unregisterService(QString::fromLatin1(platform::SushiFilePreview::service));
}

void TestBlockFiles::openerNeverRunsCode()
{
    FakeFileLauncher launcher;
    platform::SafeFileOpener opener(launcher);
    BlockFixture f;
    PageActions::Hooks hooks;
    hooks.openFile = [&opener](const QString& folder, const QString& name) { opener.openFile(folder, name); };
    PageActions actions(*f.page, hooks);
    const QString output = f.folder.filePath(QStringLiteral("output"));
    f.writeOutput(QStringLiteral("report.pdf"), "%PDF-1.4");
    f.writeOutput(QStringLiteral("run.sh"), "#!/bin/sh\necho hi\n");
    QFile::setPermissions(QDir(output).filePath(QStringLiteral("run.sh")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    f.writeOutput(QStringLiteral("app.desktop"), "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    actions.openFile(QDir(output).filePath(QStringLiteral("report.pdf")));
    actions.openFile(QDir(output).filePath(QStringLiteral("run.sh")));
    actions.openFile(QDir(output).filePath(QStringLiteral("app.desktop")));
    QCOMPARE(launcher.opened, QStringList{QDir(output).filePath(QStringLiteral("report.pdf"))});
    QCOMPARE(launcher.shown.size(), 2);
    QVERIFY(launcher.shown.at(0).startsWith(output));
    QVERIFY(launcher.shown.at(1).startsWith(output));

    // Links leave the page only as https.
    f.page->openLink(QStringLiteral("file:///etc/passwd"));
    f.page->openLink(QStringLiteral("http://example.com/"));
    f.page->openLink(QStringLiteral("https://example.com/"));
    QCOMPARE(f.links, QList<QUrl>{QUrl(QStringLiteral("https://example.com/"))});
}

QTEST_MAIN(TestBlockFiles)
#include "tst_blockfiles.moc"
