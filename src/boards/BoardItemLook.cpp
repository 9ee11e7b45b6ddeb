#include "boards/BoardItemLook.h"

#include "boards/BarsItemLook.h"
#include "boards/BoardColors.h"
#include "boards/BoardFonts.h"
#include "boards/ChartItemLook.h"
#include "boards/ListItemLook.h"
#include "boards/NoteItemLook.h"
#include "boards/PageItemLook.h"
#include "boards/PhotoItemLook.h"
#include "boards/FlowItemLook.h"
#include "boards/ModelStillLook.h"
#include "boards/TimelineItemLook.h"
#include "boards/WrittenTextLook.h"
#include "kit/mark/RendersStill.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

constexpr double entranceSeconds = 1.2;

} // namespace

QString BoardItemLook::kindName(const Board::Item& item)
{
    static const char* names[] = {"flow", "bars", "timeline", "chart", "note", "page", "photo", "list", "text",
                                  "model"};
    return QString::fromLatin1(names[item.index()]);
}

double BoardItemLook::pictureHeight(const BoardMetrics& metrics, double width, int visuals, double one, double two,
                                    double more)
{
    const double s = metrics.scale;
    const int n = visuals <= 1 ? 1 : visuals;
    const double factor = visuals <= 1 ? one : (visuals == 2 ? two : more);
    return std::round(std::max(150 * s, std::min({400 * s, (metrics.maxHeight - 240 * s) / n, width * factor})));
}

BoardItemLook::BoardItemLook(BoardMotion& motion, const BoardMetrics& metrics, const BoardEnvironment& environment,
                             const Board::Item& item, Place place, QObject* parent)
    : QObject(parent)
    , m_motion(motion)
    , m_kind(kindName(item))
    , m_item(item)
    , m_place(place)
{
    const double s = metrics.scale;
    const double w = place.width;
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Board::Flow>) {
                m_look = new FlowItemLook(motion, metrics, value.tiles, w, this);
            } else if constexpr (std::is_same_v<T, Board::Timeline>) {
                m_look = new TimelineItemLook(motion, metrics, value.tiles, w, this);
            } else if constexpr (std::is_same_v<T, Board::Bars>) {
                m_look = new BarsItemLook(motion, metrics, value, w, this);
            } else if constexpr (std::is_same_v<T, Board::Chart>) {
                m_look = new ChartItemLook(motion, metrics, value, w,
                                           pictureHeight(metrics, w, place.visuals, 0.5, 0.42, 0.36), this);
            } else if constexpr (std::is_same_v<T, Board::Note>) {
                m_look = new NoteItemLook(motion, metrics, environment, value, w, place.index % 2 == 0 ? -3 : 3,
                                          this);
            } else if constexpr (std::is_same_v<T, Board::Page>) {
                m_look = new PageItemLook(motion, metrics, environment, value, w, this);
            } else if constexpr (std::is_same_v<T, Board::Photo>) {
                const double height = place.paired
                                          ? std::round((w - 36 * s) * 0.6)
                                          : pictureHeight(metrics, w, place.visuals, 0.58, 0.5, 0.44) - 40 * s;
                m_look = new PhotoItemLook(motion, metrics, environment, value, w, height, this);
            } else if constexpr (std::is_same_v<T, Board::List>) {
                m_look = new ListItemLook(motion, metrics, environment, value, w, this);
            } else if constexpr (std::is_same_v<T, Board::Text>) {
                WrittenTextLook::Style style{BoardFonts::system(16 * s, FontWeight::Regular),
                                             SheetInk::board().text2, 5 * s, 0, 70, false};
                m_look = new WrittenTextLook(motion, metrics, environment.writing, value.text, style, w, this);
            } else {
                const double card = place.floating ? std::round(w * 0.8)
                                                   : pictureHeight(metrics, w, place.visuals, 0.58, 0.5, 0.44);
                m_look = new ModelStillLook(motion, metrics, !place.floating, place.floating, w, card, this);
            }
        },
        item);
    connect(m_look, &ItemLook::changed, this, &BoardItemLook::heightChanged);
}

double BoardItemLook::height() const
{
    return m_look->implicitHeight();
}

bool BoardItemLook::visible() const
{
    return m_revealedAt || rendersStill();
}

void BoardItemLook::setPosition(double x, double y)
{
    if (x == m_x && y == m_y)
        return;
    m_x = x;
    m_y = y;
    Q_EMIT placed();
}

void BoardItemLook::reveal(bool atOnce)
{
    if (m_revealedAt)
        return;
    m_revealedAt = atOnce ? m_motion.now() - entranceSeconds : m_motion.now();
    if (!atOnce)
        m_motion.runFor(entranceSeconds);
    m_look->begin();
    Q_EMIT visibleChanged();
}

bool BoardItemLook::update(const Board::Item& item)
{
    if (!m_look->update(item))
        return false;
    m_item = item;
    return true;
}

double BoardItemLook::entrance(double) const
{
    return BoardMotion::spring(0.45, 0.85, m_motion.since(m_revealedAt));
}

} // namespace vimsel
