#include "screen/MarkOverlay.h"

#include "kit/mark/ReduceMotion.h"
#include "kit/overlay/Compositing.h"
#include "screen/InkPalette.h"
#include "screen/MarkItems.h"
#include "screen/NoteCard.h"
#include "screen/PenGeometry.h"
#include "screen/PenLine.h"
#include "screen/api/CompanionCursor.h"
#include "screen/api/DrawingBoard.h"
#include "store/DiagnosticLog.h"
#include "voice/WritingText.h"

#include <QHash>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

constexpr int markCap = 8;

// A spring of unit mass from 0 to 1, its time stretched over the settling duration.
double spring(double progress, double damping, double stiffness)
{
    const double omega = std::sqrt(stiffness);
    const double decay = damping / 2;
    const double settle = std::log(1000.0) / decay;
    const double t = progress * settle;
    const double damped = std::sqrt(std::max(omega * omega - decay * decay, 1e-9));
    return 1 - std::exp(-decay * t) * (std::cos(damped * t) + decay / damped * std::sin(damped * t));
}
qreal popCurve(qreal p) { return p >= 1 ? 1 : spring(p, 14, 260); }
qreal lockCurve(qreal p) { return p >= 1 ? 1 : spring(p, 16, 320); }
int settleMs(double damping) { return int(std::log(1000.0) / (damping / 2) * 1000); }

