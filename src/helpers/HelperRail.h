#pragma once

#include "helpers/HelperCardModel.h"
#include "helpers/HelperRailModel.h"
#include "helpers/api/HelperDock.h"

#include <QObject>
#include <QTimer>

#include <memory>

class QQmlEngine;
class QScreen;
class QWindow;

namespace vimsel {

class BackgroundJobs;
class NotchCardPanel;
class Preferences;

namespace platform {
class OverlayShaping;
class PointerWatch;
struct PointerInput;
} // namespace platform

// The rail of pinned helpers on the right edge of the screen. The tab and
// the list are an overlay that takes clicks only where it draws; the task
// card is a managed window in the same place that takes typing while it
// is open. A left or right press anywhere outside the card closes it and
// still reaches its window. X11 only.
class HelperRail final : public QObject, public HelperDock {
    Q_OBJECT

public:
    struct Needs {
        QQmlEngine& engine;
        HelperStore& store;
        BackgroundJobs& jobs;
        Preferences& preferences;
        platform::PointerWatch* pointer = nullptr;
        platform::OverlayShaping* shaping = nullptr;
        // The card's actions (its close and the jobs' lookups are the rail's).
        HelperCardModel::Hooks card;
    };

    explicit HelperRail(Needs needs, QObject* parent = nullptr);
    ~HelperRail() override;

    void start() override;
    void refresh() override;
    std::optional<QRect> restingFrame() const override { return m_model->restingFrame(); }

    HelperRailModel& model() { return *m_model; }
    HelperCardModel& card() { return *m_card; }
    // The windows, made on the first showing.
    QWindow* railWindow() const;
    QWindow* cardWindow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void pointerInput(const platform::PointerInput& input);
    void watchScreen(QScreen* screen);
    // Runs the screen watch while there is another screen to follow the
    // pointer to (`leaving` is going).
    void watchScreenCount(const QScreen* leaving = nullptr);

    Needs m_needs;
    std::unique_ptr<HelperCardModel> m_card;
    std::unique_ptr<HelperRailModel> m_model;
    std::unique_ptr<NotchCardPanel> m_railPanel;
    std::unique_ptr<NotchCardPanel> m_cardPanel;
    QTimer m_screenWatch{this};
    bool m_started = false;
};

} // namespace vimsel
