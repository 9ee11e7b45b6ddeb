#include "notch/CardStack.h"

#include "kit/overlay/OverlayPresenter.h"
#include "kit/surface/NotchCardPanel.h"
#include "kit/surface/NotchLife.h"
#include "notch/PixelRect.h"
#include "store/DiagnosticLog.h"

#include <QCursor>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

constexpr double tickSeconds = CardStack::tickMs / 1000.0;
constexpr double hoverSlack = 4;
constexpr double presentLift = 16;

QRectF lerp(const QRectF& a, const QRectF& b, double t)
{
    const auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return QRectF(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()), mix(a.height(), b.height()));
}

double standInTalkCardHeight(const AssistantController::State& state)
{
    return state.kind == AssistantController::State::Kind::idle ? 0 : 42;
}

} // namespace

CardStack::CardStack(Dependencies dependencies, QObject* parent)
    : NotchStack(parent)
    , m_deps(std::move(dependencies))
{
    if (!m_deps.screens)
        m_deps.screens = &ScreenSpace::current;
    if (!m_deps.talkCardHeight)
        m_deps.talkCardHeight = &standInTalkCardHeight;
    if (!m_deps.takeMouse)
        m_deps.takeMouse = [](QWindow* panel, bool takes) { OverlayPresenter::letClicksThrough(*panel, !takes); };
    m_ticker.setInterval(tickMs);
    connect(&m_ticker, &QTimer::timeout, this, &CardStack::tick);

    m_layout.setStartValue(0.0);
    m_layout.setEndValue(1.0);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.2, 0.9), QPointF(0.3, 1.0), QPointF(1, 1));
    m_layout.setEasingCurve(curve);
    connect(&m_layout, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        for (const Move& move : std::as_const(m_moves)) {
            if (!move.panel)
                continue;
            move.panel->setGeometry(pixels(lerp(move.from, move.to, t)));
            move.panel->setOpacity(move.fromAlpha + (move.toAlpha - move.fromAlpha) * t);
        }
    });
    connect(&m_layout, &QVariantAnimation::finished, this, [this] {
        if (m_onLayout)
            m_onLayout();
    });
}

CardStack::~CardStack()
{
    for (const QPointer<QWindow>& control : std::as_const(m_controls))
        delete control.data();
}

void CardStack::watch(AssistantController& assistant)
{
    if (m_assistant)
        disconnect(m_assistant, nullptr, this, nullptr);
    m_assistant = &assistant;
    m_lastState = assistant.state();
    connect(&assistant, &AssistantController::stateChanged, this, [this] {
        if (!m_assistant)
            return;
        const AssistantController::State state = m_assistant->state();
        if (m_lastState == state)
            return;
        m_lastState = state;
        QTimer::singleShot(0, this, [this] { relayout(true); });
    });
}

CardStack::Entry* CardStack::entryOf(const QWindow* panel)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [panel](const Entry& entry) { return entry.panel == panel; });
    return it == m_entries.end() ? nullptr : &*it;
}

bool CardStack::holds(const QWindow* panel) const
{
    if (!panel)
        return false;
    return m_released.contains(panel) ||
           std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [panel](const Entry& entry) { return entry.panel == panel; });
}

QList<QWindow*> CardStack::panels() const
{
    QList<QWindow*> list;
    for (const Entry& entry : m_entries)
        list.append(entry.panel);
    return list;
}

void CardStack::watchDestruction(QWindow* panel)
{
    if (m_watched.contains(panel))
        return;
    m_watched.insert(panel);
    connect(panel, &QObject::destroyed, this, [this, panel] { forget(panel); });
}

void CardStack::forget(const QWindow* panel)
{
    m_watched.remove(panel);
    m_passing.remove(panel);
    m_released.remove(panel);
    m_lives.remove(panel);
    m_fades.remove(panel);
    // By now the entry's guarded pointer reads null.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [panel](const Entry& entry) { return !entry.panel || entry.panel == panel; }),
                    m_entries.end());
}

