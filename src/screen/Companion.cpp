#include "screen/Companion.h"

#include "platform/PointerWatch.h"
#include "screen/InkPalette.h"
#include "screen/OrbItem.h"
#include "screen/api/InkName.h"
#include "store/DiagnosticLog.h"
#include "voice/api/SoundCues.h"

#include <QPropertyAnimation>

#include <cmath>

namespace vimsel {

namespace {

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

double roundToPixel(double v, double scale)
{
    return std::round(v * scale) / scale;
}

} // namespace

Companion::Companion(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    if (!m_deps.clock)
        m_deps.clock = &platform::Clock::system();
    m_holder = std::make_unique<QQuickItem>();
    m_holder->setZ(100);
    m_holder->setVisible(false);
    m_orb = new OrbItem(m_holder.get());
    m_bubble = new BubbleItem(m_holder.get());
    if (hookFilled(bool(m_deps.stage), "screen: companion", "stage"))
        connect(m_deps.stage, &InkStage::stagesChanged, this, [this] { m_drawnOver = nullptr; });
    applySettings();
}

Companion::~Companion()
{
    for (GhostItem* ghost : m_ghosts)
        delete ghost;
    m_holder->setParentItem(nullptr);
}

void Companion::log(const QString& line) const
{
    if (m_deps.log)
        m_deps.log(line);
    else
        diagnosticLog(line);
}

QPointF Companion::homePoint() const
{
    if (m_parked && m_mode == Mode::idle && hookFilled(bool(m_deps.stage), "screen: companion", "stage")) {
        const QList<InkDisplay> displays = m_deps.stage->displays();
        if (!displays.isEmpty()) {
            const InkDisplay& main = displays.first();
            return {main.frame.right() - 54, (main.available.top() - main.frame.top()) + 30};
        }
    }
    // The watch tells each move; asking the server every frame is a round trip.
    const QPointF pointer = m_pointerAt ? *m_pointerAt : m_deps.pointer ? m_deps.pointer() : QPointF();
    return pointer + m_skin.pointerOffset();
}

void Companion::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    if (on) {
        m_pointerAt.reset();
        if (m_deps.pointerWatch && hookFilled(bool(m_deps.pointer), "screen: companion", "pointer"))
            m_pointerAt = m_deps.pointer();
        m_position = homePoint();
        m_velocity = {};
        m_motion = MotionKind::follow;
        if (!m_window && hookFilled(bool(m_deps.makeWindow), "screen: companion", "make window")) {
            m_window = m_deps.makeWindow();
            if (m_window)
                m_holder->setParentItem(m_window->root());
        }
        m_holder->setVisible(true);
        layout();
        if (m_window)
            m_window->setShown(true);
        if (hookFilled(bool(m_deps.pointerWatch), "screen: companion", "pointer watch")) {
            m_pointerConnection = connect(m_deps.pointerWatch, &platform::PointerWatch::moved, this,
                                          &Companion::pointerMoved);
        }
        followWarps();
        ensureTicking();
        return;
    }
    disconnect(m_pointerConnection);
    followWarps();
    m_lastSample.reset();
    m_pointerAt.reset();
    if (m_deps.stage && !m_animationID.isNull())
        m_deps.stage->removeAnimation(m_animationID);
    m_animationID = {};
    reset();
    if (m_window)
        m_window->setShown(false);
    for (GhostItem* ghost : m_ghosts)
        ghost->setParentItem(nullptr);
    m_holder->setVisible(false);
    m_drawnOver = nullptr;
}

void Companion::followWarps()
{
    // A warped pointer makes no device motion; the body follows it too.
    if (hookFilled(bool(m_deps.pointerWatch), "screen: companion", "pointer watch"))
        m_deps.pointerWatch->setFollowingWarps(followsPointer());
}

void Companion::pointerMoved(QPoint position)
{
    m_pointerAt = QPointF(position);
    ensureTicking();
    // Raw motion comes at device rate; a shake is judged on 60 Hz samples.
    const double now = m_deps.clock->now();
    if (m_lastSample && now - m_lastSampleTime < 1.0 / 60 - 1e-6)
        return;
    if (m_lastSample)
        handleShake(position.x() - m_lastSample->x());
    m_lastSample = position;
    m_lastSampleTime = now;
}

void Companion::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    followWarps();
    switch (mode) {
    case Mode::listening: setBadgeSymbol(QStringLiteral("waveform")); break;
    case Mode::thinking: setBadgeSymbol(QStringLiteral("ellipsis")); break;
    case Mode::speaking: setBadgeSymbol(QStringLiteral("speaker.wave.2.fill")); break;
    case Mode::idle: setBadgeSymbol(std::nullopt); break;
    }
    if (mode == Mode::idle)
        goHome(0.6);
    ensureTicking();
}