void fade(QQuickItem* item, double to, double seconds)
{
    auto* animation = new QPropertyAnimation(item, "opacity", item);
    animation->setStartValue(item->opacity());
    animation->setEndValue(to);
    animation->setDuration(int(seconds * 1000));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void springIn(QQuickItem* item, double from, QEasingCurve::EasingFunction curve, double damping, double fadeSeconds)
{
    if (reduceMotion()) {
        item->setOpacity(1);
        return;
    }
    auto* scale = new QPropertyAnimation(item, "scale", item);
    scale->setStartValue(from);
    scale->setEndValue(1.0);
    QEasingCurve easing;
    easing.setCustomType(curve);
    scale->setEasingCurve(easing);
    scale->setDuration(settleMs(damping));
    scale->start(QAbstractAnimation::DeleteWhenStopped);
    fade(item, 1, fadeSeconds);
}

void pop(QQuickItem* item) { springIn(item, 0.7, popCurve, 14, 0.15); }
void lock(QQuickItem* item) { springIn(item, 1.3, lockCurve, 16, 0.12); }

void fadeOutAndRemove(QQuickItem* item)
{
    if (!item)
        return;
    auto* animation = new QPropertyAnimation(item, "opacity", item);
    animation->setStartValue(item->opacity());
    animation->setEndValue(0.0);
    animation->setDuration(200);
    QObject::connect(animation, &QAbstractAnimation::finished, item, &QObject::deleteLater);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void breathe(QQuickItem* item)
{
    if (reduceMotion())
        return;
    auto* animation = new QPropertyAnimation(item, "opacity", item);
    animation->setKeyValueAt(0, 1.0);
    animation->setKeyValueAt(0.5, 0.6);
    animation->setKeyValueAt(1, 1.0);
    animation->setEasingCurve(QEasingCurve::InOutSine);
    animation->setDuration(1800);
    animation->setLoopCount(-1);
    animation->setObjectName(QStringLiteral("breathe"));
    QPointer<QPropertyAnimation> weak(animation);
    QTimer::singleShot(1200, animation, [weak] {
        if (weak)
            weak->start();
    });
}

QRectF grown(const QRectF& r, double dx, double dy) { return r.adjusted(-dx, -dy, dx, dy); }

PenLine* penLine(const QPainterPath& path, double width, const QColor& ink, const QColor& edge, bool drawnIn,
                 QQuickItem* parent)
{
    auto* line = new PenLine(path, width, ink, edge, parent);
    if (drawnIn)
        line->setStrokeEnd(0);
    else
        line->setOpacity(0);
    return line;
}

QPainterPath circle(QPointF centre, double diameter)
{
    QPainterPath path;
    path.addEllipse(centre, diameter / 2, diameter / 2);
    return path;
}

QPainterPath roundedRect(const QRectF& r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

} // namespace

MarkOverlay::MarkOverlay(Dependencies dependencies, QObject* parent) : QObject(parent), m_deps(std::move(dependencies))
{
}

MarkOverlay::~MarkOverlay()
{
    for (const QPointer<QQuickItem>& mark : std::as_const(m_marks))
        delete mark.data();
}

quint64 MarkOverlay::key(const MarkShot& shot)
{
    return qHashMulti(qGlobalQHashSeed(), shot.taken.toMSecsSinceEpoch(), shot.jpeg.size(),
                      QByteArrayView(shot.jpeg).first(std::min<qsizetype>(shot.jpeg.size(), 2048)));
}

QString MarkOverlay::inkName() const
{
    return m_deps.inkName ? m_deps.inkName() : QStringLiteral("aurora");
}

void MarkOverlay::setGuideHooks(std::function<void()> stale, std::function<void()> spaceChanged)
{
    m_onGuideStale = std::move(stale);
    m_onGuideSpaceChanged = std::move(spaceChanged);
}

bool MarkOverlay::showMark(const MarkPoint& point, const MarkShot& shot)
{
    const quint64 k = key(shot);
    if (m_staleShotKey && *m_staleShotKey == k)
        return false;
    if (shot.displayBounds != m_bounds)
        removeAllMarks();
    if (m_marks.isEmpty()) {
        m_showingGuide = false;
        watchForStaleness();
    }
    m_bounds = shot.displayBounds;
    m_shotKey = k;
    m_toneShot = shot;
    if (!m_backdrop || m_backdrop->key != k)
        m_backdrop = Backdrop::make(shot.jpeg, k, shot.displayBounds.size());
    drawMark(point, shot.displayBounds.size());
    if (m_marks.size() > markCap)
        fadeOutAndRemove(m_marks.takeFirst());
    if (hookFilled(bool(m_deps.refreshTray), "screen: mark overlay", "refresh tray"))
        m_deps.refreshTray();
    scheduleHide(120);
    return true;
}

void MarkOverlay::showMarks(const QList<MarkPoint>& points, const MarkShot& shot)
{
    removeAllMarks();
    m_showingGuide = false;
    m_toneShot = shot;
    m_shotKey = key(shot);
    watchForStaleness();
    if (points.isEmpty()) {
        clear();
        return;
    }
    m_bounds = shot.displayBounds;
    for (const MarkPoint& point : points)
        drawMark(point, shot.displayBounds.size());
    if (hookFilled(bool(m_deps.refreshTray), "screen: mark overlay", "refresh tray"))
        m_deps.refreshTray();
    scheduleHide(120);
}

void MarkOverlay::clear()
{
    if (!m_marks.isEmpty() && hookFilled(bool(m_deps.cues), "screen: mark overlay", "cues"))
        m_deps.cues->play(SoundCues::Cue::clear, 0.6);
    m_staleShotKey.reset();
    stopWatching();
    m_hideTimer.reset();
    removeAllMarks();
    m_bounds = QRectF();
    if (hookFilled(bool(m_deps.refreshTray), "screen: mark overlay", "refresh tray"))
        m_deps.refreshTray();
}

void MarkOverlay::scheduleHide(double seconds)
{
    QPointer<MarkOverlay> weak(this);
    m_hideTimer = m_deps.clock->after(seconds, [weak] {
        if (weak)
            weak->clear();
    });
}

void MarkOverlay::removeAllMarks()
{
    m_markSounded = false;
    m_notes.reset();
    m_writers.clear();
    m_leaderTimers.clear();
    if (hookFilled(bool(m_deps.cursor), "screen: mark overlay", "cursor"))
        m_deps.cursor->dropDrawings();
    for (const QPointer<QQuickItem>& mark : std::as_const(m_marks))
        fadeOutAndRemove(mark);
    m_marks.clear();
}

void MarkOverlay::playMarkSound(SoundCues::Cue cue, double volume)
{
    if (!hookFilled(bool(m_deps.cues), "screen: mark overlay", "cues"))
        return;
    if (m_deps.allSounds && m_deps.allSounds()) {
        m_deps.cues->play(cue, volume);
        return;
    }
    if (m_markSounded)
        return;
    m_markSounded = true;
    m_deps.cues->play(SoundCues::Cue::pen, 1.0);
}

std::optional<double> MarkOverlay::luminance(const QImage& image, const QRectF& rect, QSizeF display)
{
    if (image.isNull() || display.width() <= 0 || display.height() <= 0)
        return std::nullopt;
    const double sx = image.width() / display.width(), sy = image.height() / display.height();
    const QRect area = QRectF(rect.x() * sx, rect.y() * sy, rect.width() * sx, rect.height() * sy).toAlignedRect()
                       & image.rect();
    if (area.width() < 1 || area.height() < 1)
        return std::nullopt;
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(0);
    {
        QPainter painter(&grey);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(0, 0, 8, 8), image, area);
    }
    double sum = 0;
    for (int y = 0; y < 8; ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < 8; ++x)
            sum += row[x];
    }
    return sum / 16'320;
}

