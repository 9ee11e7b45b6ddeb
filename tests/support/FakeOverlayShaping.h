#pragma once

#include "platform/OverlayShaping.h"

#include <QHash>
#include <QRegion>

namespace vimsel::test {

// An overlay backend that keeps the last shapes of each window and tells
// the compositor is there or not as a test says.
class FakeOverlayShaping final : public platform::OverlayShaping {
public:
    bool compositing() const override { return composited; }
    void setInputRegion(quintptr window, const QList<QRect>& region) override { input[window] = region; }
    void setBoundingRegion(quintptr window, const QList<QRect>& region) override { bounding[window] = region; }

    void setComposited(bool on)
    {
        composited = on;
        Q_EMIT compositingChanged();
    }
    static QRegion united(const QList<QRect>& rects)
    {
        QRegion region;
        for (const QRect& rect : rects)
            region += rect;
        return region;
    }

    bool composited = false;
    QHash<quintptr, QList<QRect>> input;
    QHash<quintptr, QList<QRect>> bounding;
};

} // namespace vimsel::test