void Companion::setBadgeSymbol(const std::optional<QString>& symbol)
{
    m_badgeSymbol = symbol;
    const Look look = m_deps.look ? m_deps.look() : Look{};
    m_orb->showBadge(look.cursorSkin == QLatin1String("pointer") ? symbol : std::nullopt);
}

void Companion::applySettings()
{
    const Look look = m_deps.look ? m_deps.look() : Look{};
    setCurrentInkName(look.inkTheme);
    m_inkName = look.inkTheme;
    m_skin = {OrbSkin::named(look.cursorSkin), m_deps.largeCursor && m_deps.largeCursor()};
    m_orb->skin = m_skin;
    m_orb->color = penPalette(look.inkTheme).main;
    m_orb->ink = look.inkTheme;
    m_orb->rebuild();
    m_orb->applyState();
    for (GhostItem* ghost : m_ghosts)
        delete ghost;
    m_ghosts.clear();
    for (const OrbSkin::Ghost& ghost : m_skin.ghosts())
        m_ghosts.push_back(new GhostItem(m_skin, ghost, m_orb->color, look.inkTheme));
    setBadgeSymbol(m_badgeSymbol);
    if (m_enabled)
        layout();
}

void Companion::flightTo(QPointF target, Next then, std::optional<Drawing> drawing)
{
    m_flight = CursorFlight::between(m_position, target);
    m_then = then;
    m_carried = std::move(drawing);
    m_motion = MotionKind::flight;
}

void Companion::ensureTicking()
{
    if (!m_enabled || !hookFilled(bool(m_deps.stage), "screen: companion", "stage"))
        return;
    if (m_animationID.isNull())
        m_animationID = QUuid::createUuid();
    QPointer<Companion> weak(this);
    m_deps.stage->addAnimation(m_animationID, [weak](double dt) { return weak && weak->tick(dt); });
}

void Companion::revealCarried()
{
    // Nothing handed to the cursor is lost: a replaced flight's drawing and
    // the queued ones appear at once, in order.
    std::optional<Drawing> carried = std::move(m_carried);
    m_carried.reset();
    QList<Drawing> pending = std::move(m_pending);
    m_pending.clear();
    if (carried && carried->reveal)
        carried->reveal();
    for (const Drawing& drawing : pending) {
        if (drawing.reveal)
            drawing.reveal();
    }
}

void Companion::fly(const QRectF& to, const std::optional<QString>& say)
{
    if (!m_enabled)
        return;
    m_homeTask.reset();
    if (m_motion == MotionKind::flight || m_motion == MotionKind::linger)
        revealCarried();
    flightTo(m_skin.landing(to.right(), to.top()), Next::hold);
    if (say && !say->isEmpty())
        showBubble(*say, false);
    ensureTicking();
}

void Companion::present(Drawing drawing)
{
    if (!m_enabled) {
        if (drawing.reveal)
            drawing.reveal();
        return;
    }
    m_homeTask.reset();
    if (carriesDrawing() || m_motion == MotionKind::linger) {
        m_pending.append(std::move(drawing));
    } else {
        const QPointF target = drawing.anchor + drawing.stageOrigin;
        flightTo(target, Next::reveal, std::move(drawing));
    }
    ensureTicking();
}

void Companion::dropDrawings()
{
    m_pending.clear();
    if (carriesDrawing()) {
        m_carried.reset();
        m_motion = MotionKind::hold;
    }
}

void Companion::reset()
{
    revealCarried();
    m_trail.clear();
    m_motion = MotionKind::follow;
}

void Companion::arrive()
{
    m_position = m_flight.to;
    switch (m_then) {
    case Next::hold: m_motion = MotionKind::hold; break;
    case Next::follow: m_motion = MotionKind::follow; break;
    case Next::reveal: {
        std::optional<Drawing> drawing = std::move(m_carried);
        m_carried.reset();
        m_motion = MotionKind::linger;
        m_lingerLeft = drawing ? drawing->linger : 0;
        if (drawing && drawing->reveal)
            drawing->reveal();
        if (m_deps.playfulCharacters && m_deps.playfulCharacters())
            m_orb->landing();
        break;
    }
    }
}

