#pragma once

#include "speech/MeetingTranscriptStream.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace vimsel {

namespace platform {
class SpeechRecognitionService;
}

// Makes the transcript stream of each meeting side.
using SegmentStreamFactory = std::function<std::unique_ptr<MeetingTranscriptStream>(const QString& speaker)>;

// At most this much audio of one side waits for recognition; past it the
// side's audio is left out (and counted) rather than queued, so that a stop
// never waits for long.
constexpr double meetingBacklogSeconds = 300;

// The factory for the language: on-device recognizer streams. Throws the
// speech area's TranscriberError when the language has no on-device model
// or recognition is not allowed. `onSegment` is called on the streams'
// threads.
QCoro::Task<SegmentStreamFactory> makeSegmentStreamFactory(platform::SpeechRecognitionService& speech, QString localeID,
                                                           std::function<void(const MeetingSegment&)> onSegment);

} // namespace vimsel
