#pragma once

#include "actions/agents/TakeOver.h"

#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQmlEngine;

namespace vimsel {

class NotchCardPanel;

// The frames and driving pills of one take-over watch, as overlay windows:
// a frame round every screen that lets every click through, and a pill at
// the top of each screen but the island's. Main thread.
class DrivingOverlay final : public TakeOver::Surface {
public:
    struct Services {
        QQmlEngine* engine = nullptr;
        // The island panel's frame (global), when it shows.
        std::function<std::optional<QRect>()> islandFrame;
    };

    DrivingOverlay(const Services& services, TakeOver& watch);
    ~DrivingOverlay() override;

    // The screen (of `screens`, global frames) holding the island's top
    // centre, when there is an island.
    static std::optional<qsizetype> islandScreen(const QList<QRect>& screens, const std::optional<QRect>& island);
    // The pill's place: centred, 10 pt below the top bar (24 pt).
    static QPoint pillOrigin(const QRect& screen, QSize pill);

    qsizetype frameCount() const { return qsizetype(m_frames.size()); }
    qsizetype pillCount() const { return qsizetype(m_pills.size()); }
    const std::vector<std::unique_ptr<NotchCardPanel>>& pills() const { return m_pills; }

private:
    std::vector<std::unique_ptr<NotchCardPanel>> m_frames;
    std::vector<std::unique_ptr<NotchCardPanel>> m_pills;
};

} // namespace vimsel
