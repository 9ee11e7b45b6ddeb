#pragma once

#include "cloud/CleanupContext.h"
#include "dictation/CleanupAnswer.h"
#include "dictation/TakeClock.h"
#include "dictation/api/DictationController.h"
#include "dictation/api/TextPaster.h"
#include "platform/FrontApps.h"
#include "platform/TextFields.h"
#include "speech/SpeechCapture.h"
#include "store/Settings.h"
#include "voice/api/SoundCues.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class Cleaner;
class CloudService;
class Store;
class TriggerRelease;

// The dictation take from the held trigger to the inserted text: the phase
// machine, the processing of the finished take and its delivery. Main
// thread; one per process.
class LiveDictationController final : public DictationController {
    Q_OBJECT
public:
    using App = platform::FrontApps::App;

    struct Services {
        Store* store = nullptr;
        Cleaner* cleaner = nullptr;
        TextPaster* paster = nullptr;
        SpeechCapture* transcriber = nullptr;
        CloudService* cloud = nullptr;
        SoundCues* cues = nullptr;
        platform::FrontApps* apps = nullptr;
        TakeClock* clock = nullptr;
        // Other sound lowered to a level, and restored.
        std::function<void(double)> duck;
        std::function<void()> restoreMedia;
        std::function<void()> stopNotchTour;
        std::function<void()> noteSilentTake;
        std::function<void()> clearSilentTakes;
        // The text selected in the app, for a command.
        std::function<QCoro::Task<std::optional<QString>>(std::optional<App>)> readSelectedText;
        // The field with the keyboard focus, looked up off the main thread;
        // none when the focus is on no text field.
        std::function<QCoro::Task<std::shared_ptr<platform::TextField>>()> focusedField;
        // Starts the vocabulary learner on the field with the inserted text.
        std::function<void(std::shared_ptr<platform::TextField>, const QString&)> learn;
        // The "dictateWordForWord" preference.
        std::function<bool()> wordForWord;
        // The dictation guidance of the skills that fit an app.
        std::function<QCoro::Task<QString>(QString appID)> skillGuidance;
        // This program's own app id, and a commit into its focused field
        // (false when no field takes text).
        QString ownAppID;
        std::function<bool(const QString&)> insertIntoOwnWindow;
        // Leaves the text on the clipboard when it could not be pasted.
        std::function<void(const QString&)> copyToClipboard;
        // Armed while the held trigger's release ends the take.
        std::shared_ptr<TriggerRelease> release;
        // Limits in seconds.
        double recognizerLimit = 8;
        double activationLimit = 0.5;
    };

    static constexpr int levelCount = 22;

    explicit LiveDictationController(Services services, QObject* parent = nullptr);
    ~LiveDictationController() override;

    Phase phase() const override { return m_phase; }
    bool handsFree() const override { return m_handsFree; }
    std::optional<QString> lastResult() const override { return m_lastResult; }
    DictationMode mode() const override { return m_mode; }
    QList<float> levels() const override { return m_levels; }
    QString liveText() const override { return m_liveText; }
    bool inserted() const override { return m_inserted; }
    std::optional<int> selectionSentences() const override { return m_selectionSentences; }
    bool messageIsProblem() const override { return m_messageIsProblem; }
    double takeSeconds() const override;
    std::optional<QString> targetAppName() const override;
    std::optional<CleanupEngineKind> lastEngine() const { return m_lastEngine; }
    double startedAt() const { return m_startedAt; }
    int takeNumber() const { return m_takeNumber; }

    void handle(const HotkeyMonitor::Event& event) override;
    void begin(DictationMode mode, bool handsFree) override;
    void finish() override;
    // Ends a recording, or the waits of a take being processed.
    void cancel(bool silently) override;
    void switchToCommand();
    void fail(const QString& message, SoundCues::Cue cue);
    void showMessage(const QString& text, bool isProblem) override;
    void pasteLast() override;
    // The learner added a word.
    void noteLearned(const QString& word);

