#pragma once

#include "kit/StartableService.h"
#include "store/Meeting.h"

#include <functional>
#include <optional>

namespace vimsel {

// Call detection.
class MeetingDetector : public StartableService {
public:
    // The offer to take notes on a call found going on.
    struct Prompt {
        QString app;
        QString title;
        bool operator==(const Prompt&) const = default;
    };

    // Asked first by each scan; while it answers true the scan does nothing.
    std::function<bool()> isBusy;
    // True while a scan found a call going on.
    virtual bool reportsCall() const = 0;
    // "joined" or "left" from the extension's call tab.
    virtual void handleMeetTabEvent(const QString& event, const std::optional<QString>& title) = 0;
    // The offer now shown, if any.
    virtual std::optional<Prompt> prompt() const { return std::nullopt; }
    // Withdraws the offer and takes notes, with video when `video`.
    virtual void acceptPrompt(bool video) { (void)video; }
    // Withdraws the offer and holds further offers off.
    virtual void dismissPrompt() {}
    // Called after `prompt` was published, also for the same offer again.
    std::function<void()> onPromptChanged;
};

} // namespace vimsel
