#pragma once

#include "kit/StartableService.h"
#include "meetings/api/CalendarEventBrief.h"
#include "store/Meeting.h"

#include <QList>

#include <QCoroTask>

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
    // Takes notes for a calendar meeting (the countdown's Take notes).
    virtual void startNotes(const QString& title) { (void)title; }
    // Called after `prompt` was published, also for the same offer again:
    // the island listens on the first, the meeting prompt cue on the second.
    std::function<void()> onPromptChanged;
    std::function<void()> onPromptCue;
    // What a detector calls after it published `prompt`.
    void promptPublished()
    {
        if (onPromptChanged)
            onPromptChanged();
        if (onPromptCue)
            onPromptCue();
    }
    // Today's remaining timed events from now until 23:59, earliest first,
    // at most `limit`; empty unless the calendar may be read. Read off the
    // main thread.
    virtual QCoro::Task<QList<CalendarEventBrief>> todaysEvents(int limit) const
    {
        (void)limit;
        co_return QList<CalendarEventBrief>();
    }
};

} // namespace vimsel
