#pragma once

#include "kit/mark/PanelTrace.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>

class QQuickItem;

namespace vimsel {

class PaperStroke;

// The pen running once round a new board's paper on the ink stage: the
// outline drawn clockwise from the top-left corner up to the progress, with
// the orb at the pen's tip. Each side is an item of its own, so that without
// a compositor only the ink is drawn, never the paper's inside.
class PaperTrace final : public TraceDrawing {
public:
    // `frame` is in the coordinates of `stage`.
    PaperTrace(QQuickItem& stage, const QRectF& frame);
    ~PaperTrace() override;

    void setProgress(double fraction) override;
    void fadeOutAndRemove(double seconds) override;

    // The pen's tip at a fraction of the way round.
    static QPointF tip(const QRectF& frame, double fraction);

private:
    QRectF m_frame;
    QList<QPointer<PaperStroke>> m_sides;
    QPointer<QQuickItem> m_orb;
};

} // namespace vimsel