    static QString notInsertedMessage() { return QStringLiteral("Couldn't paste here – the text is on the clipboard."); }
    // A paste that failed and gave the user's clipboard back.
    static QString tryAgainMessage() { return QStringLiteral("Couldn't paste here – Ctrl+Super+V tries again."); }
    // Seconds a message stays: one word 1.2, wrapping at 378 pt 4.0, else 2.4.
    static double readingTime(const QString& text);
    // Sentences of a command's text; none when blank.
    static std::optional<int> sentenceCount(const std::optional<QString>& text);
    // The take's description for the clean-up engines. The skills' guidance
    // is awaited; nothing of the controller is read after it.
    QCoro::Task<CleanupContext> cleanupContext() const;

Q_SIGNALS:
    // A take dictated into this program's own window where no field takes text.
    void dictatedIntoOwnWindow(const QString& text);
    // The recogniser of the current take started or failed to; the
    // selection for a command was read; the take's field was looked up;
    // the delivery of the finished take was got ready.
    void startSettled();
    void selectionSettled();
    void fieldSettled();
    void deliveryPrepared();

private:
    // What the delivery of a finished take needs besides its text, got
    // ready from key-up on while the recogniser finishes: the field and
    // whether the text needs a blank before it, and the paste's set-up.
    struct Prepared {
        std::shared_ptr<platform::TextField> field;
        bool leadingSpace = false;
        std::shared_ptr<TextPaster::SetUp> paste;
    };

    struct Delivery {
        QString text;
        QString raw;
        CleanupEngineKind engine = CleanupEngineKind::basic;
        std::optional<QString> instruction;
        bool command = false;
        double seconds = 0;
    };

    void setPhase(Phase phase);
    void setHandsFree(bool on);
    void setMode(DictationMode mode);
    void setLiveText(const QString& text);
    void setInserted(bool on);
    // Arms the trigger's release while it ends the take: a held take records.
    void armRelease();
    void cancelTimer(std::optional<TakeClock::TimerID>& timer);
    void play(SoundCues::Cue cue);
    void restoreMedia();
    // Readies the local model for the mode's prompt, unless the take moved
    // on meanwhile.
    QCoro::Task<> prewarm(DictationMode mode);
    void readSelection();
    QCoro::Task<> readSelectedText(int read, std::optional<App> app);
    QCoro::Task<> lookUpField(int take);
    // The take's field as it stands at its end: the one found when the
    // take began while it keeps the focus, else the focused one now.
    QCoro::Task<std::shared_ptr<platform::TextField>> deliveryField(int take);
    QCoro::Task<> prepareDelivery(int take);
    // The take's prepared delivery, once ready; none when the take ended.
    QCoro::Task<std::optional<Prepared>> preparedDelivery(int take);
    bool isBeingProcessed(int take) const;
    void noteLevel(float level);
    bool isCurrent(int take) const;

    QCoro::Task<> startRecording(int take);
    QCoro::Task<> pasteAgain(QString text);
    QCoro::Task<> processTake(int take);
    QCoro::Task<std::optional<Delivery>> dictationText(QString transcript, double seconds, CleanupContext context,
                                                      int take);
    QCoro::Task<> deliver(Delivery delivery, int take);
    void addHistory(const Delivery& delivery, const std::optional<App>& target);

    Services m_services;
    Phase m_phase = Phase::idle();
    DictationMode m_mode = DictationMode::dictation;
    bool m_handsFree = false;
    QList<float> m_levels;
    std::optional<QString> m_lastResult;
    std::optional<CleanupEngineKind> m_lastEngine;
    QString m_liveText;
    bool m_inserted = false;
    std::optional<int> m_selectionSentences;
    bool m_messageIsProblem = false;

    double m_startedAt = 0;
    float m_peakLevel = 0;
    std::optional<App> m_targetApp;
    bool m_ignoreNextUp = false;
    std::optional<double> m_lastTapAt;
    int m_takeNumber = 0;
    // Which selection read is current, and its text once read.
    int m_selectionRead = 0;
    std::optional<std::optional<QString>> m_selection;
    // The field focused when the take began, once looked up.
    std::optional<std::shared_ptr<platform::TextField>> m_field;
    std::optional<Prepared> m_prepared;
    bool m_starting = false;
    std::optional<QString> m_startError;
    DictationMode m_pendingMode = DictationMode::dictation;
    std::optional<TakeClock::TimerID> m_pendingBegin;
    std::optional<TakeClock::TimerID> m_messageTimer;
    std::optional<TakeClock::TimerID> m_insertedTimer;
    std::optional<TakeClock::TimerID> m_maxLengthTimer;
    std::optional<TakeClock::TimerID> m_duckTimer;
    double m_levelPublishedAt = -1e9;
    float m_levelSinceLastPublish = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vimsel
