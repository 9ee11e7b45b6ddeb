/*
 * Turns a board into looks with places and sizes, and drives how they appear, scroll and shape the
 * window. A change of the model's board runs rebuild(), which plans the rows, keeps or makes the
 * looks and then calls layout(); a look whose height changes calls layout() alone. layout() sets
 * the rectangles in panel coordinates, and fit(), shownHeight() and m_scroll turn these into what
 * is on screen. The reveal runs beside this on a timer, with m_shown counting the items let in so
 * far, also across rebuilds. The panel's hooks do the closing, moving and reshaping, and each is
 * tested with hookFilled() before it is called.
 */
#include "boards/BoardViewModel.h"

#include "boards/BoardColors.h"
#include "boards/BoardFonts.h"
#include "boards/BoardItemLook.h"
#include "boards/BoardModel.h"
#include "boards/ModelItemLook.h"
#include "boards/ModelScene.h"
#include "boards/WrittenTextLook.h"
#include "kit/mark/RendersStill.h"
#include "store/DiagnosticLog.h"

#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

// The index is part of the key, so two items with equal stable keys stay apart, and an item that
// moves to another index gets a new look.
QString identity(int index, const Board::Item& item)
{
    return QString::number(index) + u'-' + BoardLayout::stableKey(item);
}

// United as regions: rectangles of several shapes laid one after the
// other are out of the order a region's own list keeps.
void addRegion(QRegion& out, const QPainterPath& path)
{
    // QRegion holds whole numbers only: toFillPolygon() flattens the curves and toPolygon() rounds
    // the corners to pixels.
    out += QRegion(path.toFillPolygon().toPolygon());
}

// A radius of 0 gives a plain rectangle, which floatingRegion() uses to clip to the card.
QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

