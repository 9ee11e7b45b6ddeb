/*
 * Runs the pen over one display: penOut() picks the stage, lays a canvas on it and takes the
 * pointer, penAway() gives the pointer back, and clear() removes the marks. The canvas reports
 * changed strokes, which sets the mark flag and refreshes the clear tray. Marks left after the pen
 * is away wait for a timer, unless they are kept or a question collects them first. The stage is
 * held as a plain pointer, so the guarded pointer to its root item tells whether it still exists.
 */
#include "screen/PenBoard.h"

#include "store/DiagnosticLog.h"

#include <QQuickItem>

#include <cmath>

namespace vimsel {

PenBoard::PenBoard(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    if (!m_deps.clock)
        m_deps.clock = &platform::Clock::system();
    m_moveTimer.setInterval(1000 / 60);
    m_moveTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_moveTimer, &QTimer::timeout, this, &PenBoard::followPointer);
    if (hookFilled(bool(m_deps.stage), "screen: pen board", "stage")) {
        // A display that changed takes its stage, and the marks on it, along.
        connect(m_deps.stage, &InkStage::stagesChanged, this, [this] {
            // A root that still exists means our stage survived the change, and the drawing goes
            // on.
            if (!m_on || m_onRoot)
                return;
            // Dropped first, so that releasePointer(), reached through penAway(), doesn't touch a
            // stage that is gone.
            m_on = nullptr;
            if (m_drawing)
                penAway(0, false);
            // Also cancels the clear timer that penAway() starts when there are marks.
            clear();
        });
    }
}

PenBoard::~PenBoard()
{
    if (m_drawing)
        releasePointer();
}

void PenBoard::log(const QString& line) const
{
    if (m_deps.log)
        m_deps.log(line);
    else
        diagnosticLog(line);
}

void PenBoard::releasePointer()
{
    if (m_on && m_onRoot)
        m_on->window().setTakesPointer(false);
}

void PenBoard::penOut(bool followsPointer)
{
    if (m_drawing || !hookFilled(bool(m_deps.stage), "screen: pen board", "stage"))
        return;
    const QList<InkDisplay> displays = m_deps.stage->displays();
    if (displays.isEmpty())
        return;
    const QPointF pointer = m_deps.pointer ? m_deps.pointer() : QPointF();
    // The first display serves when the pointer is on none of them. Left and top edges belong to a
    // display, right and bottom ones don't: with displays at 0 to 1920 and 1920 to 3840, x = 1920
    // picks the second.
    QRectF frame = displays.first().frame;
    for (const InkDisplay& display : displays) {
        const QRectF& f = display.frame;
        if (pointer.x() >= f.left() && pointer.x() < f.right() && pointer.y() >= f.top() && pointer.y() < f.bottom()) {
            frame = f;
            break;
        }
    }
    InkStage::Stage* stage = m_deps.stage->stageFor(frame);
    if (!stage)
        return;
    // Without this, a clear still pending from the last penAway() would wipe the marks while
    // drawing goes on.
    m_clearTimer.reset();

    // Old marks stay only on the same stage with unchanged bounds, since strokes are stored
    // relative to the canvas. Otherwise a new canvas replaces the old one.
    const bool kept = m_hasMarks && m_canvas && m_canvas->screenFrame == stage->bounds() && m_onRoot == stage->root();
    if (!kept)
        m_canvas = std::make_unique<BoardCanvas>();
    m_canvas->screenFrame = stage->bounds();
    m_canvas->followsPointer = followsPointer;
    log(QStringLiteral("draw: pen out on %1x%2").arg(qint64(frame.width())).arg(qint64(frame.height())) +
        (kept ? QStringLiteral(", marks kept") : QString()));
    QPointer<PenBoard> weak(this);
    m_canvas->onChange = [weak] {
        if (weak)
            weak->strokesChanged();
    };
    // This sets the visual parent only. The board keeps ownership, so the canvas outlives a stage
    // root that is destroyed.
    m_canvas->setParentItem(stage->root());
    m_canvas->setPosition({0, 0});
    m_canvas->setSize(stage->bounds().size());
    m_canvas->setVisible(true);
    m_on = stage;
    m_onRoot = stage->root();
    stage->window().setTakesPointer(true);
    m_drawing = true;
    // Comes after m_drawing is set, so a tray refresh already sees the pen as out.
    setHasMarks(kept);

    m_moveTimer.stop();
    if (followsPointer) {
        // Forgetting the last position makes the direct call below place the tip even if the
        // pointer hasn't moved since last time.
        m_lastPointer.reset();
        m_moveTimer.start();
        followPointer();
    }
}

