#include "boards/BoardPanels.h"

#include "boards/BoardModel.h"
#include "boards/BoardPlacement.h"
#include "boards/BoardReader.h"
#include "boards/BoardViewModel.h"
#include "kit/FramePacing.h"
#include "kit/Graphemes.h"
#include "kit/overlay/PanelFade.h"
#include "kit/surface/NotchCardPanel.h"
#include "kit/surface/NotchStack.h"
#include "platform/OverlayShaping.h"
#include "screen/api/CompanionCursor.h"
#include "store/DiagnosticLog.h"
#include "voice/api/SoundCues.h"

#include <QCursor>
#include <QPointer>

#include <algorithm>

namespace vimsel {

struct BoardPanels::Entry {
    std::unique_ptr<BoardModel> model;
    std::unique_ptr<BoardViewModel> view;
    std::unique_ptr<NotchCardPanel> panel;
};

namespace {

const QUrl boardViewUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Boards/qml/BoardView.qml"));

} // namespace

BoardPanels::BoardPanels(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.pointer)
        m_services.pointer = [] { return QCursor::pos(); };
    if (!m_services.log)
        m_services.log = &diagnosticLog;
    if (hookFilled(bool(m_services.shaping), "boards: the manager", "shaping")) {
        connect(m_services.shaping, &platform::OverlayShaping::compositingChanged, this, [this] {
            for (const auto& entry : m_entries)
                reshape(*entry);
        });
    }
}

BoardPanels::~BoardPanels() = default;

QString BoardPanels::loggedId(const QString& id)
{
    // An id from the assistant cannot break a log line.
    QString out = id;
    for (QChar& c : out) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return out;
}

void BoardPanels::log(const QString& line) const
{
    m_services.log(line);
}

std::optional<Board> BoardPanels::parse(const QString& json) const
{
    return BoardReader::parse(json);
}

bool BoardPanels::isShowing(const QString& id) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [&id](const auto& entry) { return entry->model->board().id == id; });
}

BoardViewModel* BoardPanels::view(const QString& id) const
{
    for (const auto& entry : m_entries) {
        if (entry->model->board().id == id)
            return entry->view.get();
    }
    return nullptr;
}

QWindow* BoardPanels::panel(const QString& id) const
{
    for (const auto& entry : m_entries) {
        if (entry->model->board().id == id)
            return entry->panel.get();
    }
    return nullptr;
}

QStringList BoardPanels::openIds() const
{
    QStringList ids;
    for (const auto& entry : m_entries)
        ids << entry->model->board().id;
    return ids;
}

QString BoardPanels::contextText() const
{
    QStringList lines;
    for (const auto& entry : m_entries) {
        const Board& board = entry->model->board();
        lines << board.id + QStringLiteral(": ") + Graphemes::left(board.json, contextCharacters);
    }
    return lines.join(u'\n');
}

std::optional<QRectF> BoardPanels::lastBoardScreenFrame() const
{
    if (m_entries.empty())
        return std::nullopt;
    const QRectF frame = m_entries.back()->panel->geometry();
    const ScreenSpace screens = m_services.screens ? m_services.screens() : ScreenSpace();
    for (qsizetype i = 0; i < screens.count(); ++i) {
        const QRectF screen = screens.toYDown(screens.frames(i).frame);
        if (screen.contains(frame.center()))
            return screen;
    }
    return std::nullopt;
}

BoardViewModel::Insets BoardPanels::fittedInsets(const Entry& entry)
{
    BoardViewModel::Insets in = BoardViewModel::insets(entry.model->board(), entry.model->metrics().scale);
    const double fit = entry.view->fit();
    in.top *= fit;
    in.left *= fit;
    in.bottom *= fit;
    in.right *= fit;
    return in;
}

QRectF BoardPanels::paperFrame(const Entry& entry) const
{
    const BoardViewModel::Insets in = fittedInsets(entry);
    const QRectF frame = entry.panel->geometry();
    return QRectF(frame.x() + in.left, frame.y() + in.top, std::max(1.0, frame.width() - in.left - in.right),
                  std::max(1.0, frame.height() - in.top - in.bottom));
}