QColor MarkOverlay::edgeColor(const QRectF& rect)
{
    if (!m_toneShot)
        return inkColor::white;
    if (m_toneTaken != m_toneShot->taken) {
        m_toneImage = QImage::fromData(m_toneShot->jpeg, "JPEG");
        m_toneTaken = m_toneShot->taken;
    }
    const std::optional<double> light = luminance(m_toneImage, rect, m_toneShot->displayBounds.size());
    return light && *light > 0.62 ? inkColor::black : inkColor::white;
}

QQuickItem* MarkOverlay::newContainer(InkStage::Stage& stage)
{
    auto* container = new QQuickItem(stage.root());
    container->setSize(stage.bounds().size());
    m_marks << QPointer<QQuickItem>(container);
    return container;
}

void MarkOverlay::handOver(InkStage::Stage& stage, QPointF anchor, std::function<void()> reveal)
{
    QPointer<MarkOverlay> weak(this);
    auto wrapped = [weak, reveal = std::move(reveal)] {
        reveal();
        if (!weak || weak->m_showingGuide || !hookFilled(bool(weak->m_deps.board), "screen: mark overlay", "board"))
            return;
        if (weak->m_deps.board->hasMarks() && !weak->m_deps.board->isDrawing())
            weak->m_deps.board->clear();
    };
    if (m_deps.cursor && m_deps.cursor->enabled()) {
        const QSizeF size = stage.bounds().size();
        const QPointF clamped(std::clamp(anchor.x(), 28.0, std::max(28.0, size.width() - 28)),
                              std::clamp(anchor.y(), 28.0, std::max(28.0, size.height() - 28)));
        m_deps.cursor->present({stage.bounds().topLeft(), clamped, wrapped, 0.35});
        return;
    }
    wrapped();
}

