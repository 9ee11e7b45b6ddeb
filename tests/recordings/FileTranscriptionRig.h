#pragma once

#include "CloudFixture.h"
#include "FakeMediaFiles.h"
#include "FakeSpeechRecognitionService.h"
#include "StoreFixture.h"

#include "dictation/Cleaner.h"
#include "dictation/NoLocalModel.h"
#include "recordings/FileTranscriber.h"
#include "recordings/FileTranscriptionModel.h"

#include <QDir>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

namespace vimsel::test {

// The window's services: a fake engine, fake media (or the media files the
// test hands in), a real cloud client on a loopback peer, the store, the
// rules' clean-up and choosers the test plays.
struct FileTranscriptionRig {
    QTemporaryDir runtime;
    CloudFixture cloud;
    StoreFixture data;
    std::unique_ptr<Store> store = data.open();
    FakeMediaFiles media;
    platform::MediaFiles& files;
    FakeSpeechRecognitionService speech;
    FileTranscriber transcriber{{files, speech}};
    Cleaner cleaner{std::make_shared<NoLocalModel>(), cloud.cloud.get()};
    std::optional<QString> opened;
    std::optional<QString> savedTo;
    QStringList asked;
    QString copied;
    std::unique_ptr<FileTranscriptionModel> model;
    qsizetype answered = 0;

    explicit FileTranscriptionRig(platform::MediaFiles* real = nullptr)
        : files(real ? *real : media)
    {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        speech.languages.insert("en-US", {});
        speech.hears = "hello wrld";
        Settings settings = store->settings();
        settings.cleanupEngine = CleanupEngineKind::basic;
        settings.vocabulary = {VocabEntry{QUuid::createUuid(), "Vimsel", "vim sell", false},
                               VocabEntry{QUuid::createUuid(), "Qt", "cute", false}};
        store->setSettings(settings);
        FileTranscriptionModel::Choosers choosers;
        choosers.openMedia = [this] { return opened; };
        choosers.saveAs = [this](const QString& name, const QString& filter) {
            asked.append(name + " " + filter);
            return savedTo;
        };
        choosers.copy = [this](const QString& text) { copied = text; };
        model = std::make_unique<FileTranscriptionModel>(FileTranscriptionModel::Services{
            transcriber, files, *cloud.cloud, *store, [this] { return &cleaner; }, std::move(choosers)});
    }

    // The engine and media go only once nothing reads them: a check that
    // failed mid-run returns with the run going (its own loop, as QTest's
    // waits return at once in a failed test), and the file's details are
    // read beside the run and may end after it.
    ~FileTranscriptionRig()
    {
        QEventLoop ended;
        QObject::connect(model.get(), &FileTranscriptionModel::changed, &ended, [&] {
            if (!model->busy())
                ended.quit();
        });
        QTimer::singleShot(60000, &ended, &QEventLoop::quit);
        if (model->busy())
            ended.exec();
        files.workers().waitForDone();
    }

    // A real file of `size` bytes the fake media reads as described.
    QString file(const QString& name, qint64 size, FakeMediaFiles::File described)
    {
        const QString path = data.folder.file("in/" + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || !out.resize(size))
            qFatal("cannot make %s", qPrintable(path));
        media.add(path, described);
        return path;
    }
    QString audio(const QString& name = "Interview.final.m4a", qint64 size = 4'200'000)
    {
        return file(name, size, {{true, false}, 192, 2});
    }
    // A real event loop: a large upload is read in many small pieces.
    bool waitIdle()
    {
        QSignalSpy changed(model.get(), &FileTranscriptionModel::changed);
        while (model->busy())
            if (!changed.wait(60000))
                return false;
        return true;
    }
    // Plays the engine once `speech.hears` is cleared, so a run on this
    // computer stays going until the test answers: the next run's words once
    // its audio has ended, then the run's end.
    bool hear(const QString& words)
    {
        const auto ended = [this] {
            const QList<std::shared_ptr<FakeSpeechTask>> tasks = speech.tasks();
            return tasks.size() > answered && tasks.at(answered)->ended();
        };
        if (!QTest::qWaitFor(ended, 60000))
            return false;
        platform::SpeechTaskResult result;
        result.phrases.append({words, {{words, 0.0, 0.5}}});
        result.isFinal = true;
        speech.tasks().at(answered++)->deliver({result, std::nullopt});
        return waitIdle();
    }
    bool noPreparedAudioLeft() const { return QDir(runtime.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty(); }
};


} // namespace vimsel::test