void PenBoard::followPointer()
{
    if (!m_drawing || !m_canvas || !m_on)
        return;
    const QPointF location = m_deps.pointer ? m_deps.pointer() : QPointF();
    // Skipped moves don't update the stored position, so slow drift adds up: 100 to 100.4 is
    // ignored, and 100.5 then moves the tip.
    if (m_lastPointer && std::abs(location.x() - m_lastPointer->x()) < 0.5 &&
        std::abs(location.y() - m_lastPointer->y()) < 0.5)
        return;
    m_lastPointer = location;
    if (!m_canvas->buttonDown())
        m_canvas->setTip(location - m_canvas->screenFrame.topLeft());
}

void PenBoard::strokesChanged()
{
    if (m_canvas && !m_canvas->meaningfulStrokes().isEmpty()) {
        if (!m_hasMarks)
            log(QStringLiteral("draw: first stroke"));
        setHasMarks(true);
    } else {
        setHasMarks(false);
    }
}

void PenBoard::setHasMarks(bool marks)
{
    const bool changed = marks != m_hasMarks;
    // Stored before the hook runs, so a tray that asks hasMarks() gets the new value. Setting the
    // same value again doesn't call the hook.
    m_hasMarks = marks;
    if (changed && hookFilled(bool(m_deps.refreshClearTray), "screen: pen board", "refresh clear tray"))
        m_deps.refreshClearTray();
}

void PenBoard::penAway(double clearAfter, bool keep)
{
    if (!m_drawing)
        return;
    log(QStringLiteral("draw: pen away, %1 strokes kept").arg(m_canvas ? m_canvas->meaningfulStrokes().size() : 0));
    m_moveTimer.stop();
    if (m_canvas) {
        m_canvas->setButtonDown(false);
        m_canvas->setTip(std::nullopt);
    }
    releasePointer();
    m_drawing = false;
    // With no marks there is nothing to wait for, so the canvas is hidden at once, even when keep
    // is set.
    if (!m_hasMarks) {
        clear();
        return;
    }
    if (keep)
        return;
    QPointer<PenBoard> weak(this);
    m_clearTimer = m_deps.clock->after(clearAfter, [weak] {
        if (!weak)
            return;
        weak->log(QStringLiteral("draw: no question for the circle, cleared"));
        weak->clear();
    });
}

// Works with the pen out or away, and can be called twice. The emptied canvas stays hidden until
// the next penOut() replaces it.
void PenBoard::clear()
{
    m_clearTimer.reset();
    m_moveTimer.stop();
    if (m_canvas) {
        m_canvas->setButtonDown(false);
        m_canvas->setTip(std::nullopt);
    }
    if (m_drawing)
        releasePointer();
    m_drawing = false;
    // The flag falls before the canvas is emptied, so a change reported by the emptying finds it
    // already false and causes no second refresh.
    setHasMarks(false);
    if (m_canvas) {
        m_canvas->empty();
        m_canvas->setVisible(false);
    }
}

QList<DrawingBoard::Stroke> PenBoard::handedOut() const
{
    QList<Stroke> strokes;
    if (!m_canvas)
        return strokes;
    const QPointF origin = m_canvas->screenFrame.topLeft();
    for (const Stroke& stroke : m_canvas->meaningfulStrokes()) {
        Stroke global;
        for (const QPointF& point : stroke)
            global.append(point + origin);
        // Strokes go out in screen coordinates: (10, 20) on a display at (1920, 0) becomes (1930,
        // 20).
        strokes.append(global);
    }
    return strokes;
}

QList<DrawingBoard::Stroke> PenBoard::currentStrokes()
{
    // Reading the strokes cancels the pending clear, so the marks then stay until clear() is
    // called.
    m_clearTimer.reset();
    return handedOut();
}

QList<DrawingBoard::Stroke> PenBoard::strokesForQuestion()
{
    // Puts the pen away with keep set, so no timer starts. The reset below covers a pen that was
    // already away with its timer running.
    if (m_drawing)
        penAway(0, true);
    m_clearTimer.reset();
    const QList<Stroke> strokes = handedOut();
    if (!strokes.isEmpty())
        log(QStringLiteral("draw: %1 strokes go with the picture").arg(strokes.size()));
    return strokes;
}

std::optional<QRectF> PenBoard::drawnScreenFrame() const
{
    if (m_hasMarks && m_canvas && m_canvas->screenFrame.width() > 0)
        return m_canvas->screenFrame;
    return std::nullopt;
}

} // namespace vimsel