std::unique_ptr<BoardPanels::Entry> BoardPanels::makeEntry(const Board& board, const QRectF& display, double zoom)
{
    auto entry = std::make_unique<Entry>();
    entry->model = std::make_unique<BoardModel>(board, BoardMetrics::forScreen(display, zoom));
    Entry* raw = entry.get();
    QPointer<BoardPanels> self(this);
    BoardViewModel::Panel hooks;
    hooks.close = [self, raw] {
        // The board's id as it is now: an update may have kept the panel.
        if (!self)
            return;
        for (const auto& open : self->m_entries) {
            if (open.get() == raw) {
                self->close(raw->model->board().id);
                return;
            }
        }
    };
    hooks.position = [raw] { return raw->panel ? raw->panel->position() : QPoint(); };
    hooks.move = [raw](QPoint to) {
        if (raw->panel)
            raw->panel->setPosition(to);
    };
    hooks.pointer = m_services.pointer;
    hooks.reshaped = [self, raw] {
        if (self && raw->panel)
            self->reshape(*raw);
    };
    platform::Clock& clock = m_services.clock ? *m_services.clock : platform::Clock::system();
    entry->view = std::make_unique<BoardViewModel>(*entry->model, m_services.environment, clock, hooks);
    entry->view->setComposited(!m_services.shaping || m_services.shaping->compositing());
    entry->view->setPanelDrawn(false);
    entry->view->setLiveScenes(false);
    entry->panel = std::make_unique<NotchCardPanel>(
        *m_services.engine, boardViewUrl,
        QVariantMap{{QStringLiteral("view"), QVariant::fromValue(static_cast<QObject*>(entry->view.get()))}});
    if (!entry->panel->error().isEmpty())
        log(QStringLiteral("board: view failed (") + entry->panel->error().simplified() + u')');
    // A model board's frames are slow on a software renderer; the panel
    // comes in over its first frames (see BoardViewModel::panelDrawn).
    BoardViewModel* drawing = entry->view.get();
    (new FramePacing(*entry->panel))
        ->comeIn(drawing, [drawing] { drawing->setPanelDrawn(true); }, [drawing] { drawing->setLiveScenes(true); });
    const QSizeF size = entry->panel->fittingSize();
    if (!size.isEmpty())
        entry->panel->resize(size.toSize());
    entry->panel->setOnResize([raw, self](const QSizeF& fit) {
        // A new size keeps the left and top edges.
        if (self && raw->panel) {
            raw->panel->resize(fit.toSize());
            self->reshape(*raw);
        }
    });
    return entry;
}

bool BoardPanels::show(const QString& json, const QRectF& display, double zoom)
{
    std::variant<Board, BoardReader::Rejection> read = BoardReader::read(json);
    if (const auto* rejection = std::get_if<BoardReader::Rejection>(&read)) {
        // A text over the limit is counted by code points, in one pass.
        const qsizetype chars = json.size() > BoardReader::maxBytes
            ? json.size() - std::count_if(json.cbegin(), json.cend(), [](QChar c) { return c.isLowSurrogate(); })
            : Graphemes::count(json);
        log(QStringLiteral("board: couldn't read (%1, %2 chars)")
                .arg(*rejection == BoardReader::Rejection::notJSON ? QStringLiteral("not JSON")
                                                                   : QStringLiteral("no usable items"))
                .arg(chars));
        return false;
    }
    Board board = std::get<Board>(std::move(read));
    for (const auto& entry : m_entries) {
        if (entry->model->board().id == board.id) {
            update(*entry, std::move(board));
            return true;
        }
    }
    if (!hookFilled(bool(m_services.engine), "boards: the manager", "engine"))
        return false;

    std::unique_ptr<Entry> entry = makeEntry(board, display, zoom);
    if (zoom > 1) {
        // Presenting: a paper taller than 70 % of the screen opens smaller.
        const BoardViewModel::Insets in = BoardViewModel::insets(board, entry->model->metrics().scale);
        const double content = entry->panel->height() - in.top - in.bottom;
        const double room = 0.7 * (display.height() > 0 ? display.height() : 982);
        if (content > room)
            entry = makeEntry(board, display, std::max(zoom * room / content, 1.0));
    }
    place(*entry, display);
    Entry& opened = *entry;
    m_entries.push_back(std::move(entry));
    reveal(opened);
    if (hookFilled(bool(m_services.cursor), "boards: the manager", "cursor")) {
        m_services.cursor->setBadgeSymbol(QStringLiteral("plus"));
        QPointer<BoardPanels> self(this);
        platform::Clock& clock = m_services.clock ? *m_services.clock : platform::Clock::system();
        m_badge = clock.after(badgeSeconds, [self] {
            if (self && hookFilled(bool(self->m_services.cursor), "boards: the manager", "cursor"))
                self->m_services.cursor->setBadgeSymbol(std::nullopt);
        });
    }
    if (hookFilled(bool(m_services.refreshClearTray), "boards: the manager", "refresh clear tray"))
        m_services.refreshClearTray();
    if (board.isModelOnly() && hookFilled(bool(m_services.cues), "boards: the manager", "cues"))
        m_services.cues->play(SoundCues::Cue::whoosh, 1);
    if (m_entries.size() > std::size_t(maxOpen))
        close(m_entries.front()->model->board().id);
    if (hookFilled(bool(m_services.cursor), "boards: the manager", "cursor")) {
        const QRectF paper = paperFrame(opened);
        m_services.cursor->fly(QRectF(paper.left(), paper.top(), paper.width(), 24), std::nullopt);
    }
    log(QStringLiteral("board: shown %1 with %2 items").arg(loggedId(board.id)).arg(board.items.size()));
    return true;
}