bool Companion::tick(double dt)
{
    if (!m_enabled)
        return false;
    bool more = true;
    switch (m_motion) {
    case MotionKind::flight: {
        m_flight.elapsed += dt;
        const double w = m_flight.elapsed / m_flight.duration;
        m_position = m_flight.at(CursorFlight::eased(w));
        m_scale = CursorFlight::swell(std::min(w, 1.0));
        m_velocity = {};
        if (w >= 1)
            arrive();
        updateTrail(true);
        break;
    }
    case MotionKind::linger:
        m_scale += std::min(12 * dt, 1.0) * (1 - m_scale);
        if (m_lingerLeft - dt <= 0) {
            if (!m_pending.isEmpty()) {
                Drawing next = m_pending.takeFirst();
                const QPointF target = next.anchor + next.stageOrigin;
                flightTo(target, Next::reveal, std::move(next));
            } else {
                m_motion = MotionKind::hold;
            }
        } else {
            m_lingerLeft -= dt;
        }
        updateTrail(false);
        break;
    case MotionKind::hold:
        m_scale += std::min(12 * dt, 1.0) * (1 - m_scale);
        updateTrail(false);
        more = std::abs(m_scale - 1) > 0.002 || !m_trail.isEmpty();
        break;
    case MotionKind::follow: {
        const QPointF target = homePoint();
        CursorSpring::step(m_position, m_velocity, target, dt);
        m_scale += std::min(14 * dt, 1.0) * (1 - m_scale);
        updateTrail(m_skin.kind == OrbSkinKind::comet && length(m_velocity) > 60);
        if (length(target - m_position) < 0.15 && length(m_velocity) < 2 && std::abs(m_scale - 1) < 0.002) {
            m_position = target;
            m_velocity = {};
            m_scale = 1;
            more = !m_trail.isEmpty();
        }
        break;
    }
    }
    layout();
    return more;
}

void Companion::updateTrail(bool moving)
{
    if (moving)
        m_trail.append(m_position);
    else
        m_trail.remove(0, std::min<qsizetype>(m_trail.size(), 3));
    if (m_trail.size() >= 10)
        m_trail.remove(0, m_trail.size() - 9);
}

void Companion::layout()
{
    InkStage::Stage* stage = m_deps.stage ? m_deps.stage->stageAt(m_position) : nullptr;
    if (!stage || !m_window)
        return;
    if (stage != m_drawnOver) {
        m_drawnOver = stage;
        // Drawn again at the new display's pixel ratio.
        m_orb->rebuild();
        setBadgeSymbol(m_badgeSymbol);
    }
    QQuickItem* root = stage->root();
    for (GhostItem* ghost : m_ghosts) {
        if (ghost->parentItem() != root)
            ghost->setParentItem(root);
    }
    const QPointF origin = stage->bounds().topLeft();
    const double scale = stage->scale() > 0 ? stage->scale() : 1;
    const QPointF at(roundToPixel(m_position.x(), scale), roundToPixel(m_position.y(), scale));
    m_orb->setBodyScale(std::abs(m_scale - 1) < 0.002 ? 1 : m_scale);
    // The window holds the body at its full swell and the bubble (with
    // room for its shadow) while it shows; a step that keeps them only
    // moves the window.
    const QRectF body = m_orb->mapRectToItem(m_holder.get(), m_orb->boundingRect() | m_orb->childrenRect());
    const double swell = 0.15 * std::max(body.width(), body.height()) + 2;
    QRectF drawn = body.adjusted(-swell, -swell, swell, swell);
    if (m_bubbleShown || m_bubble->opacity() > 0) {
        const QRectF bubble = m_bubble->mapRectToItem(m_holder.get(), m_bubble->boundingRect());
        if (!bubble.isEmpty())
            drawn |= bubble;
    }
    const QPoint corner(int(std::floor(at.x() + drawn.left())), int(std::floor(at.y() + drawn.top())));
    // Its size follows what it holds, never the step's fraction of a pixel.
    const QSize size(int(std::ceil(drawn.width())) + 1, int(std::ceil(drawn.height())) + 1);
    m_holder->setPosition(at - QPointF(corner));
    m_window->place(QRect(corner, size));
    for (size_t i = 0; i < m_ghosts.size(); ++i) {
        GhostItem* ghost = m_ghosts[i];
        const qsizetype index = m_trail.size() - 3 - 2 * qsizetype(i);
        if (index < 0) {
            ghost->setVisible(false);
            continue;
        }
        const QPointF ghostAt = m_trail[index] - origin;
        ghost->setPosition(ghostAt - QPointF(ghost->width() / 2, ghost->height() / 2));
        ghost->setVisible(true);
    }
}

