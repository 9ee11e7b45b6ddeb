#include "meetings/api/MeetingVideoRecorder.h"

#include "meetings/CaptureRequest.h"

namespace vimsel {

void MeetingVideoRecorder::start(const CaptureRequest&) {}

QCoro::Task<std::optional<Recording>> MeetingVideoRecorder::stop()
{
    co_return std::nullopt;
}

QCoro::Task<> MeetingVideoRecorder::cancel()
{
    co_return;
}

QCoro::Task<> MeetingVideoRecorder::pause()
{
    co_return;
}

QCoro::Task<> MeetingVideoRecorder::resume()
{
    co_return;
}

QCoro::Task<> MeetingVideoRecorder::privacyPause()
{
    co_return;
}

QCoro::Task<> MeetingVideoRecorder::switchSource(const std::variant<CaptureDisplay, CaptureWindow>&,
                                                 const std::optional<QRectF>&)
{
    co_return;
}

} // namespace vimsel