void BoardPanels::update(Entry& entry, Board board)
{
    const QString id = board.id;
    entry.model->setBoard(std::move(board));
    // One step to the new size, keeping the left and top edges.
    const QSizeF size = entry.panel->fittingSize();
    if (!size.isEmpty())
        entry.panel->resize(size.toSize());
    reshape(entry);
    log(QStringLiteral("board: updated ") + loggedId(id));
}

void BoardPanels::place(Entry& entry, const QRectF& display)
{
    const ScreenSpace screens = m_services.screens ? m_services.screens() : ScreenSpace();
    const QRectF screen = screens.toYUp(display);
    QList<QRectF> others;
    for (const auto& open : m_entries)
        others << screens.toYUp(paperFrame(*open));
    std::optional<double> lowest;
    if (const std::optional<double> edge = m_services.stack ? m_services.stack->lowestEdge(display) : std::nullopt)
        lowest = screens.toYUp(QPointF(0, *edge)).y();
    const QSizeF size = entry.panel->size();
    const QPointF origin = BoardPlacement::origin(size, fittedInsets(entry), screen, others, lowest);
    entry.panel->setPosition(screens.windowPosition(origin, size));
}

void BoardPanels::reveal(Entry& entry)
{
    const bool composited = !m_services.shaping || m_services.shaping->compositing();
    if (composited) {
        entry.panel->setOpacity(0);
        entry.panel->show();
        entry.panel->raise();
    }
    if (hookFilled(bool(m_services.shaping), "boards: the manager", "shaping"))
        m_services.shaping->keepOnAllDesktops(entry.panel->winId());
    reshape(entry);
    entry.view->startReveal();
    Entry* raw = &entry;
    QPointer<BoardPanels> self(this);
    const auto fade = [self, raw] {
        if (!self)
            return;
        for (const auto& open : self->m_entries) {
            if (open.get() == raw)
                self->fadeIn(*raw);
        }
    };
    if (entry.model->board().isModelOnly()) {
        fade();
        return;
    }
    TraceEnvironment trace = m_services.trace;
    trace.fadeInPanel = fade;
    traceIn(paperFrame(entry), penSeconds, trace);
}

void BoardPanels::fadeIn(Entry& entry)
{
    if (m_services.shaping && !m_services.shaping->compositing()) {
        entry.panel->setOpacity(1);
        entry.panel->show();
        entry.panel->raise();
        reshape(entry);
        return;
    }
    PanelFade::in(*entry.panel, int(fadeInSeconds * 1000));
}

void BoardPanels::reshape(Entry& entry)
{
    const bool composited = !m_services.shaping || m_services.shaping->compositing();
    entry.view->setComposited(composited);
    // Set before the window maps too, so that it never covers, even once,
    // what its shape leaves out.
    entry.panel->presenter().setOutline(entry.view->drawnRegion());
}

void BoardPanels::close(const QString& id)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&id](const auto& entry) { return entry->model->board().id == id; });
    if (found == m_entries.end())
        return;
    std::unique_ptr<Entry> entry = std::move(*found);
    m_entries.erase(found);
    Entry* raw = entry.get();
    m_closing.push_back(std::move(entry));
    // The panel goes once its fade is over.
    PanelFade::away(*raw->panel, !m_services.shaping || m_services.shaping->compositing(), int(fadeOutSeconds * 1000),
                    PanelFade::dropLater(this, &BoardPanels::m_closing, raw));
    if (hookFilled(bool(m_services.refreshClearTray), "boards: the manager", "refresh clear tray"))
        m_services.refreshClearTray();
}

void BoardPanels::closeAll()
{
    for (const QString& id : openIds())
        close(id);
}

} // namespace vimsel
