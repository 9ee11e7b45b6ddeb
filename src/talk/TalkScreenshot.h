#pragma once

#include "platform/DisplayList.h"
#include "platform/ScreenCapture.h"
#include "talk/TalkContext.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSet>

#include <exception>
#include <functional>
#include <optional>

namespace vimsel {

// A capture that could not be made; the text is what the user is told.
class ScreenshotError : public std::exception {
public:
    enum class Kind { noDisplay, failed };
    ScreenshotError(Kind kind, QString text)
        : m_kind(kind)
        , m_text(std::move(text))
    {
    }
    Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return "capture failed"; }

private:
    Kind m_kind;
    QString m_text;
};

// The screenshot Talk sends: the display it is about, our panels left out
// and our real windows kept, the pointer drawn, scaled by the capture to
// its longest side, the user's strokes burnt in, as JPEG at 0.72.
class TalkScreenshot {
public:
    using Stroke = QList<QPointF>;

    struct Services {
        platform::ScreenCapture* capture = nullptr;
        platform::DisplayList* displays = nullptr;
        qint64 ownPid = 0;
        // Window ids of our real windows (main thread).
        std::function<QSet<quint64>()> ownRealWindows;
        std::function<QDateTime()> now;
    };

    explicit TalkScreenshot(Services services);
    const Services& services() const { return m_services; }

    // 2048 for a display wider than 1.9 times its height, else 1344.
    static int longestSide(const QRectF& display);
    static QSize pixelSize(const QSize& bounds, int maxEdge);
    static double recognitionBudget(const QRectF& display);
    // Red strokes over the picture of `display`; none when nothing can be drawn.
    static std::optional<QImage> imageWithStrokes(const QList<Stroke>& strokes, const QImage& image,
                                                  const QRectF& display);

    // Throws ScreenshotError.
    QCoro::Task<ScreenShot> capture(std::optional<QRect> around, int maxEdge, QList<Stroke> strokes);

    // The display under the pointer; the main one when it cannot be found.
    QRect displayBoundsUnderMouse() const;

private:
    Services m_services;
};

} // namespace vimsel
