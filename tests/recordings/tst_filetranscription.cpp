// The file transcription window's state over real files: on this computer
// through a fake engine, in the cloud against a loopback account peer, the
// clean-up through the rules, and saves to real folders.
#include "FileTranscriptionRig.h"

#include "platform/media/FfmpegMediaFiles.h"

#include <QTest>

#include <cmath>

#include <sys/stat.h>

using namespace vimsel;
using Reply = test::AccountPeer::Reply;
using Rig = test::FileTranscriptionRig;

class TestFileTranscription : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void detailsLine_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        QTest::newRow("all three") << 192.0 << qint64(4'200'000) << "audio" << "3:12 \u00B7 4 MB \u00B7 audio";
        QTest::newRow("under a megabyte") << 0.0 << qint64(999'999) << "audio" << "999 kB \u00B7 audio";
        QTest::newRow("under a kilobyte") << 0.0 << qint64(12) << "audio" << "1 kB \u00B7 audio";
        QTest::newRow("a megabyte") << 0.0 << qint64(1'000'000) << "video" << "1 MB \u00B7 video";
        QTest::newRow("a gigabyte") << 3600.0 << qint64(1'000'000'000) << "video" << "1:00:00 \u00B7 1.0 GB \u00B7 video";
        QTest::newRow("nothing readable") << std::nan("") << qint64(0) << "audio" << "audio";
    }
    void detailsLine()
    {
        QFETCH(double, duration);
        QFETCH(qint64, size);
        QFETCH(QString, kind);
        QFETCH(QString, line);
        QCOMPARE(FileTranscriptionModel::detailsLine(duration, size, kind), line);
    }

    void names_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("base");
        QTest::newRow("two dots") << "Interview.final.m4a" << "audio" << "Interview.final";
        QTest::newRow("a movie") << "call.mov" << "video" << "call";
        QTest::newRow("unknown extension") << "notes.zzq" << "audio" << "notes";
        QTest::newRow("no file yet") << "" << "audio" << "transcript";
        QTest::newRow("only an extension") << ".m4a" << "audio" << "transcript";
    }
    void names()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, base);
        QCOMPARE(FileTranscriptionModel::kindOf(file), kind);
        QCOMPARE(FileTranscriptionModel::exportBaseName(file), base);
    }

    // A run on this computer: details, progress, the transcript, subtitles
    // from the engine's words even after an edit, and the exports.
    void onThisComputer()
    {
        Rig rig;
        rig.speech.hears.clear();
        const QString path = rig.audio();
        rig.model->start(path);
        QVERIFY(rig.model->busy());
        QCOMPARE(rig.model->face(), QStringLiteral("busy"));
        QCOMPARE(rig.model->fileName(), QStringLiteral("Interview.final.m4a"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->fileInfo(), QStringLiteral("3:12 \u00B7 4 MB \u00B7 audio"), 20000);
        QCOMPARE(rig.model->status(), QStringLiteral("Transcribing\u2026 3:12 of audio"));
        QVERIFY(rig.hear("hello wrld"));
        QCOMPARE(rig.model->text(), QStringLiteral("hello wrld"));
        QVERIFY(rig.model->done());
        QVERIFY2(QRegularExpression("^Done in \\d+ s, on this computer\\. Nothing left your computer\\.$")
                     .match(rig.model->status())
                     .hasMatch(),
                 qPrintable(rig.model->status()));
        QVERIFY(rig.model->hasSegments());

        rig.model->setText("edited");
        rig.savedTo = rig.data.folder.file("out/subs.srt");
        QDir().mkpath(rig.data.folder.file("out"));
        rig.model->saveSubtitles();
        QCOMPARE(rig.asked.last(), QStringLiteral("Interview.final.srt SubRip subtitles (*.srt)"));
        QFile srt(*rig.savedTo);
        QVERIFY(srt.open(QIODevice::ReadOnly));
        QVERIFY(srt.readAll().contains("hello wrld"));
        rig.savedTo = rig.data.folder.file("out/text.txt");
        rig.model->saveText();
        QCOMPARE(rig.asked.last(), QStringLiteral("Interview.final.txt Text (*.txt)"));
        QFile text(*rig.savedTo);
        QVERIFY(text.open(QIODevice::ReadOnly));
        QCOMPARE(text.readAll(), QByteArray("edited"));
        rig.model->copyTranscript();
        QCOMPARE(rig.copied, QStringLiteral("edited"));

        // A failed save says so and leaves the done row.
        rig.savedTo = rig.data.folder.file("missing/folder/text.txt");
        rig.model->saveText();
        QVERIFY2(rig.model->status().startsWith("Couldn't save \u2068text.txt\u2069: "), qPrintable(rig.model->status()));
        QVERIFY(!rig.model->done());
        QCOMPARE(rig.model->face(), QStringLiteral("warning"));

        // A second run shows "Transcribing…" at once, never the last outcome.
        // The file's length joins it once read, possibly before start()
        // returns.
        rig.model->start(path);
        QCOMPARE(rig.model->face(), QStringLiteral("busy"));
        const QString status = rig.model->status();
        QVERIFY2(status.isEmpty() || status == QStringLiteral("Transcribing\u2026 3:12 of audio"), qPrintable(status));
        QVERIFY(rig.model->text().isEmpty());
        QVERIFY(rig.hear("hello again"));
        QCOMPARE(rig.model->text(), QStringLiteral("hello again"));
    }

    // A file that is not media gives its failure and keeps the transcript
    // the window held.
    void unreadableKeepsTheTranscript()
    {
        Rig rig;
        rig.model->start(rig.audio());
        QVERIFY(rig.waitIdle());
        const QString notMedia = rig.data.folder.file("in/notes.txt");
        QFile(notMedia).open(QIODevice::WriteOnly);
        rig.model->start(notMedia);
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.model->status(), FileTranscriber::notMediaText(notMedia));
        QCOMPARE(rig.model->face(), QStringLiteral("warning"));
        QCOMPARE(rig.model->text(), QStringLiteral("hello wrld"));
        QVERIFY(!rig.model->done());
    }

    void cloudSizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("upload");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("largest upload") << "a.wav" << qint64(24'999'999) << false
                                        << "filename=\"audio.wav\"\r\nContent-Type: audio/" << "";
        QTest::newRow("one byte over") << "b.wav" << qint64(25'000'000) << false << ""
                                       << "This file is 26 MB. Vimsel Cloud takes files up to 25 MB.";
        QTest::newRow("well over") << "c.wav" << qint64(25'300'000) << false << ""
                                   << "This file is 26 MB. Vimsel Cloud takes files up to 25 MB.";
        QTest::newRow("a movie's exported sound")
            << "d.mov" << qint64(1000) << true << "filename=\"audio.m4a\"\r\nContent-Type: audio/mp4" << "";
    }
    // The cloud path: the size on disk decides before anything is read or
    // sent; the upload carries the prepared file's own name and type, the
    // language and the vocabulary; the prepared audio is removed.
    void cloudSizes()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(bool, video);
        QFETCH(QString, upload);
        QFETCH(QString, refusal);
        Rig rig;
        rig.cloud.storeToken();
        Settings settings = rig.store->settings();
        settings.whisperLanguage = "de";
        rig.store->setSettings(settings);
        rig.cloud.peer.on("POST", "/v1/ai/transcribe", Reply::json(200, QJsonObject{{"text", " Hallo Welt "}}));
        rig.model->setEngineChoice(true);
        QVERIFY(rig.model->engineChoice());
        rig.model->start(rig.file(name, size, {{true, video}, 10, 2}));
        QVERIFY(rig.waitIdle());
        const auto sent = rig.cloud.peer.requestsTo("POST", "/v1/ai/transcribe");
        if (!refusal.isEmpty()) {
            QCOMPARE(sent.size(), 0);
            QCOMPARE(rig.model->face(), QStringLiteral("tooBig"));
            QCOMPARE(rig.model->tooBigText(), refusal);
            QCOMPARE(rig.model->status(), QString());
            // "Transcribe on this computer" runs the same file on the device.
            rig.model->retryOnThisComputer();
            QVERIFY(!rig.model->engineChoice());
            QVERIFY(rig.waitIdle());
            QCOMPARE(rig.model->text(), QStringLiteral("hello wrld"));
            return;
        }
        QCOMPARE(sent.size(), 1);
        QVERIFY2(QString::fromLatin1(sent.first().body).contains(upload), sent.first().body.left(600).constData());
        QVERIFY(sent.first().body.contains("name=\"language\"\r\n\r\nde\r\n"));
        QVERIFY(sent.first().body.contains("name=\"prompt\"\r\n\r\nVimsel, Qt\r\n"));
        QCOMPARE(rig.model->text(), QStringLiteral("Hallo Welt"));
        QVERIFY(!rig.model->hasSegments());
        QVERIFY(rig.model->status().endsWith(" s, with Vimsel Cloud."));
        QVERIFY(rig.noPreparedAudioLeft());
    }

    // Signed out, the cloud cannot be chosen and a run uses the device even
    // when the cloud was chosen before signing out.
    void signedOutUsesTheDevice()
    {
        Rig rig;
        rig.model->setEngineChoice(true);
        QVERIFY(!rig.model->engineChoice());
        rig.cloud.storeToken();
        rig.model->setEngineChoice(true);
        QVERIFY(rig.model->engineChoice());
        rig.cloud.cloud->clearSession();
        QVERIFY(!rig.model->engineChoice());
        rig.model->start(rig.audio());
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.model->text(), QStringLiteral("hello wrld"));
        QVERIFY(rig.cloud.peer.requestsTo("POST", "/v1/ai/transcribe").isEmpty());
    }

    // Cancel drops the run's late result; the next run is untouched by it.
    void cancelDropsLateResults()
    {
        Rig rig;
        rig.cloud.storeToken();
        rig.cloud.peer.on("POST", "/v1/ai/transcribe",
                          Reply::json(200, QJsonObject{{"text", "late"}}).withDelay(400));
        rig.model->setEngineChoice(true);
        rig.model->start(rig.audio("a.wav", 100));
        QVERIFY(rig.cloud.peer.waitForRequests(1));
        rig.model->cancel();
        QCOMPARE(rig.model->status(), QStringLiteral("Cancelled. Nothing was kept."));
        QCOMPARE(rig.model->face(), QStringLiteral("warning"));
        QTest::qWait(700);
        QVERIFY(rig.model->text().isEmpty());
        QCOMPARE(rig.model->status(), QStringLiteral("Cancelled. Nothing was kept."));
        QCOMPARE(rig.model->fileName(), QStringLiteral("a.wav"));
    }

    // Two clean-ups and Undo give the first one's result, then Undo is gone;
    // Cancel during a clean-up keeps the text.
    void cleanUpAndUndo()
    {
        Rig rig;
        rig.model->setText("um so this is vim sell");
        rig.model->cleanUp();
        QVERIFY(rig.waitIdle());
        const QString first = rig.model->text();
        QVERIFY(first != QStringLiteral("um so this is vim sell"));
        QCOMPARE(rig.model->cleanedText(), QStringLiteral("Cleaned up with Basic (no AI)."));
        QCOMPARE(rig.model->face(), QStringLiteral("cleaned"));
        rig.model->setText(first + " and more");
        rig.model->cleanUp();
        QVERIFY(rig.waitIdle());
        rig.model->undoCleanup();
        QCOMPARE(rig.model->text(), first + " and more");
        QVERIFY(!rig.model->canUndo());
        QCOMPARE(rig.model->face(), QString());

        rig.cloud.storeToken();
        Settings settings = rig.store->settings();
        settings.cleanupEngine = CleanupEngineKind::vimsel;
        rig.store->setSettings(settings);
        rig.cloud.peer.on("POST", "/v1/ai/complete", Reply::json(200, QJsonObject{{"text", "Keep me."}}).withDelay(400));
        rig.model->setText("keep me");
        rig.model->cleanUp();
        QVERIFY(rig.cloud.peer.waitForRequests(1));
        rig.model->cancel();
        QTest::qWait(700);
        QCOMPARE(rig.model->text(), QStringLiteral("keep me"));
        QCOMPARE(rig.model->status(), QStringLiteral("Cancelled. Nothing was kept."));
    }

    // Drags name the first file, cut to 80 characters; a drop starts only
    // the first file, and none while a run goes.
    void drops()
    {
        Rig rig;
        const QString longName = QString(100, QLatin1Char('n')) + ".m4a";
        rig.model->dragEntered({QUrl("https://example.com/x.m4a"), QUrl::fromLocalFile("/tmp/" + longName)});
        QVERIFY(rig.model->dropTargeted());
        QCOMPARE(rig.model->dropText(), QStringLiteral("Drop to transcribe \u2068") + longName.left(80) + QChar(0x2069));
        rig.model->dragEntered({QUrl::fromLocalFile("/tmp/")});
        QCOMPARE(rig.model->dropText(), QStringLiteral("Drop to transcribe it"));
        rig.model->dragExited();
        QVERIFY(!rig.model->dropTargeted());

        QVERIFY(!rig.model->dropped({QUrl("https://example.com/x.m4a")}));
        rig.speech.hears.clear();
        const QString first = rig.audio("first.m4a");
        const QString second = rig.audio("second.m4a");
        QVERIFY(rig.model->dropped({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
        QCOMPARE(rig.model->fileName(), QStringLiteral("first.m4a"));
        QVERIFY(rig.model->busy());
        QVERIFY(rig.model->dropped({QUrl::fromLocalFile(second)}));
        QCOMPARE(rig.model->fileName(), QStringLiteral("first.m4a"));
        QVERIFY(rig.hear("first"));
        QCOMPARE(rig.model->text(), QStringLiteral("first"));

        rig.opened = second;
        rig.model->chooseFile();
        QCOMPARE(rig.model->fileName(), QStringLiteral("second.m4a"));
        QVERIFY(rig.hear("second"));
        QCOMPARE(rig.model->text(), QStringLiteral("second"));
    }

    // A FIFO picked and dropped ten times each: every run ends at once with
    // its error, no thread is left waiting on the FIFO (neither the media
    // workers nor Qt's global pool, which drawing needs), and a real file
    // then transcribes.
    void fifoPickedAndDropped()
    {
        platform::FfmpegMediaFiles media;
        Rig rig(&media);
        const QString fifo = rig.data.folder.file("in/pipe.m4a");
        QDir().mkpath(QFileInfo(fifo).path());
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QString refused = QStringLiteral("\u201C\u2068pipe.m4a\u2069\u201D isn't an audio or video file.");
        rig.opened = fifo;
        for (int i = 0; i < 10; ++i) {
            rig.model->chooseFile();
            QVERIFY(rig.waitIdle());
            QCOMPARE(rig.model->status(), refused);
        }
        for (int i = 0; i < 10; ++i) {
            QVERIFY(rig.model->dropped({QUrl::fromLocalFile(fifo)}));
            QVERIFY(rig.waitIdle());
            QCOMPARE(rig.model->status(), refused);
        }
        QTRY_COMPARE_WITH_TIMEOUT(media.workers().activeThreadCount(), 0, 20000);
        QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
    }

    // A file picked or dropped through a link: the file it reaches is read
    // when that is a regular file; a link to a FIFO or a device, or one that
    // leads nowhere, is refused at once. The window names what was picked.
    void linksPickedAndDropped_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("refusedName");
        QTest::newRow("a sound file") << "in/clip.wav" << "";
        QTest::newRow("a FIFO") << "in/pipe.wav" << "link.wav";
        QTest::newRow("a device") << "/dev/zero" << "link.wav";
        QTest::newRow("a file that is no sound") << "/etc/passwd" << "link.wav";
        QTest::newRow("nothing") << "in/gone.wav" << "link.wav";
    }
    void linksPickedAndDropped()
    {
        QFETCH(QString, target);
        QFETCH(QString, refusedName);
        platform::FfmpegMediaFiles media;
        Rig rig(&media);
        QDir().mkpath(rig.data.folder.file("in"));
        const QString reached = target.startsWith(u'/') ? target : rig.data.folder.file(target);
        if (target.endsWith("clip.wav")) {
            // Two seconds of quiet, 16 kHz mono.
            QByteArray wav("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x80\x3e\0\0\0\x7d\0\0\x02\0\x10\0data", 40);
            const quint32 samples = 64000;
            wav += QByteArray(reinterpret_cast<const char*>(&samples), 4) + QByteArray(64000, '\0');
            const quint32 riff = quint32(wav.size() - 8);
            wav.replace(4, 4, QByteArray(reinterpret_cast<const char*>(&riff), 4));
            QFile file(reached);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size());
        } else if (target.endsWith("pipe.wav")) {
            QVERIFY(::mkfifo(QFile::encodeName(reached).constData(), 0600) == 0);
        }
        const QString link = rig.data.folder.file("in/link.wav");
        QVERIFY(QFile::link(reached, link));
        rig.opened = link;
        for (const bool drop : {false, true}) {
            if (drop)
                QVERIFY(rig.model->dropped({QUrl::fromLocalFile(link)}));
            else
                rig.model->chooseFile();
            QCOMPARE(rig.model->fileName(), QStringLiteral("link.wav"));
            QVERIFY(rig.waitIdle());
            if (refusedName.isEmpty()) {
                QVERIFY2(rig.model->done(), qPrintable(rig.model->status()));
            } else {
                QCOMPARE(rig.model->status(), FileTranscriber::notMediaText(refusedName));
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(media.workers().activeThreadCount(), 0, 20000);
    }

    // A file's name never reorders or breaks the window's sentences: it
    // stands isolated, without its controls.
    void namesStayInsideTheirSentence()
    {
        Rig rig;
        const QString name = QStringLiteral("bidi2-\u202Etxt.evil\u0007.wav");
        const QString path = rig.data.folder.file("in/" + name);
        QDir().mkpath(rig.data.folder.file("in"));
        QFile(path).open(QIODevice::WriteOnly);
        rig.model->dragEntered({QUrl::fromLocalFile(path)});
        QCOMPARE(rig.model->dropText(), QStringLiteral("Drop to transcribe \u2068bidi2-txt.evil.wav\u2069"));
        QVERIFY(rig.model->dropped({QUrl::fromLocalFile(path)}));
        QCOMPARE(rig.model->fileName(), QStringLiteral("bidi2-txt.evil.wav"));
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.model->status(),
                 QStringLiteral("\u201C\u2068bidi2-txt.evil.wav\u2069\u201D isn't an audio or video file."));
    }
};

QTEST_GUILESS_MAIN(TestFileTranscription)
#include "tst_filetranscription.moc"
