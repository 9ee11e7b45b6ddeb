#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace vimsel {

// The call prompt's memory: which call it was, when it was last offered
// and the user's video choice, so a rebuilt face keeps its countdown.
struct CallPromptMemory {
    QString key; // app + "|" + title
    double at = 0; // seconds on the island's clock
    std::optional<bool> video;

    static constexpr int offerSeconds = 25;

    static std::optional<CallPromptMemory>& shared();
    // The controller's renewal on every publication of a prompt.
    static void renew(std::optional<CallPromptMemory>& memory, const QString& key, double now);
};

// The call prompt face's countdown and video choice.
struct CallPrompt {
    QString key;
    double shownAt = 0;
    std::optional<bool> video;

    // Seconds left of the offer at `now`: 25 − whole seconds since the
    // start, never below 0.
    int remaining(const std::optional<CallPromptMemory>& memory, double now) const;
    // Whether video is on, from the choice, the setting and whether a
    // window can be recorded here.
    bool videoOn(bool meetingVideoSetting, bool canRecordWindow) const;
    // When first shown or the app changed: take the memory's start and
    // choice while it is for this call and younger than 25 s, else start anew.
    void syncMemory(std::optional<CallPromptMemory>& memory, double now);
    // The user toggled video.
    void chooseVideo(std::optional<CallPromptMemory>& memory, bool on);
};

} // namespace vimsel