void MarkOverlay::drawMark(const MarkPoint& point, QSizeF display)
{
    InkStage::Stage* stage = m_deps.stage ? m_deps.stage->stageFor(m_bounds) : nullptr;
    if (!stage)
        return;
    const double W = display.width(), H = display.height();
    const double cx = W * point.x, cy = H * point.y;
    const double w = W * point.width, h = H * point.height;
    const QRectF r(cx - w / 2, cy - h / 2, w, h);
    const MarkKind kind = markGeometry::kind(point.shape, point.label, w, h);
    QQuickItem* container = newContainer(*stage);
    const QString ink = inkName();
    const QColor pen = penColors(ink).ink;
    const QSizeF stageSize = stage->bounds().size();
    QPointer<MarkOverlay> self(this);

    const auto tagFor = [&](QPointF centre) -> MarkTag* {
        if (point.label.isEmpty())
            return nullptr;
        auto* tag = new MarkTag(point.label, ink, container);
        const QPointF c = markGeometry::keepInside(centre, tag->size(), stageSize);
        tag->setPosition(c - QPointF(tag->width() / 2, tag->height() / 2));
        tag->setOpacity(0);
        return tag;
    };
    const auto drawnIn = [self](SoundCues::Cue cue, double volume, QPointer<PenLine> line, double seconds,
                                QPointer<QQuickItem> tag) {
        return [self, cue, volume, line, seconds, tag] {
            if (self)
                self->playMarkSound(cue, volume);
            if (line)
                line->draw(seconds);
            if (tag)
                pop(tag);
        };
    };

    QPointF anchor;
    std::function<void()> reveal;
    switch (kind) {
    case MarkKind::ring: {
        PenLine* ring = penLine(circle({cx, cy}, 36), 3.5, pen, edgeColor(circle({cx, cy}, 36).boundingRect()), false,
                                container);
        auto* dot = new MarkShape(circle({cx, cy}, 11), pen, inkColor::white, 1.5, container);
        dot->setOpacity(0);
        if (const auto number = markGeometry::badgeNumber(point.label)) {
            auto* badge = new MarkBadge(*number, false, ink, ring);
            badge->setPosition(ring->mapFromItem(container, QPointF(cx - 12 - 11, cy - 12 - 11)));
        }
        QPointer<QQuickItem> ringBox(ring), dotBox(dot);
        reveal = [self, ringBox, dotBox] {
            if (self)
                self->playMarkSound(SoundCues::Cue::pen, 1.0);
            if (ringBox)
                lock(ringBox);
            if (dotBox)
                fade(dotBox, 1, 0.2);
        };
        anchor = {cx + 26, cy + 16};
        break;
    }
    case MarkKind::brackets: {
        const QRectF g = grown(r, std::clamp(0.1 * w, 9.0, 16.0), std::clamp(0.25 * h, 7.0, 12.0));
        PenLine* line = penLine(markGeometry::cornerBrackets(g, std::min(g.height() / 2, 8.0)), 4.5, pen,
                                edgeColor(g), false, container);
        if (const auto number = markGeometry::badgeNumber(point.label)) {
            auto* badge = new MarkBadge(*number, false, ink, line);
            badge->setPosition(line->mapFromItem(container, g.topLeft() - QPointF(11, 11)));
        }
        const bool integer = markGeometry::integer(point.label).has_value();
        QPointer<QQuickItem> lineBox(line);
        reveal = [self, lineBox, integer] {
            if (self)
                self->playMarkSound(integer ? SoundCues::Cue::pop : SoundCues::Cue::pen, 1.0);
            if (lineBox)
                lock(lineBox);
        };
        anchor = {g.right() + 15, g.bottom() + 3};
        break;
    }
    case MarkKind::outline: {
        const QRectF g = grown(r, 10, 10);
        PenLine* line = penLine(roundedRectPoints(g, 14).path, 4, pen, edgeColor(g), true, container);
        MarkTag* tag = nullptr;
        if (!point.label.isEmpty()) {
            tag = tagFor({});
            tag->setPosition(markGeometry::keepInside({g.left() + tag->width() / 2, g.top() - tag->height() / 2 - 8},
                                                      tag->size(), stageSize)
                             - QPointF(tag->width() / 2, tag->height() / 2));
        }
        reveal = drawnIn(SoundCues::Cue::highlighter, 1.0, line, 0.5, tag);
        anchor = {g.left() + 14, g.top()};
        break;
    }
    case MarkKind::arrow: {
        const PenPath arrow = arrowPoints({r.left() - 4, cy}, qint64(std::trunc(cx + cy)));
        PenLine* line = penLine(arrow.path, 3, pen, edgeColor(arrow.path.boundingRect()), true, container);
        const QPointF p = arrow.points.value(0, QPointF(cx, cy));
        MarkTag* tag = nullptr;
        if (!point.label.isEmpty()) {
            tag = tagFor({});
            tag->setPosition(markGeometry::keepInside({p.x(), p.y() - tag->height() / 2 - 6}, tag->size(), stageSize)
                             - QPointF(tag->width() / 2, tag->height() / 2));
        }
        reveal = drawnIn(SoundCues::Cue::pen, 1.0, line, 0.4, tag);
        anchor = p;
        break;
    }
    case MarkKind::underline: {
        const QPainterPath path = markGeometry::underline(r);
        PenLine* line = penLine(path, 3, pen, edgeColor(path.boundingRect()), true, container);
        reveal = drawnIn(SoundCues::Cue::pen, 1.0, line, 0.45, nullptr);
        anchor = {r.right() + 16, r.bottom() + 3 + 8};
        break;
    }
    case MarkKind::check:
    case MarkKind::cross: {
        const double x0 = r.right() + 8, y0 = cy - 10;
        const bool check = kind == MarkKind::check;
        const QPainterPath path = check ? markGeometry::tick(x0, y0) : markGeometry::cross(x0, y0);
        PenLine* line = penLine(path, 3.2, pen, edgeColor(path.boundingRect()), true, container);
        reveal = drawnIn(check ? SoundCues::Cue::ding : SoundCues::Cue::nope, 0.7, line, 0.3, nullptr);
        anchor = {x0 + 36, y0 + 16};
        break;
    }
    case MarkKind::strike: {
        const double t = std::clamp(0.025 * w, 2.0, 4.0);
        QPainterPath path({r.left() - 3, cy + t});
        path.lineTo(r.right() + 3, cy - t);
        PenLine* line = penLine(path, 2.6, pen, edgeColor(path.boundingRect()), true, container);
        reveal = drawnIn(SoundCues::Cue::pen, 1.0, line, 0.3, nullptr);
        anchor = {r.right() + 18, cy + 10};
        break;
    }
    case MarkKind::spotlight: {
        const QRectF g = grown(r, 10, 10);
        QPainterPath dim;
        dim.addRect(QRectF(QPointF(0, 0), stageSize));
        dim.addRoundedRect(g, 12, 12);
        auto* shade = new MarkShape(dim, QColor(0, 0, 0, 128), Qt::transparent, 0, container);
        shade->setOpacity(0);
        // A dim layer needs a compositor to blend it; without one the ring stands alone.
        CompositingAttached* compositing = Compositing::of(shade);
        shade->setVisible(compositing->active());
        QObject::connect(compositing, &CompositingAttached::activeChanged, shade,
                         [shade, compositing] { shade->setVisible(compositing->active()); });
        PenLine* ring = penLine(roundedRect(g, 12), 2, pen, edgeColor(g), false, container);
        QPointer<QQuickItem> shadeBox(shade), ringBox(ring);
        reveal = [shadeBox, ringBox] {
            if (shadeBox)
                fade(shadeBox, 1, 0.35);
            if (ringBox)
                fade(ringBox, 1, 0.35);
        };
        anchor = {g.right() + 3, g.top() - 3};
        break;
    }
    case MarkKind::connect: {
        const QRectF b = markGeometry::connectTarget(point.label, display, {cx, cy});
        const QRectF a = (w == 0 && h == 0) ? QRectF(cx - 8, cy - 8, 16, 16) : r;
        const QPointF start = markGeometry::edgePoint(grown(a, 5, 5), b.center(), {cx, cy});
        const QPointF end = markGeometry::edgePoint(grown(b, 5, 5), a.center(), b.center());
        const QPainterPath path = markGeometry::leaderPath(start, end);
        PenLine* line = penLine(path, 2.6, pen, edgeColor(path.boundingRect()), true, container);
        reveal = drawnIn(SoundCues::Cue::pen, 1.0, line, 0.5, nullptr);
        anchor = start;
        break;
    }
    case MarkKind::note: {
        const QRectF t = (w == 0 && h == 0) ? QRectF(cx - 10, cy - 10, 20, 20) : r;
        auto* card = new NoteCard(point.label, m_notes.nextSlant(), container);
        const QRectF e = m_notes.place(card->size(), t, stageSize, m_backdrop ? &*m_backdrop : nullptr);
        card->setPosition(e.topLeft());
        card->setOpacity(0);
        const QPointF fallback(std::clamp(t.center().x(), e.left() + 14, std::max(e.left() + 14, e.right() - 14)),
                               e.center().y());
        const QPointF start = markGeometry::edgePoint(grown(e, 4, 4), t.center(), fallback);
        const QPointF end = markGeometry::edgePoint(grown(t, 8, 7), e.center(), t.center());
        PenLine* leader = penLine(markGeometry::leaderPath(start, end), 3, pen, edgeColor(t), true, container);
        const QRectF ringRect = grown(t, 9, 7);
        PenLine* ring = penLine(roundedRect(ringRect, std::min(ringRect.height() / 2, 10.0)), 3.5, pen,
                                edgeColor(ringRect), false, container);
        const bool still = reduceMotion();
        QPointer<NoteCard> cardBox(card);
        QPointer<PenLine> leaderBox(leader);
        QPointer<QQuickItem> ringBox(ring);
        reveal = [self, cardBox, leaderBox, ringBox, still, pen] {
            if (self)
                self->playMarkSound(SoundCues::Cue::paper, 1.0);
            if (cardBox) {
                pop(cardBox);
                if (self)
                    self->writeNote(cardBox, pen, still);
            }
            if (ringBox)
                fade(ringBox, 1, 0.3);
            if (still) {
                if (leaderBox)
                    leaderBox->setStrokeEnd(1);
            } else if (self) {
                self->m_leaderTimers.push_back(self->m_deps.clock->after(0.25, [leaderBox] {
                    if (leaderBox)
                        leaderBox->draw(0.45);
                }));
            }
        };
        anchor = {e.right() + 3, e.top() - 3};
        break;
    }
    }
    handOver(*stage, anchor, std::move(reveal));
}

