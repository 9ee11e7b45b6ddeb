#pragma once

#include "app/AppServices.h"
#include "jobs/BackgroundJobs.h"
#include "jobs/api/NoticeVoice.h"
#include "voice/api/SoundCues.h"

#include <QString>

#include <functional>

// Stand-ins for features that are not built yet. None pretends to work:
// each does nothing, answers "none", or says that its feature is not
// available yet.
namespace vimsel::unavailable {

// Marks every stand-in, so a test of the composed application can tell them
// from real services.
class StandIn {
public:
    virtual ~StandIn() = default;
};

class Meetings final : public MeetingRecorder, public StandIn {
public:
    bool isRecording() const override { return false; }
    bool isPaused() const override { return false; }
    std::optional<QString> error() const override { return m_error; }
    QUuid currentMeetingID() const override { return {}; }
    double elapsed(const QDateTime&) const override { return 0; }
    QCoro::Task<> start(std::optional<QString>, std::optional<bool>) override;
    QCoro::Task<std::optional<Meeting>> stop() override;
    void pause() override {}
    void resume() override {}

private:
    std::optional<QString> m_error;
};

class Video final : public MeetingVideoRecorder, public StandIn {
public:
    State state() const override { return State::idle; }
};

class Director final : public MeetingVideoDirector, public StandIn {
public:
    QCoro::Task<> stopVideo() override;
};

class Detector final : public MeetingDetector, public StandIn {
public:
    void start() override {}
    bool reportsCall() const override { return false; }
    void handleMeetTabEvent(const QString&, const std::optional<QString>&) override {}
};

class TabRecordings final : public TabRecordingReceiver, public StandIn {
public:
    QJsonObject handle(const QString&, const std::optional<QString>&, const QByteArray&, const QJsonObject&) override;
};

class Pipeline final : public RecordingPipeline, public StandIn {
public:
    QCoro::Task<> transcribe(Recording) override;
    QCoro::Task<> summarizeRecording(Recording, bool) override;
    QCoro::Task<> summarizeMeeting(Meeting) override;
    QCoro::Task<ImportResult> importVideo(QString, QString) override;
};

class Recovery final : public RecordingRecovery, public MeetingRecovery, public StandIn {
public:
    QCoro::Task<QList<Recording>> recoverAll() override;
    std::optional<Meeting> recoverInterrupted(Store&) override { return std::nullopt; }
};

// Every start-only service, and the rest that have nothing to show.
class Quiet final : public ConnectorSuggestions,
                    public SkillResearch,
                    public HelperDock,
                    public MeetingCountdown,
                    public RoutineRunner,
                    public StandIn {
public:
    void start() override {}
};

class Suggestions final : public DaySuggestions, public StandIn {
public:
    void start() override {}
};

class Silent final : public BrowserSetup,
                     public StickyCards,
                     public PeepPrompt,
                     public SuggestionOffer,
                     public ClearTray,
                     public HandOff,
                     public SuggestionStrip,
                     public MeetingNotesExport,
                     public TourMusic,
                     public NoticeVoice,
                     public StandIn {
public:
    void refreshCopy() override {}
    void load() override {}
    void watch(MeetingDetector&) override {}
    void show(const QVariantList&) override {}
    bool hasMarks() const override { return false; }
    void clearEverything() override {}
    void beginRegionPick() override {}
    QWindow* panel() const override { return nullptr; }
    void exportMeeting(const Meeting&) override {}
    void setWanted(bool) override {}
    void stop() override {}
    void speak(const QString&) override {}
};

// Meeting links open the Meetings page until meetings can be found.
class Links final : public MeetingLinks, public StandIn {
public:
    explicit Links(std::function<void()> openMeetingsPage) : m_open(std::move(openMeetingsPage)) {}
    void openWatchLink(const QUuid&) override
    {
        if (m_open)
            m_open();
    }

private:
    std::function<void()> m_open;
};

} // namespace vimsel::unavailable
