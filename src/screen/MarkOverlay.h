#pragma once

#include "platform/Clock.h"
#include "screen/InkStage.h"
#include "screen/MarkGeometry.h"
#include "screen/NoteLayout.h"
#include "screen/api/ScreenOverlay.h"
#include "voice/api/SoundCues.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <optional>

namespace vimsel {

class CompanionCursor;
class NoteCard;
class DrawingBoard;
class VoicePace;
namespace platform {
class PointerWatch;
}

// The one overlay that draws, keeps and clears the marks of answers, guides
// and agents on the ink stage of the screenshot's display, and clears them
// when the screen under them changes. Main thread.
class MarkOverlay final : public QObject, public ScreenOverlay {
    Q_OBJECT

public:
    struct Dependencies {
        InkStage* stage = nullptr;
        platform::Clock* clock = nullptr;
        CompanionCursor* cursor = nullptr;
        DrawingBoard* board = nullptr;
        SoundCues* cues = nullptr;
        VoicePace* pace = nullptr;
        // Every cue plays (else only the first mark of a set sounds).
        std::function<bool()> allSounds;
        std::function<QString()> inkName;
        // The Clear pill's refresh.
        std::function<void()> refreshTray;
        // The stale watch: the front app's process (none without one), its
        // front window, the current desktop; our own process is ignored.
        std::function<std::optional<qint64>()> frontProcess;
        std::function<std::optional<QRectF>(qint64)> frontWindowFrame;
        std::function<std::optional<int>()> currentDesktop;
        qint64 ownProcess = 0;
    };

    explicit MarkOverlay(Dependencies dependencies, QObject* parent = nullptr);
    ~MarkOverlay() override;

    int markCount() const override { return int(m_marks.size()); }
    bool showMark(const MarkPoint& point, const MarkShot& shot) override;
    void showMarks(const QList<MarkPoint>& points, const MarkShot& shot) override;
    void clear() override;
    void showGuideStep(const MarkPoint& step, const QList<MarkPoint>& upcoming, const MarkShot& shot) override;
    void showStepResult(bool done, int step) override;
    void showActionTarget(const MarkPoint& point, QSizeF display) override;
    void showClick(QPointF at, const QRectF& display, const std::optional<MarkShot>& shot) override;
    void setGuideHooks(std::function<void()> stale, std::function<void()> spaceChanged) override;

    // Clears everything after `seconds` unless something else comes first.
    void scheduleHide(double seconds);

    // Input of the stale watch: a scroll of (dx, dy) points, where one
    // wheel click counts `pointsPerClick`.
    static constexpr double pointsPerClick = 10;
    void scrolled(double dx, double dy);
    // The desktop and window check the watch runs every 0.4 s.
    void checkWatchedWindow();
    bool watching() const { return m_watchTimer != nullptr; }

    static quint64 key(const MarkShot& shot);
    // The near-black edge over a bright area of the screenshot, else white.
    QColor edgeColor(const QRectF& rect);
    // The brightness 0...1 of a rectangle of the display on its picture.
    static std::optional<double> luminance(const QImage& image, const QRectF& rect, QSizeF display);

    const QList<QPointer<QQuickItem>>& marks() const { return m_marks; }
    bool showingGuide() const { return m_showingGuide; }
    const QRectF& bounds() const { return m_bounds; }
    const std::optional<Backdrop>& backdrop() const { return m_backdrop; }
    const NoteLayout& notes() const { return m_notes; }
    bool hidePending() const { return m_hideTimer != nullptr; }

private:
    void drawMark(const MarkPoint& point, QSizeF display);
    void removeAllMarks();
    void playMarkSound(SoundCues::Cue cue, double volume);
    void handOver(InkStage::Stage& stage, QPointF anchor, std::function<void()> reveal);
    QQuickItem* newContainer(InkStage::Stage& stage);
    QString inkName() const;
    void watchForStaleness();
    void stopWatching();
    void marksWentStale(bool scrolled, bool spaceChanged);
    void writeNote(QPointer<NoteCard> card, const QColor& pen, bool still);
    void resettle();

    Dependencies m_deps;
    QList<QPointer<QQuickItem>> m_marks;
    std::function<void()> m_onGuideStale;
    std::function<void()> m_onGuideSpaceChanged;
    bool m_showingGuide = false;
    std::optional<quint64> m_shotKey;
    std::optional<quint64> m_staleShotKey;
    std::optional<std::pair<qint64, QRectF>> m_watchedWindow;
    std::optional<int> m_watchedDesktop;
    std::unique_ptr<platform::Clock::Timer> m_watchTimer;
    std::unique_ptr<platform::Clock::Timer> m_settle;
    std::unique_ptr<platform::Clock::Timer> m_hideTimer;
    QRectF m_bounds;
    bool m_markSounded = false;
    std::optional<MarkShot> m_toneShot;
    QImage m_toneImage;
    std::optional<QDateTime> m_toneTaken;
    std::optional<QRectF> m_guideStep;
    NoteLayout m_notes;
    std::optional<Backdrop> m_backdrop;
    std::map<const void*, std::unique_ptr<platform::Clock::Timer>> m_writers;
    std::vector<std::unique_ptr<platform::Clock::Timer>> m_leaderTimers;
};

} // namespace vimsel
