#pragma once

#include "meetings/CallWindowFinder.h"
#include "meetings/api/MeetingVideoDirector.h"
#include "meetings/api/MeetingVideoRecorder.h"
#include "platform/Clock.h"

#include <QObject>

#include <memory>
#include <optional>

namespace vimsel {

// Decides what a meeting's video shows: finds the call's window and films
// it, follows a presentation to the display that holds the window and back,
// and privacy-pauses while a browser call's tab is not the one its window
// shows. Checks every 1.5 s from begin() to stop() or cancel(). Main thread.
class CallVideoDirector final : public QObject, public MeetingVideoDirector {
public:
    struct Services {
        MeetingVideoRecorder& recorder;
        CallWindowFinder::Services finder;
        platform::Clock& clock;
    };
    using Target = CallWindowFinder::Target;

    explicit CallVideoDirector(const Services& services);
    ~CallVideoDirector() override;

    std::optional<QString> videoNote() const override { return m_note; }
    Source source() const override { return m_source; }
    QCoro::Task<> stopVideo() override;

    void begin(const QUuid& meetingID, const std::optional<QString>& title, const std::optional<QString>& app) override;
    bool isRecording() const override { return m_meetingID.has_value(); }
    void pause() override;
    void resume() override;
    QCoro::Task<> stop() override;
    // Ends the video and discards everything recorded.
    QCoro::Task<> cancel();

    // The call window once found.
    const std::optional<Target>& target() const { return m_target; }

    // The case name the log uses.
    static QString sourceName(Source source);

private:
    void schedule();
    void tick();
    QCoro::Task<> lookForWindow();
    QCoro::Task<> check();
    QCoro::Task<> checkCapture();
    QCoro::Task<> applyPresenting();
    QCoro::Task<> end(bool keep);
    bool capturing() const;
    CaptureRequest meetingRequest(const Target& target) const;
    void setStatus(Source source, const std::optional<QString>& note);
    void reset();

    MeetingVideoRecorder& m_recorder;
    CallWindowFinder m_finder;
    platform::Clock& m_clock;
    Source m_source = Source::none;
    std::optional<QString> m_note;
    std::optional<QUuid> m_meetingID;
    std::optional<QString> m_title;
    std::optional<QString> m_appHint;
    std::optional<Target> m_target;
    std::unique_ptr<platform::Clock::Timer> m_timer;
    bool m_presenting = false;
    bool m_applying = false;
    // A tick's reads are in flight.
    bool m_checking = false;
};

} // namespace vimsel
