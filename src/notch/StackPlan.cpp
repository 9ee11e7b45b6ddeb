#include "notch/StackPlan.h"

#include "notch/NotchGeometry.h"

#include <algorithm>

namespace vimsel {

namespace {

constexpr double tabRoom = StackPlan::tabSize.height() + StackPlan::gap;

// How many cards, from the first, go directly under the notch.
qsizetype directCount(const QList<StackPlan::Card>& cards, double available)
{
    const qsizetype count = cards.size();
    if (count <= 1)
        return count;
    double cumulative = cards[0].size.height();
    if (cumulative + tabRoom > available)
        return 1;
    for (qsizetype m = 2; m <= count; ++m) {
        cumulative += StackPlan::gap + cards[m - 1].size.height();
        const bool last = m == count;
        if (last ? cumulative > available : cumulative + tabRoom > available)
            return m - 1;
    }
    return count;
}

} // namespace

StackPlan StackPlan::of(const Input& input)
{
    StackPlan plan;
    plan.frames.resize(input.cards.size());
    if (!input.screen)
        return plan;
    const ScreenFrames& screen = *input.screen;
    const QRectF notch = notchRect(screen);
    const double cx = notch.width() > 0 ? notch.center().x() : screen.frame.center().x();
    double top = screen.frame.bottom() - std::max(notch.height(), screen.topStrip()) - gap;
    top -= input.talkRoom;

    const QRectF& visible = screen.visibleFrame;
    const double floorY = visible.top() + margin;
    const double limit = std::max(floorY, screen.frame.bottom() - 0.75 * screen.frame.height());
    const auto centred = [&](double width) {
        return std::min(std::max(cx - width / 2, visible.left() + margin), visible.right() - width - margin);
    };

    const qsizetype count = input.cards.size();
    const qsizetype direct = directCount(input.cards, top - limit);
    for (qsizetype i = 0; i < direct; ++i) {
        const QSizeF size = input.cards[i].size;
        const double y = std::max(top - size.height(), floorY);
        plan.frames[i] = QRectF(centred(size.width()), y, size.width(), size.height());
        top = y - gap;
    }

    if (direct < count) {
        const double tabY = std::max(top - tabSize.height(), floorY);
        plan.tab = QRectF(centred(tabSize.width()), tabY, tabSize.width(), tabSize.height());
        top = tabY - gap;
        qsizetype i = direct;
        if (input.unfolded) {
            for (; i < count; ++i) {
                const QSizeF size = input.cards[i].size;
                const double y = top - size.height();
                if (y < floorY)
                    break;
                plan.frames[i] = QRectF(centred(size.width()), y, size.width(), size.height());
                top = y - gap;
            }
        }
        for (; i < count; ++i)
            plan.folded.append(i);
    }

    const bool anyClearable = std::any_of(input.cards.cbegin(), input.cards.cend(),
                                          [](const Card& card) { return card.clearable; });
    const double clearY = top - clearSize.height();
    if (count >= 2 && anyClearable && clearY >= floorY && !input.trayHasMarks)
        plan.clear = QRectF(centred(clearSize.width()), std::max(clearY, floorY), clearSize.width(),
                            clearSize.height());
    return plan;
}

} // namespace vimsel