void Companion::fadeBubble(bool shown)
{
    m_bubbleShown = shown;
    auto* fade = new QPropertyAnimation(m_bubble, "opacity", m_bubble);
    fade->setDuration(180);
    fade->setEndValue(shown ? 1.0 : 0.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void Companion::placeBubble(const QString& text, int revealed)
{
    const BubbleLayout measured = BubbleLayout::measure(text);
    InkStage::Stage* stage = m_deps.stage ? m_deps.stage->stageAt(m_position) : nullptr;
    const double huge = 1e9;
    const QRectF bounds = stage ? stage->bounds() : QRectF(-huge, -huge, 2 * huge, 2 * huge);
    std::optional<double> screenTop;
    if (hookFilled(bool(m_deps.stage), "screen: companion", "stage")) {
        for (const InkDisplay& display : m_deps.stage->displays()) {
            if (display.frame.contains(m_position)) {
                screenTop = display.frame.top();
                break;
            }
        }
    }
    const BubblePlacement placement =
        BubblePlacement::place(measured.size, m_position, bounds, screenTop, m_skin.bubbleGap());
    m_bubble->setContent(text, revealed, placement, measured);
}

void Companion::layoutBubble(const QString& text, int revealed)
{
    placeBubble(text, revealed);
    fadeBubble(true);
    // The window grows to hold it.
    if (m_enabled)
        layout();
}

void Companion::showBubble(const QString& text, bool readingTime)
{
    if (!m_enabled)
        return;
    m_bubbleTask.reset();
    if (text.isEmpty()) {
        fadeBubble(false);
        return;
    }
    m_spoken.reset();
    layoutBubble(text, int(text.size()));
    QPointer<Companion> weak(this);
    m_bubbleTask = m_deps.clock->after(bubbleSeconds(text, readingTime), [weak] {
        if (weak)
            weak->fadeBubble(false);
    });
}

void Companion::showSpokenCaption(const QUuid& id, const QString& text)
{
    if (!m_enabled || text.isEmpty())
        return;
    m_bubbleTask.reset();
    m_spoken = std::make_pair(id, text);
    layoutBubble(text, 0);
}

void Companion::endSpokenCaption(const QUuid& id)
{
    if (!m_spoken || m_spoken->first != id)
        return;
    const QString text = m_spoken->second;
    m_spoken.reset();
    layoutBubble(text, int(text.size()));
    m_bubbleTask.reset();
    QPointer<Companion> weak(this);
    m_bubbleTask = m_deps.clock->after(0.6, [weak] {
        if (weak)
            weak->fadeBubble(false);
    });
}

void Companion::goHome(double after)
{
    m_homeTask.reset();
    QPointer<Companion> weak(this);
    m_homeTask = m_deps.clock->after(after, [weak] {
        if (!weak)
            return;
        Companion& self = *weak;
        self.fadeBubble(false);
        bool flies = false;
        switch (self.m_motion) {
        case MotionKind::flight: flies = self.m_then != Next::reveal; break;
        case MotionKind::linger:
        case MotionKind::hold: flies = self.m_pending.isEmpty(); break;
        case MotionKind::follow: break;
        }
        if (flies) {
            self.flightTo(self.homePoint(), Next::follow);
            self.ensureTicking();
        }
    });
}

void Companion::handleShake(double deltaX)
{
    const Look look = m_deps.look ? m_deps.look() : Look{};
    if (!look.shakeToDetach || std::abs(deltaX) <= 22)
        return;
    const double now = m_deps.clock->now();
    const bool right = deltaX > 0;
    if (m_shakes.isEmpty() || m_shakes.last().second != right)
        m_shakes.append({now, right});
    m_shakes.removeIf([now](const std::pair<double, bool>& shake) { return now - shake.first > 1; });
    if (m_shakes.size() <= 6)
        return;
    m_shakes.clear();
    if (m_parked) {
        log(QStringLiteral("companion back from the shake park"));
        m_parked = false;
    } else if (m_mode != Mode::idle) {
        return;
    } else {
        log(QStringLiteral("companion parked by a shake"));
        m_parked = true;
    }
    followWarps();
    if (hookFilled(bool(m_deps.cues), "screen: companion", "cues"))
        m_deps.cues->play(SoundCues::Cue::boing, 1.0);
    showBubble(m_parked ? QStringLiteral("I'll wait up here. Shake again to bring me back.")
                        : QStringLiteral("Back with you."),
               false);
    if (m_motion == MotionKind::flight || m_motion == MotionKind::linger)
        revealCarried();
    flightTo(homePoint(), Next::follow);
    ensureTicking();
}

} // namespace vimsel
