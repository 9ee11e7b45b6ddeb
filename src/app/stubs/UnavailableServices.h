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

// Every service that has nothing to show.
class Silent final : public BrowserSetup,
                     public StickyCards,
                     public PeepPrompt,
                     public ClearTray,
                     public HandOff,
                     public SuggestionStrip,
                     public TourMusic,
                     public NoticeVoice,
                     public StandIn {
public:
    void refreshCopy() override {}
    void load() override {}
    void watch(MeetingDetector&) override {}
    bool hasMarks() const override { return false; }
    void clearEverything() override {}
    void beginRegionPick() override {}
    QWindow* panel() const override { return nullptr; }
    void setWanted(bool) override {}
    void stop() override {}
    void speak(const QString&) override {}
};

} // namespace vimsel::unavailable
