/*
 * Decides what the rail shows and where. The mode is not stored but derived from the selection,
 * the expanded flag and the frame. Hovering, selecting, a new card height and a pointer on another
 * screen change that state or find it outdated, then go through refresh(), which computes the
 * frame, fills the card and emits changed and placed. Leaving the list does not fold it at once; a
 * delayed check looks at the pointer again first.
 */
#include "helpers/HelperRailModel.h"

#include "helpers/HelperCardModel.h"
#include "helpers/HelperLook.h"
#include "helpers/HelperMemory.h"
#include "helpers/HelperStatus.h"
#include "helpers/api/HelperStore.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "store/DiagnosticLog.h"

#include <QPointer>

namespace vimsel {

namespace {

// A role longer than this makes the card 14 pixels taller: 134 instead of 120 in panelSize().
constexpr qsizetype longRole = 46;

} // namespace

HelperRailModel::HelperRailModel(Inputs inputs, HelperCardModel& card, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
    , m_card(card)
{
}

HelperRailModel::~HelperRailModel() = default;

// The order of the tests is the rule: no frame hides everything, and an open card wins over the
// list. A selected helper that no longer exists gives the list or the tab instead of an empty
// card.
HelperRailModel::Mode HelperRailModel::mode() const
{
    if (!m_frame)
        return Mode::hidden;
    if (m_selected && helper(*m_selected))
        return Mode::card;
    return m_expanded ? Mode::list : Mode::tab;
}

QString HelperRailModel::modeName() const
{
    switch (mode()) {
    case Mode::hidden:
        return QStringLiteral("hidden");
    case Mode::tab:
        return QStringLiteral("tab");
    case Mode::list:
        return QStringLiteral("list");
    case Mode::card:
        return QStringLiteral("card");
    }
    return {};
}

QVariantList HelperRailModel::rows() const
{
    QVariantList rows;
    // Taken once, so the status lines of all rows are measured from the same moment.
    const QDateTime now = m_in.now();
    for (const Helper& helper : m_in.store->pinnedHelpers()) {
        const std::optional<Job> job = activeJob(helper);
        // A helper with no working job reports 0 of 0.
        const auto [done, total] = job ? job->checklistProgress() : std::pair{0, 0};
        rows.append(QVariantMap{
            {QStringLiteral("id"), helper.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("name"), OutsideText::isolated(helper.name)},
            {QStringLiteral("role"), helper.role},
            {QStringLiteral("symbol"), helper.symbol},
            {QStringLiteral("dot"), HelperLook::fill(HelperLook::fromSymbol(helper.symbol).pastel)},
            {QStringLiteral("status"), HelperStatus::line(helper, job, now, m_in.locale)},
            {QStringLiteral("working"), job.has_value()},
            {QStringLiteral("done"), done},
            {QStringLiteral("total"), total},
        });
    }
    return rows;
}

// Reads like "Helpers: Planner is working, Writer".
QString HelperRailModel::tabLabel() const
{
    QStringList parts;
    for (const Helper& helper : m_in.store->pinnedHelpers())
        parts.append(OutsideText::isolated(helper.name)
                     + (activeJob(helper) ? QStringLiteral(" is working") : QString()));
    return QStringLiteral("Helpers: ") + parts.join(QStringLiteral(", "));
}

// Sizes are estimates from counts, before anything is drawn. Three helpers give a 26 by 108 tab or
// a 260 by 260 list. A card with no runs and a short role is 76 + 120 + 63 = 259 high, and
// refresh() enlarges it if the content measures more.
QSize HelperRailModel::panelSize(int helpers, bool expanded, const std::optional<Helper>& selected, qsizetype runs)
{
    if (selected) {
        const int a = runs == 0 ? 76 : int(std::min<qsizetype>(runs, HelperCardModel::recentLimit)) * 29 + 23;
        const int b = Graphemes::count(selected->role) > longRole ? 134 : 120;
        return {348, a + b + 12 + 27 + 24};
    }
    if (expanded)
        return {260, 60 * helpers + 80};
    return {26, 28 * helpers + 24};
}

std::optional<Helper> HelperRailModel::helper(const QUuid& id) const
{
    for (const Helper& helper : m_in.store->pinnedHelpers())
        if (helper.id == id)
            return helper;
    // Not pinned, but still in the store: its card can be shown all the same.
    return m_in.store->helper(id);
}

std::optional<Job> HelperRailModel::activeJob(const Helper& helper) const
{
    if (!hookFilled(bool(m_in.helperJobs), "helpers: the rail", "helper jobs"))
        return std::nullopt;
    for (const Job& job : m_in.helperJobs(helper.id))
        if (job.status == Job::Status::working)
            return job;
    return std::nullopt;
}

std::optional<HelperRailModel::Screen> HelperRailModel::pointerScreen() const
{
    const QList<Screen> screens = m_in.screens();
    if (screens.isEmpty())
        return std::nullopt;
    const QPointF pointer = m_in.pointer();
    for (const Screen& screen : screens)
        if (QRectF(screen.frame).contains(pointer))
            return screen;
    // The pointer can be on no listed screen; the first then answers, so the order of the list
    // matters.
    return screens.first();
}

// The tab's place whatever is open now, worked out without touching the state. With two helpers on
// a usable area of 1920 by 1080 at (0, 0), the tab is 26 by 80 at (1894, 500).
std::optional<QRect> HelperRailModel::restingFrame() const
{
    const QList<Helper> pinned = m_in.store->pinnedHelpers();
    const std::optional<Screen> screen = pointerScreen();
    if (!m_in.enabled() || pinned.isEmpty() || !screen)
        return std::nullopt;
    const QSize size = panelSize(int(pinned.size()), false, std::nullopt, 0);
    const QRect& visible = screen->visible;
    return QRect(QPoint(visible.x() + visible.width() - size.width(), visible.y() + visible.height() / 2 - size.height() / 2),
                 size);
}

void HelperRailModel::refresh()
{
    // While this is set, fitCard() only asks for another round instead of calling refresh() inside
    // itself. The loop ends once the card reports the height already known, and the signals go out
    // once, after the last round.
    m_refreshing = true;
    do {
        m_refitting = false;
        const QList<Helper> pinned = m_in.store->pinnedHelpers();
        const std::optional<Screen> screen = pointerScreen();
        if (!m_in.enabled() || pinned.isEmpty() || !screen) {
            // The selection goes too, so the card does not reopen by itself when the rail comes
            // back.
            m_selected.reset();
            m_frame.reset();
        } else {
            const std::optional<Helper> chosen = m_selected ? helper(*m_selected) : std::nullopt;
            const qsizetype runs = chosen && m_in.helperJobs ? m_in.helperJobs(chosen->id).size() : 0;
            QSize size = panelSize(int(pinned.size()), m_expanded, chosen, runs);
            const QRect& visible = screen->visible;
            if (chosen)
                size.setHeight(std::min(std::max(size.height(), m_cardContent), visible.height()));
            // Flush with the usable area's right edge, centred on its height.
            const int x = visible.x() + visible.width() - size.width();
            const int y = visible.y() + visible.height() / 2 - size.height() / 2;
            m_frame = QRect(QPoint(x, y), size);
        }
        // The card shown anew may measure its content again.
        updateCard();
    } while (m_refitting);
    m_refreshing = false;
    Q_EMIT changed();
    Q_EMIT placed();
}

void HelperRailModel::fitCard(int height)
{
    // An unchanged height must stop here, or the card's measuring and refresh() would keep calling
    // each other.
    if (height == m_cardContent)
        return;
    m_cardContent = height;
    // With no card open the height is just kept for the next refresh.
    if (m_refreshing)
        m_refitting = true;
    else if (mode() == Mode::card)
        refresh();
}

void HelperRailModel::hover(bool inside)
{
    // An open card does not follow the pointer; it closes through select().
    if (m_selected)
        return;
    m_collapse.reset();
    if (inside) {
        if (!m_expanded) {
            m_expanded = true;
            refresh();
        }
        return;
    }
    // The model may be destroyed before the delay ends, and the guarded pointer is null then.
    QPointer<HelperRailModel> self(this);
    m_collapse = m_in.clock->after(collapseDelay, [self] {
        if (self)
            self->collapseCheck();
    });
}

void HelperRailModel::collapseCheck()
{
    // Things may have changed during the delay: a card may have opened or the list may have folded
    // already.
    if (m_selected || !m_expanded)
        return;
    if (m_frame && pointerNear(*m_frame)) {
        // Still close by, so the delay starts again. The check repeats until the pointer is away,
        // with no further leave event needed.
        hover(false);
        return;
    }
    m_expanded = false;
    refresh();
}

bool HelperRailModel::pointerNear(const QRect& frame) const
{
    // The margin keeps a pointer resting just outside the rim from folding the list.
    return QRectF(frame).adjusted(-slack, -slack, slack, slack).contains(m_in.pointer());
}

void HelperRailModel::select(const QString& id)
{
    const QUuid uuid(id);
    // An empty or malformed id parses to a null QUuid and closes the card.
    select(uuid.isNull() ? std::nullopt : std::optional(uuid));
}

void HelperRailModel::select(const std::optional<QUuid>& id)
{
    m_selected = id;
    if (id) {
        refresh();
        return;
    }
    m_collapse.reset();
    // Must be read before refresh(), which replaces the card's frame with the smaller tab's.
    const bool wasInside = m_frame && QRectF(*m_frame).contains(m_in.pointer());
    m_expanded = false;
    refresh();
    // A pointer that was in the card and is now by the tab opens the list at once, without having
    // to leave and enter again.
    if (wasInside && m_frame && pointerNear(*m_frame))
        hover(true);
}

void HelperRailModel::editInSettings()
{
    if (hookFilled(bool(m_in.showSettings), "helpers: the rail", "settings"))
        m_in.showSettings();
}

void HelperRailModel::screenTick()
{
    const QList<Screen> screens = m_in.screens();
    // Only the resting tab follows the pointer to another screen; an open list or card stays where
    // it is.
    if (screens.size() < 2 || m_expanded || m_selected || !m_frame)
        return;
    const std::optional<Screen> screen = pointerScreen();
    // Refreshes only if the tab is not on the pointer's screen, so most ticks cost just this
    // comparison.
    if (screen && !m_frame->intersects(screen->frame))
        refresh();
}

void HelperRailModel::updateCard()
{
    if (mode() != Mode::card)
        return;
    // Card mode means that m_selected is set and its helper was found, so both can be
    // dereferenced.
    const Helper chosen = *helper(*m_selected);
    const QList<Job> runs = m_in.helperJobs ? m_in.helperJobs(chosen.id) : QList<Job>();
    // Reads the memory file again on each refresh with an open card; the count stops at factLimit,
    // 200.
    const int remembers = int(HelperMemory::facts(HelperMemory::read(*m_in.store, chosen), HelperMemory::factLimit).size());
    m_card.show(chosen, runs, remembers);
}

} // namespace vimsel