void CardStack::present(QWindow* panel, Slot slot, const QString& label, std::function<void()> clear,
                        const QSizeF& size)
{
    if (!panel)
        return;
    watchDestruction(panel);
    m_released.remove(panel);
    if (Entry* entry = entryOf(panel)) {
        entry->size = size;
        entry->measured = entry->measured || !size.isEmpty();
        if (!label.isEmpty())
            entry->label = label;
        if (clear)
            entry->clear = std::move(clear);
    } else {
        m_entries.append({panel, size, slot, ++m_sequence, label, std::move(clear), !size.isEmpty()});
        std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            return a.slot != b.slot ? int(a.slot) < int(b.slot) : a.sequence < b.sequence;
        });
        const ScreenSpace space = m_deps.screens();
        const StackPlan planned = plan(space);
        const qsizetype index = panels().indexOf(panel);
        QRectF start(panel->position(), size);
        if (index >= 0 && planned.frames.value(index))
            start = space.toYDown(*planned.frames[index]);
        if (QVariantAnimation* fade = m_fades.take(panel))
            fade->stop();
        panel->setGeometry(pixels(start.translated(0, -presentLift)));
        panel->setOpacity(0);
        panel->show();
        panel->raise();
    }
    startTicker();
    relayout(true);
    QPointer<QWindow> weak(panel);
    QTimer::singleShot(0, this, [this, weak] {
        if (weak && holds(weak))
            resize(weak, fittingSize(weak));
    });
}

QSizeF CardStack::fittingSize(const QWindow* panel) const
{
    if (!panel)
        return {};
    if (const auto* card = qobject_cast<const NotchCardPanel*>(panel)) {
        const QSizeF wanted = card->fittingSize();
        if (!wanted.isEmpty())
            return wanted;
    }
    return QSizeF(panel->size());
}

void CardStack::resize(QWindow* panel, const QSizeF& size)
{
    if (!(size.width() > 0 && size.height() > 0))
        return;
    Entry* entry = entryOf(panel);
    if (!entry || entry->size == size)
        return;
    entry->size = size;
    entry->measured = true;
    relayout(true);
}

void CardStack::dismiss(QWindow* panel)
{
    if (!panel)
        return;
    m_lives.remove(panel);
    const bool wasReleased = m_released.remove(panel);
    if (const Entry* shown = entryOf(panel)) {
        noteUnmeasured(*shown);
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [panel](const Entry& entry) { return entry.panel == panel; }),
                        m_entries.end());
        fadeOut(panel);
        relayout(true);
        return;
    }
    if (wasReleased || panel->isVisible())
        fadeOut(panel);
}

// A view without an implicit size was shown at the panel's size, cut or
// padded: said once it goes, as a card may measure only after it drew.
void CardStack::noteUnmeasured(const Entry& entry)
{
    const auto* card = qobject_cast<const NotchCardPanel*>(entry.panel.data());
    if (!entry.measured && card && card->fittingSize().isEmpty())
        diagnosticLog(QStringLiteral("notch: the card \u201c%1\u201d measures 0 \u00d7 0").arg(entry.label));
}

void CardStack::release(QWindow* panel)
{
    if (!panel || !entryOf(panel))
        return;
    noteUnmeasured(*entryOf(panel));
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [panel](const Entry& entry) { return entry.panel == panel; }),
                    m_entries.end());
    m_released.insert(panel);
    m_moves.erase(std::remove_if(m_moves.begin(), m_moves.end(),
                                 [panel](const Move& move) { return move.panel == panel; }),
                  m_moves.end());
    relayout(true);
}

