#pragma once

#include "island/CallPrompt.h"
#include "island/DictationLook.h"
#include "island/TalkLook.h"
#include "island/WorkingFace.h"
#include "meetings/api/MeetingVideoDirector.h"

#include <QVariantMap>

namespace vimsel {

// What each island face draws, decided here and handed to QML as maps of
// texts, sizes, palette names and flags. Marks are {kind, still, done,
// steps} with the kind as MarkState::Kind.
namespace islandfaces {

struct DictationInput {
    DictationLook look;
    bool handsFree = false;
    bool command = false;
    bool otherSoundLowered = false;
    double takeSeconds = 0;
    std::optional<QString> targetAppName;
    double meetingSeconds = 0;
};
QVariantMap dictation(const DictationInput& in);
// "%d:%02d" of the take's seconds, "1 min left" from 540 s.
QString handsFreeClock(double seconds);

struct TalkInput {
    AssistantController::State state;
    QString caption;
    QList<JobSnapshot> jobs;
    TalkLook::Context context;
    AssistantController::Purpose purpose = AssistantController::Purpose::talk;
    IslandKeys keys;
    std::optional<QString> frontOtherApp; // the app in front when it is not this one
};
QVariantMap talk(const TalkInput& in);
QVariantMap guide(const GuideCard& card);

struct PromptInput {
    QString app;
    int remaining = CallPromptMemory::offerSeconds;
    bool videoOn = false;
    bool canRecordWindow = false;
    bool playful = false;
};
QVariantMap prompt(const PromptInput& in);

struct MeetingInput {
    bool paused = false;
    std::optional<QString> note;
    MeetingVideoDirector::Source source = MeetingVideoDirector::Source::none;
    double seconds = 0;
};
QVariantMap meeting(const MeetingInput& in);
// "%02d:%02d", or "%d:%02d:%02d" from one hour.
QString timestampText(double seconds);

QVariantMap working(const QList<JobSnapshot>& running, const WorkingFace& face, double notch);

} // namespace islandfaces
} // namespace vimsel
