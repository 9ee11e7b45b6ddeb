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

class Video final : public MeetingVideoRecorder, public StandIn {
public:
    State state() const override { return State::idle; }
};

class Director final : public MeetingVideoDirector, public StandIn {
public:
    QCoro::Task<> stopVideo() override;
};

class TabRecordings final : public TabRecordingReceiver, public StandIn {
public:
    QJsonObject handle(const QString&, const std::optional<QString>&, const QByteArray&, const QJsonObject&) override;
};

} // namespace vimsel::unavailable
