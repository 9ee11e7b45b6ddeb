#pragma once

#include "boards/BoardViewModel.h"

#include "boards/api/BoardManager.h"
#include "boards/BoardEnvironment.h"
#include "kit/mark/PanelTrace.h"
#include "kit/ScreenSpace.h"
#include "platform/Clock.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

class QQmlEngine;

namespace vimsel {

class BoardModel;
class CompanionCursor;
class NotchCardPanel;
class NotchStack;
class SoundCues;

namespace platform {
class OverlayShaping;
}

// The boards on screen: reads a board, updates the open one with its id in
// place or opens a new panel beside the notch cards and the other boards,
// brings it in with the pen, keeps at most four, and tells Talk which are
// open. Panels are overlays: never focused, on every desktop, taking clicks
// only on what they draw. Main thread.
class BoardPanels : public QObject, public BoardManager {
    Q_OBJECT

public:
    struct Services {
        QQmlEngine* engine = nullptr;
        platform::OverlayShaping* shaping = nullptr;
        platform::Clock* clock = nullptr;
        NotchStack* stack = nullptr;
        CompanionCursor* cursor = nullptr;
        SoundCues* cues = nullptr;
        std::function<ScreenSpace()> screens = &ScreenSpace::current;
        std::function<QPoint()> pointer;
        BoardEnvironment environment;
        // The pen around a new board; its panel fade is filled in per board.
        TraceEnvironment trace;
        // The Clear pill looks again after each open and close.
        std::function<void()> refreshClearTray;
        std::function<void(const QString&)> log;
    };

    explicit BoardPanels(Services services, QObject* parent = nullptr);
    ~BoardPanels() override;
    const Services& services() const { return m_services; }

    std::optional<Board> parse(const QString& json) const override;
    int openCount() const override { return int(m_entries.size()); }
    bool show(const QString& json, const QRectF& display, double zoom) override;
    bool isShowing(const QString& id) const override;
    void close(const QString& id) override;
    void closeAll() override;
    QWindow* panel(const QString& id) const override;
    std::optional<QRectF> lastBoardScreenFrame() const override;
    QString contextText() const override;

    // The view of the open board with that id, or none.
    BoardViewModel* view(const QString& id) const;
    QStringList openIds() const;

    static constexpr int maxOpen = 4;
    static constexpr double fadeInSeconds = 0.25;
    static constexpr double fadeOutSeconds = 0.18;
    static constexpr double badgeSeconds = 2;
    static constexpr double penSeconds = 0.6;
    static constexpr qsizetype contextCharacters = 1500;

private:
    struct Entry;

    std::unique_ptr<Entry> makeEntry(const Board& board, const QRectF& display, double zoom);
    void update(Entry& entry, Board board);
    void place(Entry& entry, const QRectF& display);
    void reveal(Entry& entry);
    void reshape(Entry& entry);
    void fadeIn(Entry& entry);
    // The paper of an open board, y-down global.
    // The insets as the panel draws them, fitted to the screen.
    static BoardViewModel::Insets fittedInsets(const Entry& entry);
    QRectF paperFrame(const Entry& entry) const;
    void log(const QString& line) const;
    static QString loggedId(const QString& id);

    Services m_services;
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::vector<std::unique_ptr<Entry>> m_closing;
    std::unique_ptr<platform::Clock::Timer> m_badge;
};

} // namespace vimsel
