#pragma once

#include "platform/DisplayList.h"
#include "platform/ScreenCapture.h"
#include "platform/TextRecognizer.h"
#include "screen/api/ScreenElement.h"

#include <QCoro/QCoroTask>

#include <QDeadlineTimer>
#include <QList>
#include <QRectF>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vimsel {

// Text recognised in a picture of one display (without the pointer and
// without our panels), as elements of role "AXVisionText". Main thread; the
// capture and the recognition run on their own workers.
class ScreenTextReader {
public:
    struct Services {
        platform::DisplayList& displays;
        platform::ScreenCapture& capture;
        platform::TextRecognizer& recognizer;
        // Our windows that stay in the picture.
        std::function<QSet<quint64>()> ownWindows;
        // Our process, whose other windows are left out.
        qint64 ownPid = 0;
    };

    static constexpr int longestSide = 3200;
    static constexpr double minConfidence = 0.4;
    static constexpr double tallestLine = 120;

    explicit ScreenTextReader(Services services);

    // The lines numbered in reading order; empty when the budget is not above
    // 0, the rectangle has no area, the budget runs out (the recognition is
    // stopped then, and a late answer dropped) or anything fails. The budget
    // starts once the recogniser is loaded.
    QCoro::Task<QList<ScreenElement>> recognizedText(quint32 display, QRectF in, double budget);

    // The picture's size for a display: its size, scaled down to at most
    // 3200 pixels on the longer side.
    static QSize pictureSize(const QSize& display);
    // The recognised lines mapped onto `in` and numbered in reading order.
    static QList<ScreenElement> recognize(const std::vector<platform::TextRecognizer::Line>& lines,
                                          const QSize& picture, const QRectF& in);
    // One line, or none when it is unsure, shorter than 2 characters, or
    // taller than 120 points once mapped.
    static std::optional<ScreenElement> recognizedLine(const platform::TextRecognizer::Line& line,
                                                       const QSize& picture, const QRectF& in);

private:
    QCoro::Task<QList<ScreenElement>> captureText(quint32 display, QRectF in, QDeadlineTimer deadline);

    Services m_services;
    // A capture the caller stopped waiting for may end after the reader is
    // gone; it finds this expired then.
    std::shared_ptr<const bool> m_life = std::make_shared<const bool>(true);
};

} // namespace vimsel