void MarkOverlay::writeNote(QPointer<NoteCard> card, const QColor& pen, bool still)
{
    if (!card)
        return;
    if (still) {
        card->setWritten(card->length(), false, pen);
        return;
    }
    // One character per pause, following the voice, while the card is on the stage.
    auto step = std::make_shared<std::function<void()>>();
    QPointer<MarkOverlay> self(this);
    *step = [self, card, pen, step] {
        if (!self || !card || !card->parentItem())
            return;
        const int next = card->written() + 1;
        card->setWritten(next, next < card->length(), pen);
        if (next >= card->length())
            return;
        const auto wait = WritingText::pause(card->character(next - 1), true, 1.0 / 38, self->m_deps.pace,
                                             self->m_deps.clock->now());
        self->m_writers[card.data()] = self->m_deps.clock->after(wait.seconds, *step);
    };
    (*step)();
}

void MarkOverlay::showGuideStep(const MarkPoint& step, const QList<MarkPoint>& upcoming, const MarkShot& shot)
{
    removeAllMarks();
    m_showingGuide = true;
    m_toneShot = shot;
    watchForStaleness();
    m_bounds = shot.displayBounds;
    const double W = m_bounds.width(), H = m_bounds.height();
    m_guideStep = QRectF(W * (step.x - step.width / 2), H * (step.y - step.height / 2), W * step.width,
                         H * step.height);
    drawMark(step, m_bounds.size());
    if (!m_marks.isEmpty() && m_marks.last())
        breathe(m_marks.last());
    for (qsizetype i = 0; i < std::min<qsizetype>(upcoming.size(), 6); ++i)
        showActionTarget(upcoming[i], m_bounds.size());
    scheduleHide(900);
}

