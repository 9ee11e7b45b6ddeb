#include "boards/TimelineSlots.h"

#include <algorithm>

namespace vimsel {

double TimelineSlots::dot(int index, int count, double width)
{
    if (count <= 1)
        return width / 2;
    return width / (count - 1) * index;
}

QList<TimelineSlots::Slot> TimelineSlots::layout(const QList<double>& ideal, const QList<double>& minimum,
                                                 double width, double gap)
{
    const int n = int(ideal.size());
    if (n == 0 || !(width > 0))
        return {};
    const double W = width;
    const double c = n == 1 ? W : W / (n - 1);
    const double capEnd = n == 1 ? c - 4 : (n < 7 ? c * 0.8 : c * 1.6);
    const double capMid = n < 7 ? c - 4 : 2 * c - 8;
    const auto least = [&minimum](int i) { return i < minimum.size() ? minimum[i] : 0.0; };
    QList<Slot> slots(n);
    QList<double> centre(n);
    for (int i = 0; i < n; ++i) {
        centre[i] = dot(i, n, W);
        const double cap = i == 0 || i == n - 1 ? capEnd : capMid;
        Slot& slot = slots[i];
        slot.width = std::min(W, std::max(std::min(W, least(i)), std::min(ideal[i], cap)));
        if (n > 1 && i == 0)
            slot.left = 0;
        else if (n > 1 && i == n - 1)
            slot.left = W - slot.width;
        else
            slot.left = centre[i] - slot.width / 2;
        slot.left = std::clamp(slot.left, 0.0, std::max(0.0, W - slot.width));
    }
    if (n <= 2)
        return slots;

    QList<QList<int>> lanes;
    if (n < 7) {
        QList<int> all;
        for (int i = 0; i < n; ++i)
            all << i;
        lanes << all;
    } else {
        QList<int> even;
        QList<int> odd;
        for (int i = 0; i < n; ++i)
            (i % 2 == 0 ? even : odd) << i;
        lanes << even << odd;
    }
    for (const QList<int>& lane : lanes) {
        for (qsizetype k = 0; k + 1 < lane.size(); ++k) {
            const int a = lane[k];
            const int b = lane[k + 1];
            if (b == n - 1)
                continue;
            const double limit = slots[a].left + slots[a].width + gap;
            if (slots[b].left < limit) {
                Slot& s = slots[b];
                s.width = std::max(std::min(W, least(b)), std::min(2 * (centre[b] - limit), s.width));
                s.left = std::min(W - s.width, std::max(limit, centre[b] - s.width / 2));
            }
        }
        for (qsizetype k = lane.size() - 2; k >= 0; --k) {
            const int a = lane[k];
            const int b = lane[k + 1];
            if (a == 0)
                continue;
            const double limit = slots[b].left - gap;
            if (slots[a].left + slots[a].width > limit) {
                Slot& s = slots[a];
                s.width = std::max(std::min(W, least(a)), std::min(2 * (limit - centre[a]), s.width));
                s.left = std::max(0.0, std::min(limit - s.width, centre[a] - s.width / 2));
            }
        }
    }
    return slots;
}

} // namespace vimsel
