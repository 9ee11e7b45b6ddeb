#include "meetings/SegmentStreamFactory.h"

#include "platform/SpeechRecognizer.h"
#include "speech/OnDeviceSpeech.h"
#include "speech/RecognizerSegmentStream.h"

namespace vimsel {

QCoro::Task<SegmentStreamFactory> makeSegmentStreamFactory(platform::SpeechRecognitionService& speech, QString localeID,
                                                           std::function<void(const MeetingSegment&)> onSegment)
{
    // Named: g++ 12 may destroy temporaries of a co_await expression twice.
    QCoro::Task<std::shared_ptr<platform::SpeechRecognizer>> finding = onDeviceRecognizer(speech, localeID);
    const std::shared_ptr<platform::SpeechRecognizer> recognizer = co_await std::move(finding);
    const QString locale = recognizer->localeId();
    platform::SpeechRecognitionService* service = &speech;
    co_return [service, locale, onSegment](const QString& speaker) -> std::unique_ptr<MeetingTranscriptStream> {
        return std::make_unique<RecognizerSegmentStream>(*service, speaker, locale, onSegment, 6000,
                                                         meetingBacklogSeconds);
    };
}

} // namespace vimsel