void MarkOverlay::showStepResult(bool done, int step)
{
    if (!m_showingGuide || !m_guideStep || m_marks.isEmpty()) {
        clear();
        return;
    }
    InkStage::Stage* stage = m_deps.stage ? m_deps.stage->stageFor(m_bounds) : nullptr;
    if (!stage) {
        clear();
        return;
    }
    QRectF g = *m_guideStep;
    if (g.width() < 1 || g.height() < 1)
        g = QRectF(g.center() - QPointF(12, 12), QSizeF(24, 24));
    const double x0 = g.right() + 22, y0 = g.center().y() - 10;
    const QPainterPath path = done ? markGeometry::tick(x0, y0) : markGeometry::cross(x0, y0);
    QQuickItem* container = newContainer(*stage);
    const QString ink = inkName();
    PenLine* line = penLine(path, 3.2, penColors(ink).ink, edgeColor(path.boundingRect()), true, container);
    line->draw(0.3);
    const QString text = done ? QStringLiteral("Step ") + QString::number(step < 2 ? 1 : step)
                                    + QStringLiteral(" done")
                              : QStringLiteral("Re-planning from here");
    auto* tag = new MarkTag(text, ink, container);
    const QPointF c = markGeometry::keepInside({x0 + 34 + tag->width() / 2, g.center().y()}, tag->size(),
                                               stage->bounds().size());
    tag->setPosition(c - QPointF(tag->width() / 2, tag->height() / 2));
    tag->setOpacity(0);
    pop(tag);
    if (done)
        scheduleHide(0.7);
}

void MarkOverlay::showActionTarget(const MarkPoint& point, QSizeF display)
{
    InkStage::Stage* stage = m_deps.stage ? m_deps.stage->stageFor(m_bounds) : nullptr;
    if (!stage)
        return;
    const double W = display.width(), H = display.height();
    const double w = W * point.width, h = H * point.height;
    QRectF t;
    QPainterPath path;
    if (w != 0 || h != 0) {
        t = QRectF(W * point.x - w / 2, H * point.y - h / 2, w, h).adjusted(-10, -8, 10, 8);
        path = roundedRect(t, std::min(t.height() / 2, 9.0));
    } else {
        t = QRectF(W * point.x - 12, H * point.y - 12, 24, 24);
        path.addEllipse(t);
    }
    QQuickItem* container = newContainer(*stage);
    container->setOpacity(0);
    const QString ink = inkName();
    auto* line = new PenLine(path, 3, penColors(ink).ink, edgeColor(t), container);
    line->setInkDashes({5, 4});
    if (const auto number = markGeometry::integer(point.label)) {
        auto* badge = new MarkBadge(*number, true, ink, container);
        badge->setPosition(t.topLeft() - QPointF(9, 9));
    }
    fade(container, 1, 0.35);
}

