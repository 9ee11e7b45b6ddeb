#include "meetings/CaptureSetup.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

// An even number of pixels, towards zero.
int evenPixels(double value)
{
    const auto whole = qint64(value);
    return int(whole / 2 * 2);
}

} // namespace

std::variant<CaptureSetup::Filtered, CaptureError> CaptureSetup::contentFilter(const CaptureRequest::Source& source,
                                                                                const CaptureContent& content)
{
    if (const auto* asked = std::get_if<CaptureRequest::Window>(&source)) {
        const auto listed = std::find_if(content.windows.begin(), content.windows.end(),
                                         [asked](const auto& window) { return window.id == asked->window.id; });
        const platform::WindowList::Window window = listed == content.windows.end() ? asked->window : *listed;
        return Filtered{{CaptureRequest::Window{window}, false, 1}, QSizeF(window.bounds.size())};
    }
    if (content.displays.empty())
        return CaptureError::noDisplay();
    const quint32 id = std::get<CaptureRequest::Display>(source).id;
    const auto listed = std::find_if(content.displays.begin(), content.displays.end(),
                                     [id](const auto& display) { return display.id == id; });
    const platform::DisplayList::Display& display = listed == content.displays.end() ? content.displays.front()
                                                                                      : *listed;
    return Filtered{{CaptureRequest::Display{display.id}, true, 1}, QSizeF(display.bounds.size())};
}

StreamConfiguration CaptureSetup::configuration(const CaptureRequest& request, const ContentFilter& filter,
                                                const QSizeF& sourceSize, const QString& microphoneID)
{
    QSizeF base = sourceSize;
    double scale = filter.scale;
    if (request.canvas) {
        base = QSizeF(*request.canvas);
        scale = 1;
    } else if (request.crop) {
        base = request.crop->size();
    }
    double width = scale * base.width();
    double height = scale * base.height();
    const double longer = std::max(width, height);
    if (longer > request.maxDimension) {
        width = width * request.maxDimension / longer;
        height = height * request.maxDimension / longer;
    }
    StreamConfiguration configuration;
    configuration.output = QSize(evenPixels(width), evenPixels(height));
    configuration.framesPerSecond = request.framesPerSecond;
    configuration.systemAudio = request.systemAudio;
    configuration.microphone = request.microphone;
    if (request.microphone)
        configuration.microphoneID = microphoneID;
    configuration.sourceRect = request.crop;
    configuration.scalesToFit = request.canvas.has_value();
    return configuration;
}

} // namespace vimsel