void CardStack::fadeOut(QWindow* panel)
{
    m_moves.erase(std::remove_if(m_moves.begin(), m_moves.end(),
                                 [panel](const Move& move) { return move.panel == panel; }),
                  m_moves.end());
    if (QVariantAnimation* running = m_fades.take(panel))
        running->stop();
    auto* fade = new QVariantAnimation(this);
    fade->setDuration(fadeMs);
    fade->setStartValue(panel->opacity());
    fade->setEndValue(0.0);
    QPointer<QWindow> weak(panel);
    connect(fade, &QVariantAnimation::valueChanged, panel,
            [weak](const QVariant& value) {
                if (weak)
                    weak->setOpacity(value.toDouble());
            });
    connect(fade, &QVariantAnimation::finished, this, [this, weak, fade] {
        if (weak && m_fades.value(weak) == fade) {
            m_fades.remove(weak);
            if (!holds(weak))
                weak->hide();
        }
    });
    m_fades.insert(panel, fade);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

StackPlan CardStack::plan(const ScreenSpace& space) const
{
    StackPlan::Input in;
    if (const auto index = space.screenAt(space.toYUp(pointer())))
        in.screen = space.frames(*index);
    if (m_assistant && !m_assistant->isIdle())
        in.talkRoom = m_deps.talkCardHeight(m_assistant->state()) + StackPlan::gap;
    in.unfolded = m_unfolded;
    in.trayHasMarks = m_deps.trayHasMarks && m_deps.trayHasMarks();
    for (const Entry& entry : m_entries)
        in.cards.append({entry.size, bool(entry.clear)});
    return StackPlan::of(in);
}

void CardStack::relayout(bool animated)
{
    // Panels their owners destroyed leave the column.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& entry) { return !entry.panel; }),
                    m_entries.end());
    const ScreenSpace space = m_deps.screens();
    m_lastPlan = plan(space);

    QStringList labels;
    for (qsizetype index : std::as_const(m_lastPlan.folded))
        labels.append(m_entries[index].label);
    if (labels != m_foldedLabels) {
        m_foldedLabels = labels;
        Q_EMIT foldedLabelsChanged();
    }
    const bool clear = m_lastPlan.clear.has_value();
    if (clear != m_showsClearAll) {
        m_showsClearAll = clear;
        Q_EMIT showsClearAllChanged();
    }
    apply(m_lastPlan, space, animated);
    updateEscapeWatch(m_entries.size() > 1);
    if (m_onLayout)
        m_onLayout();
}

void CardStack::apply(const StackPlan& plan, const ScreenSpace& space, bool animated)
{
    m_layout.stop();
    m_moves.clear();
    const std::optional<QRectF> tab = plan.tab ? std::optional(space.toYDown(*plan.tab)) : std::nullopt;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        QWindow* panel = m_entries[i].panel;
        if (QVariantAnimation* fade = m_fades.take(panel))
            fade->stop();
        const QSizeF size = m_entries[i].size;
        const QRectF from = panel->geometry();
        if (const auto& frame = plan.frames.value(i)) {
            takeMouse(panel, true);
            m_moves.append({panel, from, space.toYDown(*frame), panel->opacity(), 1});
        } else {
            takeMouse(panel, false);
            const QRectF behind = tab ? QRectF(tab->center().x() - size.width() / 2, tab->top(), size.width(),
                                               size.height())
                                      : from;
            m_moves.append({panel, from, behind, panel->opacity(), 0});
        }
    }
    placeControl(Control::FoldTab, tab, space, m_moves);
    placeControl(Control::ClearAll, plan.clear ? std::optional(space.toYDown(*plan.clear)) : std::nullopt,
                 space, m_moves);
    m_layout.setDuration(animated ? layoutMs : 0);
    if (animated) {
        m_layout.start();
        return;
    }
    for (const Move& move : std::as_const(m_moves)) {
        move.panel->setGeometry(pixels(move.to));
        move.panel->setOpacity(move.toAlpha);
    }
    if (m_onLayout)
        m_onLayout();
}

void CardStack::placeControl(Control control, const std::optional<QRectF>& rect, const ScreenSpace&,
                             QList<Move>& moves)
{
    QPointer<QWindow>& panel = m_controls[int(control)];
    if (!panel && m_deps.makeControl && rect)
        panel = m_deps.makeControl(*this, control);
    if (!panel)
        return;
    if (!rect) {
        if (panel->isVisible()) {
            takeMouse(panel, false);
            moves.append({panel, panel->geometry(), panel->geometry(), panel->opacity(), 0});
        }
        return;
    }
    if (!panel->isVisible() || panel->opacity() <= 0) {
        panel->setGeometry(pixels(*rect));
        panel->setOpacity(0);
        panel->show();
        panel->raise();
    }
    takeMouse(panel, true);
    moves.append({panel, panel->geometry(), *rect, panel->opacity(), 1});
}

void CardStack::clearAll()
{
    const QList<Entry> entries = m_entries;
    for (const Entry& entry : entries) {
        if (entry.clear)
            entry.clear();
    }
    setUnfolded(false);
    relayout(true);
}