void MarkOverlay::showClick(QPointF at, const QRectF& display, const std::optional<MarkShot>& shot)
{
    removeAllMarks();
    m_bounds = display;
    if (shot)
        m_toneShot = shot;
    InkStage::Stage* stage = m_deps.stage ? m_deps.stage->stageFor(m_bounds) : nullptr;
    if (!stage)
        return;
    const QPainterPath path = circle(at - stage->bounds().topLeft(), 34);
    auto* line = penLine(path, 3, penColors(inkName()).ink, edgeColor(path.boundingRect()), true, stage->root());
    m_marks << QPointer<QQuickItem>(line);
    line->draw(0.3);
    scheduleHide(1.6);
}

// The stale watch.

void MarkOverlay::watchForStaleness()
{
    stopWatching();
    const std::optional<qint64> front = m_deps.frontProcess ? m_deps.frontProcess() : std::nullopt;
    if (front && *front != m_deps.ownProcess) {
        const std::optional<QRectF> frame = m_deps.frontWindowFrame ? m_deps.frontWindowFrame(*front) : std::nullopt;
        m_watchedWindow = std::make_pair(*front, frame.value_or(QRectF()));
    }
    m_watchedDesktop = m_deps.currentDesktop ? m_deps.currentDesktop() : std::nullopt;
    QPointer<MarkOverlay> weak(this);
    const auto tick = std::make_shared<std::function<void()>>();
    *tick = [weak, tick] {
        if (!weak)
            return;
        weak->m_watchTimer = weak->m_deps.clock->after(0.4, *tick);
        weak->checkWatchedWindow();
    };
    m_watchTimer = m_deps.clock->after(0.4, *tick);
}

void MarkOverlay::stopWatching()
{
    m_watchTimer.reset();
    m_settle.reset();
}

void MarkOverlay::scrolled(double dx, double dy)
{
    if (watching() && std::abs(dy) + std::abs(dx) > 2)
        marksWentStale(true, false);
}

void MarkOverlay::checkWatchedWindow()
{
    if (m_deps.currentDesktop && m_watchedDesktop) {
        const std::optional<int> desktop = m_deps.currentDesktop();
        if (desktop != m_watchedDesktop) {
            m_watchedDesktop = desktop;
            marksWentStale(false, true);
            return;
        }
    }
    if (!m_watchedWindow)
        return;
    const std::optional<qint64> front = m_deps.frontProcess ? m_deps.frontProcess() : std::nullopt;
    bool stale = false;
    if (!front) {
        stale = true;
    } else if (*front == m_deps.ownProcess) {
        return;
    } else if (*front != m_watchedWindow->first) {
        stale = true;
    } else if (!m_watchedWindow->second.isNull()) {
        const std::optional<QRectF> frame = m_deps.frontWindowFrame ? m_deps.frontWindowFrame(*front) : std::nullopt;
        const QRectF& was = m_watchedWindow->second;
        stale = !frame
                || std::abs(frame->x() - was.x()) + std::abs(frame->y() - was.y())
                           + std::abs(frame->width() - was.width())
                       > 6;
    }
    if (stale)
        marksWentStale(false, false);
}

void MarkOverlay::marksWentStale(bool scrolled, bool spaceChanged)
{
    if (m_marks.isEmpty())
        return;
    if (!m_showingGuide) {
        const std::optional<quint64> shot = m_shotKey;
        clear();
        m_staleShotKey = shot;
        return;
    }
    if (spaceChanged) {
        const std::function<void()> stale = m_onGuideStale;
        clear();
        if (m_onGuideSpaceChanged)
            m_onGuideSpaceChanged();
        if (stale)
            stale();
        return;
    }
    for (const QPointer<QQuickItem>& mark : std::as_const(m_marks))
        if (mark)
            mark->setOpacity(0);
    QPointer<MarkOverlay> weak(this);
    m_settle = m_deps.clock->after(scrolled ? 0.45 : 0.3, [weak] {
        if (weak)
            weak->resettle();
    });
}

void MarkOverlay::resettle()
{
    if (m_watchedWindow) {
        const std::optional<QRectF> frame =
            m_deps.frontWindowFrame ? m_deps.frontWindowFrame(m_watchedWindow->first) : std::nullopt;
        m_watchedWindow->second = frame.value_or(QRectF());
    }
    if (m_onGuideStale)
        m_onGuideStale();
}

} // namespace vimsel
