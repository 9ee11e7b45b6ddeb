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
#include <QSignalSpy>

namespace vimsel::test {

// The window's services: a fake engine and media, a real cloud client on a
// loopback peer, the store, the rules' clean-up and choosers the test plays.
struct FileTranscriptionRig {
    QTemporaryDir runtime;
    CloudFixture cloud;
    StoreFixture data;
    std::unique_ptr<Store> store = data.open();
    FakeMediaFiles media;
    FakeSpeechRecognitionService speech;
    FileTranscriber transcriber{{media, speech}};
    Cleaner cleaner{std::make_shared<NoLocalModel>(), cloud.cloud.get()};
    std::optional<QString> opened;
    std::optional<QString> savedTo;
    QStringList asked;
    QString copied;
    std::unique_ptr<FileTranscriptionModel> model;

    FileTranscriptionRig()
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
            transcriber, media, *cloud.cloud, *store, [this] { return &cleaner; }, std::move(choosers)});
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
    bool noPreparedAudioLeft() const { return QDir(runtime.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty(); }
};


} // namespace vimsel::test