BoardViewModel::BoardViewModel(BoardModel& model, BoardEnvironment environment, platform::Clock& clock, Panel panel,
                               QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_environment(std::move(environment))
    , m_panelHooks(std::move(panel))
    , m_motion(std::make_unique<BoardMotion>(clock))
{
    connect(&m_model, &BoardModel::boardChanged, this, &BoardViewModel::rebuild);
    // The signal tells of later changes only, so the first build is run by hand. It needs
    // m_motion, which the looks are made with.
    rebuild();
}

BoardViewModel::~BoardViewModel() = default;

double BoardViewModel::scale() const
{
    return m_model.metrics().scale;
}

QList<QObject*> BoardViewModel::items() const
{
    QList<QObject*> out;
    for (BoardItemLook* item : m_items)
        out << item;
    return out;
}

BoardViewModel::Insets BoardViewModel::insets(const Board& board, double scale)
{
    if (board.isModelOnly())
        return {};
    return {18 * scale, 28 * scale, 48 * scale, 28 * scale};
}

// Reads m_modelBoard, so rebuild() has to set that first. The look comes back without a parent;
// rebuild() releases it into m_title and gives it one.
std::unique_ptr<WrittenTextLook> BoardViewModel::makeTitle(double width) const
{
    const Board& board = m_model.board();
    const double s = scale();
    WrittenTextLook::Style style;
    if (m_modelBoard)
        style.font = BoardFonts::brand(17 * s, FontWeight::Bold, -0.17 * s);
    else
        style.font = BoardFonts::brand(22 * s, FontWeight::Heavy, -0.02 * 22 * s);
    style.color = SheetInk::board().text;
    style.speed = 60;
    // layout() sizes the capsule from the title's width, so here the width shrinks to the text
    // with 2 to spare. A title on paper keeps the full width it was given.
    if (m_modelBoard)
        width = std::min(width, BoardFonts::width(board.title, style.font) + 2);
    return std::make_unique<WrittenTextLook>(*m_motion, m_model.metrics(), m_environment.writing, board.title, style,
                                             width);
}

// The order matters: plan, items, title and shown count are all replaced before layout() reads
// them, and the reveal goes on last, over the new items.
void BoardViewModel::rebuild()
{
    const Board& board = m_model.board();
    const BoardMetrics& metrics = m_model.metrics();
    const double s = metrics.scale;
    m_modelBoard = board.isModelOnly();
    m_plan = BoardLayout::plan(board, metrics.regularWidth, metrics.wideWidth);
    const double W = m_plan.width;

    // The items: the same identity in the same place keeps its view.
    QList<BoardItemLook*> kept;
    QList<QString> identities;
    // Each look that is kept is swapped for null in `old`, so what remains there at the end is
    // just what has to be deleted.
    QList<BoardItemLook*> old = std::exchange(m_items, {});
    const QList<QString> oldIdentities = std::exchange(m_identities, {});
    // The paper's width less a scaled margin of 24 on each side.
    const double inner = W - 48 * s;
    for (qsizetype r = 0; r < m_plan.rows.size(); ++r) {
        const QList<int>& row = m_plan.rows[r];
        const qsizetype k = row.size();
        // With no title, the close button sits at the right end of the first row. That row gives
        // up 40 for it: the button's 28 and a gap of 12.
        const double available = inner - (r == 0 && board.title.isEmpty() && !m_modelBoard ? 40 * s : 0);
        for (int index : row) {
            BoardItemLook::Place place;
            // The k items share the row with gaps of 22. At a scale of 1, 600 for three items
            // gives floor((600 - 44) / 3) = 185. The floor keeps the row from growing past its
            // width.
            place.width = m_modelBoard ? inner : std::floor((available - 22 * s * double(k - 1)) / double(k));
            place.visuals = m_modelBoard ? 1 : m_plan.figureCount;
            place.floating = m_modelBoard;
            place.index = index;
            place.paired = k > 1;
            const Board::Item& item = board.items[index];
            const QString id = identity(index, item);
            BoardItemLook* look = nullptr;
            const qsizetype at = oldIdentities.indexOf(id);
            if (at >= 0 && old[at]) {
                const BoardItemLook::Place& was = old[at]->place();
                // Here a look gets its place only when it is made, so any difference in it calls
                // for a new look. The index needs no test, being part of the identity. update() is
                // reached only for a changed item, and when it returns false the look is made
                // anew.
                if (was.width == place.width && was.visuals == place.visuals && was.paired == place.paired
                    && was.floating == place.floating && (old[at]->item() == item || old[at]->update(item))) {
                    look = std::exchange(old[at], nullptr);
                }
            }
            if (!look) {
                look = new BoardItemLook(*m_motion, metrics, m_environment, item, place, this);
                connect(look, &BoardItemLook::heightChanged, this, &BoardViewModel::layout);
                if (auto* model = qobject_cast<ModelItemLook*>(look->look())) {
                    // A moving scene or label changes the outline that floatingRegion() cuts the
                    // panel to, without a change of height that would bring layout() in.
                    connect(model->scene(), &ModelScene::moved, this, &BoardViewModel::floatingMoved);
                    connect(model->labels(), &ModelLabels::pointsChanged, this, &BoardViewModel::floatingMoved);
                }
                // An index below m_shown was let in before this rebuild, so its new look is
                // revealed here and the timer goes on with the items after it.
                if (index < m_shown)
                    look->reveal(true);
            }
            kept << look;
            identities << id;
        }
    }
    // Rows keep board order, so the looks are in item order already.
    m_items = kept;
    m_identities = identities;

    // The title is made anew on each rebuild, as m_title above items or as m_titleNote on a board
    // without any. At most one of the two is set, which layout() builds on.
    delete m_title;
    m_title = nullptr;
    delete m_titleNote;
    m_titleNote = nullptr;
    if (!board.title.isEmpty()) {
        if (board.items.isEmpty()) {
            BoardItemLook::Place place;
            // 92 is the two margins of 24, the close button's 28 and a gap of 16 between note and
            // button.
            place.width = W - 92 * s;
            m_titleNote = new BoardItemLook(*m_motion, metrics, m_environment, Board::Note{board.title, std::nullopt},
                                            place, this);
            connect(m_titleNote, &BoardItemLook::heightChanged, this, &BoardViewModel::layout);
            if (m_revealStarted)
                m_titleNote->reveal(true);
        } else {
            // A model board takes off 18 outside and 14 inside the capsule on both sides; paper
            // takes off the close button's 28 and a gap of 12.
            const double width = m_modelBoard ? W - 36 * s - 28 * s : inner - 12 * s - 28 * s;
            m_title = makeTitle(width).release();
            m_title->setParent(this);
            connect(m_title, &ItemLook::changed, this, &BoardViewModel::layout);
            if (m_revealStarted)
                m_title->begin();
        }
    }
    // Keeps the count within the items, so that later additions still get their reveal: with 5
    // shown and the board cut to 3, a new fourth item comes in as not yet shown.
    if (m_shown > m_items.size()) {
        m_shown = int(m_items.size());
        Q_EMIT shownChanged();
    }
    layout();
    // Deleted after layout() has sent laidOut, when items() already gives the new list, so
    // bindings can let go of the old looks first. Deleting the nulls of kept looks does nothing.
    for (BoardItemLook* gone : old)
        delete gone;
    // Lets in items added since the reveal began. If the timer is still running, startReveal()
    // leaves them to it.
    if (m_revealStarted)
        startReveal();
}

void BoardViewModel::layout()
{
    const Board& board = m_model.board();
    const double s = scale();
    const double W = m_plan.width;
    const double inner = W - 48 * s;
    // Emptied first, since each kind of board sets only some of these: a model board has no tape
    // or close rectangle, and paper has no title capsule.
    m_closeRect = {};
    m_titleRect = {};
    m_tapeRect = {};
    m_tapeLabelRect = {};
    m_titleChip = {};
    if (m_modelBoard) {
        double y = 18 * s;
        if (m_title) {
            // The capsule is at least 32 high with the title centred in it: at a scale of 1, a
            // title 20 high starts 6 below the capsule's top.
            const double chipHeight = std::max(32 * s, m_title->implicitHeight());
            m_titleRect = QRectF(18 * s + 14 * s, y + (chipHeight - m_title->implicitHeight()) / 2, m_title->width(),
                                 m_title->implicitHeight());
            m_titleChip = QRectF(18 * s, y, m_title->width() + 28 * s, chipHeight);
            y += chipHeight + 12 * s;
        }
        BoardItemLook* model = m_items.isEmpty() ? nullptr : m_items.first();
        if (model) {
            model->setPosition(24 * s, y);
            y += model->height();
        }
        m_panel = QSizeF(W, std::ceil(y + 18 * s));
        m_paper = QRectF(QPointF(0, 0), m_panel);
    } else {
        const Insets in = insets(board, s);
        const double x0 = in.left + 24 * s;
        double y = in.top + 24 * s;
        const QSizeF close(28 * s, 28 * s);
        if (m_titleNote) {
            y += 4 * s;
            m_titleNote->setPosition(x0, y);
            m_closeRect = QRectF(QPointF(x0 + inner - close.width(), y), close);
            y += std::max(m_titleNote->height(), close.height()) + 6 * s;
        } else {
            if (m_title) {
                m_titleRect = QRectF(x0, y, m_title->width(), m_title->implicitHeight());
                m_closeRect = QRectF(QPointF(x0 + inner - close.width(), y), close);
                y += std::max(m_title->implicitHeight(), close.height()) + 20 * s;
            }
            // m_items holds the looks of all rows in one list, so a single running index walks it
            // across the rows. Each row is as high as its tallest look.
            qsizetype next = 0;
            for (const QList<int>& row : m_plan.rows) {
                double x = x0;
                double height = 0;
                for (qsizetype j = 0; j < row.size() && next < m_items.size(); ++j, ++next) {
                    BoardItemLook* item = m_items[next];
                    item->setPosition(x, y);
                    x += item->width() + 22 * s;
                    height = std::max(height, item->height());
                }
                y += height + 20 * s;
            }
            // Takes back the gap added after the last row, so the paper ends 24 below the last
            // look.
            if (!m_plan.rows.isEmpty())
                y -= 20 * s;
            // With neither title nor note, the button goes into the space that rebuild() kept free
            // in the first row.
            if (!m_title && !m_items.isEmpty())
                m_closeRect = QRectF(QPointF(in.left + W - 24 * s - close.width(), in.top + 24 * s), close);
        }
        // y counts from the panel's top, so the inset comes off to give the paper's own height.
        // With items, the paper is at least 0.32 of its width high: 256 for a width of 800.
        double paperHeight = y + 24 * s - in.top;
        if (!m_items.isEmpty())
            paperHeight = std::max(paperHeight, std::round(0.32 * W));
        m_paper = QRectF(in.left, in.top, W, std::ceil(paperHeight));
        m_panel = QSizeF(std::ceil(W + in.left + in.right), std::ceil(m_paper.bottom() + in.bottom));
        m_tapeRect = QRectF(in.left + W / 2 - 48 * s, in.top - 12 * s, 96 * s, 24 * s);
        const double label = BoardFonts::width(QStringLiteral("Drag to move"), BoardFonts::system(12 * s, FontWeight::Medium));
        // Starts 12 to the right of the 96 wide tape and is 20 wider than its text.
        m_tapeLabelRect = QRectF(m_tapeRect.left() + 108 * s, in.top - 13 * s, label + 20 * s, 26 * s);
    }
    // A board that got shorter keeps no scroll past its end.
    m_scroll = std::clamp(m_scroll, 0.0, std::max(0.0, std::ceil(m_panel.height() * fit()) - shownHeight()));
    // The scroll bar depends on the panel's size as well as on m_scroll, so scrolled goes out too,
    // even when the scroll stayed where it was.
    Q_EMIT laidOut();
    Q_EMIT scrolled();
    if (hookFilled(bool(m_panelHooks.reshaped), "boards: the board view", "reshaped"))
        m_panelHooks.reshaped();
}

// Can be called again: the title begins only once, and a reveal already under way is left to its
// timer.
void BoardViewModel::startReveal()
{
    if (!m_revealStarted) {
        m_revealStarted = true;
        if (m_title)
            m_title->begin();
        if (m_titleNote)
            m_titleNote->reveal(false);
    }
    const int count = int(m_items.size());
    if (rendersStill() || m_shown >= count) {
        for (BoardItemLook* item : m_items)
            item->reveal(true);
        if (m_shown != count) {
            m_shown = count;
            Q_EMIT shownChanged();
        }
        return;
    }
    if (m_revealing)
        return;
    m_revealing = true;
    revealNext();
}

void BoardViewModel::revealNext()
{
    m_revealTimer.reset();
    // Also ends a reveal whose remaining items a rebuild took away. m_revealing stays true for one
    // step after the last item, so an item added in that time is let in by the same timer.
    if (m_shown >= m_items.size()) {
        m_revealing = false;
        return;
    }
    // The first item comes in as soon as the reveal starts and each later one a step after the
    // last: the fourth after 3 × 0.32 = 0.96 s.
    ++m_shown;
    m_items[m_shown - 1]->reveal(false);
    Q_EMIT shownChanged();
    m_revealTimer = m_motion->clock().after(revealStep, [this] { revealNext(); });
}

void BoardViewModel::setComposited(bool composited)
{
    if (composited == m_composited)
        return;
    m_composited = composited;
    Q_EMIT compositedChanged();
}

void BoardViewModel::setPanelDrawn(bool drawn)
{
    if (drawn == m_panelDrawn)
        return;
    m_panelDrawn = drawn;
    Q_EMIT panelDrawnChanged();
}

void BoardViewModel::setLiveScenes(bool live)
{
    if (live == m_liveScenes)
        return;
    m_liveScenes = live;
    Q_EMIT panelDrawnChanged();
}

// A greatest height of 0 or less means no limit. For a panel 1500 high with 900 allowed, showing
// it whole takes 0.6. At a scale of 1 the text allows no less than 9 / 11 = 0.82, so that wins and
// the board scrolls; at 1.5 the bound is 0.55 and 0.6 stands. The inner min() keeps a small scale
// from enlarging the panel.
double BoardViewModel::fit() const
{
    const double tallest = m_model.metrics().maxHeight;
    const double whole = m_panel.height() > tallest && tallest > 0 ? tallest / m_panel.height() : 1;
    return std::max(whole, std::min(1.0, legibleText / (smallestText * scale())));
}

double BoardViewModel::shownHeight() const
{
    // In the example at fit(), 1500 × 9 / 11 is rounded up to 1228 and 900 of it are shown, which
    // leaves 328 to scroll.
    const double drawn = std::ceil(m_panel.height() * fit());
    const double tallest = m_model.metrics().maxHeight;
    return tallest > 0 ? std::min(drawn, std::ceil(tallest)) : drawn;
}

void BoardViewModel::scrollBy(double pixels)
{
    const double most = std::max(0.0, std::ceil(m_panel.height() * fit()) - shownHeight());
    // A delta that is not finite counts as 0, because std::clamp would pass a NaN on into
    // m_scroll.
    const double to = std::clamp(m_scroll + (std::isfinite(pixels) ? pixels : 0), 0.0, most);
    if (to == m_scroll)
        return;
    m_scroll = to;
    Q_EMIT scrolled();
    // drawnRegion() moves with the scroll, so the window's shape has to follow.
    if (hookFilled(bool(m_panelHooks.reshaped), "boards: the board view", "reshaped"))
        m_panelHooks.reshaped();
}

QRectF BoardViewModel::scrollBar() const
{
    const double drawn = std::ceil(m_panel.height() * fit());
    const double shown = shownHeight();
    if (drawn <= shown || drawn <= 0)
        return {};
    // Inside the paper's right edge, clear of its rounded corners.
    const double track = shown - 2 * 24 * fit();
    // The thumb is to the track as the shown part is to the whole: 500 shown of 1000 on a track of
    // 400 gives 200. It moves over the track less its own length, so at full scroll it ends with
    // the track. The return above rules out a division by zero.
    const double thumb = std::max(24.0, track * shown / drawn);
    const double at = 24 * fit() + (track - thumb) * m_scroll / (drawn - shown);
    return QRectF((m_paper.right() - 10 * scale()) * fit(), at, 4, thumb);
}

QRegion BoardViewModel::drawnRegion() const
{
    // Drawn at the fit, scrolled, and cut where the panel ends.
    QTransform fitted;
    // QTransform applies the last call first: points are scaled and then moved, so m_scroll counts
    // in pixels on screen.
    fitted.translate(0, -m_scroll);
    fitted.scale(fit(), fit());
    QRegion out;
    // A pixel inside: the antialiased rim stays out, so that nothing half
    // clear shows black where no compositor blends it.
    if (cutToModel()) {
        floatingRegion(out, fitted);
    } else {
        QPainterPath paper;
        paper.addRoundedRect(m_paper.adjusted(1, 1, -1, -1), m_modelBoard ? 22 : 18, m_modelBoard ? 22 : 18);
        addRegion(out, fitted.map(paper));
    }
    if (!m_modelBoard) {
        // Turns the tape about its own centre. The calls take effect from last to first: centre to
        // the origin, rotation, and back.
        QTransform turn;
        turn.translate(m_tapeRect.center().x(), m_tapeRect.center().y());
        turn.rotate(-2.5);
        turn.translate(-m_tapeRect.center().x(), -m_tapeRect.center().y());
        QPainterPath tape;
        tape.addRect(m_tapeRect);
        addRegion(out, fitted.map(turn.map(tape)));
        if (m_tapeHover) {
            QPainterPath label;
            label.addRoundedRect(m_tapeLabelRect, 9, 9);
            addRegion(out, fitted.map(label));
        }
    }
    return out & QRect(0, 0, int(std::ceil(m_panel.width() * fit())), int(shownHeight()));
}

void BoardViewModel::floatingRegion(QRegion& out, const QTransform& fitted) const
{
    // The chip is empty without a title. Its radius loses 1 like each side of the rectangle, which
    // keeps the ends half round.
    if (m_titleChip.width() > 0)
        addRegion(out, fitted.map(rounded(m_titleChip.adjusted(1, 1, -1, -1), m_titleChip.height() / 2 - 1)));
    for (const BoardItemLook* item : m_items) {
        const auto* model = qobject_cast<const ModelItemLook*>(item->look());
        if (!model || !item->visible())
            continue;
        const QPointF at(item->x(), item->y());
        // Uses the card's height and not the item's, as the toolbar lies below the card.
        const QRectF card(at, QSizeF(item->width(), model->cardHeight()));
        // Each part's outline, cut where the card clips the scene.
        for (const QPolygonF& part : model->scene()->outline()) {
            QPainterPath path;
            path.addPolygon(part.translated(at));
            path.closeSubpath();
            addRegion(out, fitted.map(path.intersected(rounded(card, 0))));
        }
        const double s = model->scale();
        for (const ModelLabels::Placed& label : model->drawnLabels(card.width(), card.height())) {
            const QRectF pill = ModelLabels::pill(label, label.point.y(), card.width(), s).translated(at);
            addRegion(out, fitted.map(rounded(pill, pill.height() / 2)));
            QPainterPath dot;
            dot.addEllipse(label.point + at, 3 * s, 3 * s);
            addRegion(out, fitted.map(dot));
        }
        if (model->toolbar()) {
            const double width = model->toolbarWidth(false);
            const QRectF bar(at.x() + (item->width() - width) / 2, card.bottom() + 12 * s, width,
                             model->toolbarHeight());
            addRegion(out, fitted.map(rounded(bar.adjusted(1, 1, -1, -1), bar.height() / 2 - 1)));
        }
    }
}

void BoardViewModel::close()
{
    if (hookFilled(bool(m_panelHooks.close), "boards: the board view", "close"))
        m_panelHooks.close();
}

void BoardViewModel::setHover(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    m_hoverChanged = m_motion->now();
    // Longer than the 0.2 s fade in backdropOpacity(), so the end of the fade falls within it.
    m_motion->runFor(0.25);
    Q_EMIT hoverChanged();
    // Where nothing blends it, the backdrop shows and takes the panel's
    // shape only under the pointer.
    if (m_modelBoard && !m_composited && hookFilled(bool(m_panelHooks.reshaped), "boards: the board view", "reshaped"))
        m_panelHooks.reshaped();
}

bool BoardViewModel::cutToModel() const
{
    return m_modelBoard && !m_composited && !m_hover;
}

void BoardViewModel::floatingMoved()
{
    // Only a panel cut to the model has a shape that follows it; otherwise a moving scene causes
    // no reshaping.
    if (cutToModel() && hookFilled(bool(m_panelHooks.reshaped), "boards: the board view", "reshaped"))
        m_panelHooks.reshaped();
}

void BoardViewModel::setTapeHover(bool hover)
{
    if (hover == m_tapeHover)
        return;
    m_tapeHover = hover;
    m_tapeHoverChanged = m_motion->now();
    m_motion->runFor(0.2);
    Q_EMIT hoverChanged();
    // drawnRegion() takes in the label only while the tape is hovered, so the region changes with
    // it.
    if (hookFilled(bool(m_panelHooks.reshaped), "boards: the board view", "reshaped"))
        m_panelHooks.reshaped();
}

// Before the first change of hover there is nothing to fade and the end value holds. On entering,
// an eased t of 0.5 gives 0.01 + 0.49 × 0.5 = 0.255.
double BoardViewModel::backdropOpacity(double) const
{
    const double to = m_hover ? 0.5 : 0.01;
    const double from = m_hover ? 0.01 : 0.5;
    if (!m_hoverChanged)
        return to;
    const double t = BoardMotion::eased(TimingCurve::easeOut(), 0.2, m_motion->since(m_hoverChanged));
    return from + (to - from) * t;
}

double BoardViewModel::tapeLabelOpacity(double) const
{
    const double to = m_tapeHover ? 1 : 0;
    if (!m_tapeHoverChanged)
        return to;
    const double t = BoardMotion::eased(TimingCurve::easeOut(), 0.15, m_motion->since(m_tapeHoverChanged));
    // The fade starts at the opposite end, 1 - to: on leaving, a t of 0.25 gives 1 - 0.25 = 0.75.
    return (1 - to) + (to - (1 - to)) * t;
}

void BoardViewModel::beginDrag()
{
    if (!hookFilled(bool(m_panelHooks.pointer), "boards: the board view", "pointer")
        || !hookFilled(bool(m_panelHooks.position), "boards: the board view", "position"))
        return;
    m_dragPointer = m_panelHooks.pointer();
    m_dragOrigin = m_panelHooks.position();
}

void BoardViewModel::dragTo()
{
    if (!m_dragPointer || !hookFilled(bool(m_panelHooks.pointer), "boards: the board view", "pointer")
        || !hookFilled(bool(m_panelHooks.move), "boards: the board view", "move"))
        return;
    // Measured from the start of the drag and not from the last move, so rounding and skipped
    // events do not add up. With the panel at (100, 50), a pointer going from (400, 300) to (430,
    // 290) puts it at (130, 40).
    m_panelHooks.move(m_dragOrigin + (m_panelHooks.pointer() - *m_dragPointer));
}

} // namespace vimsel
