#pragma once

#include "dictation/api/DictationController.h"
#include "meetings/api/MeetingDetector.h"
#include "meetings/api/MeetingVideoRecorder.h"
#include "talk/api/AssistantController.h"

#include <QSizeF>

#include <optional>

namespace vimsel {

// The published state of the services the island watches, and the rules
// that turn it into whether the island is up, takes clicks and which face
// it shows.
struct IslandState {
    enum class Face { dictation, talk, prompt, saving, meeting, working };

    DictationController::Phase phase;
    bool handsFree = false;
    bool inserted = false;
    bool meetingRecording = false;
    bool meetingPaused = false;
    MeetingVideoRecorder::State video = MeetingVideoRecorder::State::idle;
    std::optional<MeetingDetector::Prompt> prompt;
    bool directorHasNote = false;
    AssistantController::State assistant;
    bool jobsWorking = false;

    bool dictationIdle() const { return phase.kind == DictationController::Phase::Kind::idle; }
    bool assistantIdle() const { return assistant.kind == AssistantController::State::Kind::idle; }

    // The island should be up.
    bool wantsVisible() const;
    // Whether the island takes clicks, by the dictation and meeting state,
    // and by the assistant's; none while the rule leaves it unchanged.
    bool clickRuleA() const;
    std::optional<bool> clickRuleB() const;
    Face face() const;

    // The bar's height and the housing gap for a notch of that size.
    static double bar(double notchWidth, double notchHeight) { return notchWidth > 0 ? notchHeight : 34; }
    static double notch(double notchWidth) { return notchWidth > 0 ? notchWidth : 0; }
    // The shape of the closed island: the housing, else 120 × 0.
    static QSizeF closedSize(double notchWidth, double notchHeight);
    // The open size of the fixed-size faces; talk and dictation come from their looks.
    QSizeF fixedFaceSize(Face face, double bar, double notch) const;
};

} // namespace vimsel