std::optional<double> CardStack::lowestEdge(const QRectF& rect) const
{
    const ScreenSpace space = m_deps.screens();
    std::optional<double> lowest;
    const auto keep = [&](const QRectF& frame) {
        if (frame.intersects(rect))
            lowest = std::max(lowest.value_or(frame.bottom()), frame.bottom());
    };
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const QWindow* panel = m_entries[i].panel;
        const auto& planned = m_lastPlan.frames.value(i);
        if (!panel || (panel->opacity() <= 0 && !planned))
            continue;
        keep(panel->geometry());
        if (planned)
            keep(space.toYDown(*planned));
    }
    for (const std::optional<QRectF>& control : {m_lastPlan.tab, m_lastPlan.clear})
        if (control)
            keep(space.toYDown(*control));
    return lowest;
}

void CardStack::setLife(QWindow* panel, NotchLife* life)
{
    if (!life) {
        m_lives.remove(panel);
        return;
    }
    if (m_hovered && !life->held())
        life->setHeld(true);
    m_lives.insert(panel, life);
    startTicker();
}

void CardStack::startTicker()
{
    if (!m_ticker.isActive())
        m_ticker.start();
}

void CardStack::takeMouse(QWindow* panel, bool takes)
{
    if (takes)
        m_passing.remove(panel);
    else
        m_passing.insert(panel);
    m_deps.takeMouse(panel, takes);
}

QPointF CardStack::pointer() const
{
    return m_deps.pointer ? m_deps.pointer() : QPointF(QCursor::pos());
}

QList<QRectF> CardStack::hoverRects(const ScreenSpace& space) const
{
    QList<QRectF> rects;
    for (const Entry& entry : m_entries) {
        const QWindow* panel = entry.panel;
        if (panel && panel->opacity() > 0.05 && !m_passing.contains(panel))
            rects.append(panel->geometry());
    }
    for (const std::optional<QRectF>& control : {m_lastPlan.tab, m_lastPlan.clear})
        if (control)
            rects.append(space.toYDown(*control));
    return rects;
}

void CardStack::setUnfolded(bool unfolded)
{
    if (unfolded == m_unfolded)
        return;
    m_unfolded = unfolded;
    Q_EMIT unfoldedChanged();
}

void CardStack::tick()
{
    for (auto it = m_lives.begin(); it != m_lives.end();)
        it = it.value() ? std::next(it) : m_lives.erase(it);
    if (m_entries.isEmpty() && m_lives.isEmpty()) {
        m_ticker.stop();
        if (m_hovered) {
            m_hovered = false;
            Q_EMIT hoveredChanged();
        }
        return;
    }
    const ScreenSpace space = m_deps.screens();
    const QPointF p = pointer();
    const QList<QRectF> rects = hoverRects(space);
    const bool inside = std::any_of(rects.cbegin(), rects.cend(), [p](const QRectF& rect) {
        return rect.adjusted(-hoverSlack, -hoverSlack, hoverSlack, hoverSlack).contains(p);
    });
    if (inside != m_hovered) {
        m_hovered = inside;
        Q_EMIT hoveredChanged();
        for (const QPointer<NotchLife>& life : std::as_const(m_lives)) {
            if (life->held() == inside)
                continue;
            life->setHeld(inside);
            if (!inside && life->afterHover())
                life->setRemaining(std::min(std::max(*life->afterHover(), 0.5), life->total()));
        }
    }
    if (m_lastPlan.tab && space.toYDown(*m_lastPlan.tab).contains(p) && !m_unfolded) {
        setUnfolded(true);
        relayout(true);
    } else if (!inside && m_unfolded) {
        setUnfolded(false);
        relayout(true);
    }
    if (m_hovered)
        return;
    const auto lives = m_lives;
    for (auto it = lives.cbegin(); it != lives.cend(); ++it) {
        NotchLife* life = it.value();
        if (!life)
            continue;
        const double left = std::max(life->remaining() - tickSeconds, 0.0);
        if (left <= 0)
            m_lives.remove(it.key());
        life->setRemaining(left);
    }
}

void CardStack::updateEscapeWatch(bool enabled)
{
    if (!enabled) {
        m_escapeWatch.reset();
        return;
    }
    if (m_escapeWatch || !hookFilled(bool(m_deps.watchEscape), "notch", "watch escape"))
        return;
    QPointer<CardStack> self(this);
    m_escapeWatch = m_deps.watchEscape([self] {
        QTimer::singleShot(0, self, [self] {
            if (self && self->m_hovered && self->m_showsClearAll)
                self->clearAll();
        });
    });
}

} // namespace vimsel
