#include "screen/ScreenTextReader.h"

#include "kit/Graphemes.h"
#include "kit/TimeLimit.h"
#include "store/DiagnosticLog.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

ScreenTextReader::ScreenTextReader(Services services) : m_services(std::move(services)) {}

QSize ScreenTextReader::pictureSize(const QSize& display)
{
    const double longer = std::max({display.width(), display.height(), 1});
    const double scale = std::min(longestSide / longer, 1.0);
    return QSize(std::max(1, int(scale * display.width())), std::max(1, int(scale * display.height())));
}

std::optional<ScreenElement> ScreenTextReader::recognizedLine(const platform::TextRecognizer::Line& line,
                                                              const QSize& picture, const QRectF& in)
{
    if (!(line.confidence >= minConfidence) || picture.isEmpty())
        return std::nullopt;
    const QString text = line.text.trimmed();
    if (Graphemes::count(text) < 2)
        return std::nullopt;
    const double sx = in.width() / picture.width();
    const double sy = in.height() / picture.height();
    const QRectF mapped = QRectF(in.left() + line.box.x() * sx, in.top() + line.box.y() * sy, line.box.width() * sx,
                                 line.box.height() * sy)
                              .normalized()
                              .intersected(in);
    if (!(mapped.width() > 0 && mapped.height() > 0) || mapped.height() > tallestLine)
        return std::nullopt;
    return ScreenElement{0, QString::fromLatin1(ScreenElement::visionTextRole), Graphemes::left(text, 80), mapped,
                         std::nullopt, std::nullopt};
}

QList<ScreenElement> ScreenTextReader::recognize(const std::vector<platform::TextRecognizer::Line>& lines,
                                                 const QSize& picture, const QRectF& in)
{
    if (picture.isEmpty() || !(in.width() > 0 && in.height() > 0))
        return {};
    QList<ScreenElement> out;
    for (const platform::TextRecognizer::Line& line : lines)
        if (std::optional<ScreenElement> element = recognizedLine(line, picture, in))
            out.append(std::move(*element));
    ScreenElement::sortRecognized(out);
    ScreenElement::number(out);
    return out;
}

QCoro::Task<QList<ScreenElement>> ScreenTextReader::recognizedText(quint32 display, QRectF in, double budget)
{
    if (!(budget > 0) || !(in.width() > 0 && in.height() > 0))
        co_return {};
    // The engine's first load (while the user speaks) is not the read's.
    const std::weak_ptr<const bool> life = m_life;
    if (!co_await m_services.recognizer.load() || life.expired())
        co_return {};
    const QDeadlineTimer deadline(qint64(std::min(budget, 3600.0) * 1000));
    auto work = [this, display, in, deadline]() { return captureText(display, in, deadline); };
    try {
        co_return co_await raceTimeout(budget, {}, std::move(work));
    } catch (const TimeoutError&) {
        co_return {};
    }
}

QCoro::Task<QList<ScreenElement>> ScreenTextReader::captureText(quint32 display, QRectF in, QDeadlineTimer deadline)
{
    const std::vector<platform::DisplayList::Display> displays = m_services.displays.displays();
    const auto found = std::find_if(displays.begin(), displays.end(),
                                    [&](const platform::DisplayList::Display& d) { return d.id == display; });
    if (found == displays.end())
        co_return {};

    platform::ScreenCapture::Request request;
    request.area = found->bounds;
    request.size = pictureSize(found->bounds.size());
    request.cursor = false;
    request.leaveOutPid = m_services.ownPid;
    if (hookFilled(bool(m_services.ownWindows), "screen: screen text reader", "own windows"))
        request.keepWindows = m_services.ownWindows();
    const std::weak_ptr<const bool> life = m_life;
    const platform::ScreenCapture::Result shot = co_await m_services.capture.capture(request);
    if (life.expired() || !shot.image || shot.image->isNull() || deadline.hasExpired())
        co_return {};
    const QSize picture = shot.image->size;
    const std::vector<platform::TextRecognizer::Line> lines =
        co_await m_services.recognizer.recognize(*shot.image, deadline.remainingTime() / 1000.0);
    co_return recognize(lines, picture, in);
}

} // namespace vimsel
