#pragma once

#include "FakeCloud.h"
#include "FakeFileTrash.h"
#include "FakeFrontApps.h"
#include "FakeLocalModel.h"
#include "FakeSpeechCapture.h"
#include "FakeTakeClock.h"
#include "FakeTextFields.h"
#include "FakeTextPaster.h"
#include "TempDataFolder.h"

#include "dictation/Cleaner.h"
#include "dictation/LiveDictationController.h"
#include "dictation/TriggerRelease.h"
#include "kit/CopyOf.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <memory>

namespace vimsel::test {

class RecordedCues final : public SoundCues {
public:
    QList<Cue> played;
    void play(Cue cue, double) override { played.append(cue); }
};

// A dictation controller over fakes of everything it reaches, with a clock
// the test moves.
struct TakeFixture {
    using App = platform::FrontApps::App;

    TempDataFolder data;
    Preferences preferences{data.file(QStringLiteral("preferences.conf"))};
    FakeFileTrash trash{data.path()};
    Store store{data.path(), Store::Services{preferences, trash, true}};
    std::shared_ptr<FakeLocalModel> model = std::make_shared<FakeLocalModel>();
    FakeCloud cloud;
    Cleaner cleaner{model, &cloud};
    FakeTextPaster inserter;
    FakeSpeechCapture transcriber;
    // What the key watch's thread fires when the held trigger goes up.
    std::shared_ptr<TriggerRelease> keyWatchRelease =
        std::make_shared<TriggerRelease>([this] { transcriber.endAudio(); });
    FakeFrontApps apps;
    FakeTakeClock clock;
    RecordedCues cues;
    QList<double> ducks;
    int restores = 0;
    // The recogniser's finishes asked for when the sound was last restored.
    int finishesAtRestore = 0;
    int silentTakes = 0;
    int heardTakes = 0;
    bool wordForWord = false;
    // The focused field: empty, caret at its start.
    std::shared_ptr<FakeTextField> field = std::make_shared<FakeTextField>();
    int fieldLooks = 0;
    std::optional<QString> selection;
    QStringList learned;
    QStringList clipboard;
    std::unique_ptr<LiveDictationController> controller;

    static App editor() { return App{42, 4242, QStringLiteral("org.example.Editor"), QStringLiteral("Editor")}; }

    explicit TakeFixture(double recognizerLimit = 10)
    {
        Settings settings = store.settings();
        settings.cleanupEngine = CleanupEngineKind::basic;
        settings.commandEngine = CleanupEngineKind::apple;
        store.setSettings(settings);
        apps.front = editor();

        LiveDictationController::Services s;
        s.store = &store;
        s.cleaner = &cleaner;
        s.paster = &inserter;
        s.transcriber = &transcriber;
        s.cloud = &cloud;
        s.cues = &cues;
        s.apps = &apps;
        s.clock = &clock;
        s.duck = [this](double level) { ducks.append(level); };
        s.restoreMedia = [this] {
            ++restores;
            finishesAtRestore = transcriber.finishes;
        };
        s.noteSilentTake = [this] { ++silentTakes; };
        s.clearSilentTakes = [this] { ++heardTakes; };
        s.readSelectedText = [this](std::optional<App>) -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> text = selection;
            co_return copyOf(text);
        };
        s.focusedField = [this]() -> QCoro::Task<std::shared_ptr<platform::TextField>> {
            ++fieldLooks;
            std::shared_ptr<platform::TextField> found = field;
            co_return copyOf(found);
        };
        s.learn = [this](std::shared_ptr<platform::TextField>, const QString& text) { learned.append(text); };
        s.wordForWord = [this] { return wordForWord; };
        s.copyToClipboard = [this](const QString& text) { clipboard.append(text); };
        s.recognizerLimit = recognizerLimit;
        s.release = keyWatchRelease;
        controller = std::make_unique<LiveDictationController>(s);
    }

    // The field holds `text` with the caret after it.
    void typedBefore(const QString& text)
    {
        field->value = text;
        field->range = platform::TextField::Range{text.size(), 0};
    }

    void edit(const std::function<void(Settings&)>& change)
    {
        Settings settings = store.settings();
        change(settings);
        store.setSettings(settings);
    }

    void press(bool deferred = false, bool command = false)
    {
        controller->handle(HotkeyMonitor::Event::triggerDown(command, deferred));
    }
    void release(double heldFor) { controller->handle(HotkeyMonitor::Event::triggerUp(heldFor)); }
    void send(HotkeyMonitor::Event::Kind kind) { controller->handle(HotkeyMonitor::Event::of(kind)); }

    // Holds the trigger over a take whose recogniser hears `text`.
    void dictate(const QString& text)
    {
        transcriber.result.text = text;
        press();
        clock.advance(1);
        release(1);
    }
    bool isIdle() const { return controller->phase().kind == DictationController::Phase::Kind::idle; }
    bool isProcessing() const { return controller->phase().kind == DictationController::Phase::Kind::processing; }
};

} // namespace vimsel::test
