#pragma once

#include "jobs/Job.h"
#include "platform/Clock.h"
#include "store/Helper.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class HelperCardModel;
class HelperStore;

// What the rail of pinned helpers shows and where: hidden, the slim tab,
// the list (while the pointer rests on it) or one helper's task card. It
// reads the store, the jobs and the pointer; the host puts its windows
// where `frame` says each time `placed` is emitted. Main thread.
class HelperRailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the helper rail")
    Q_PROPERTY(bool expanded READ expanded NOTIFY changed)
    Q_PROPERTY(QString mode READ modeName NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString tabLabel READ tabLabel NOTIFY changed)

public:
    enum class Mode { hidden, tab, list, card };
    struct Screen {
        QRect frame;
        QRect visible;
    };

    struct Inputs {
        HelperStore* store = nullptr;
        // A helper's jobs, newest first.
        std::function<QList<Job>(const QUuid&)> helperJobs;
        std::function<bool()> enabled;
        std::function<QPointF()> pointer;
        // In the order of the system's screen list, the primary first.
        std::function<QList<Screen>()> screens;
        platform::Clock* clock = &platform::Clock::system();
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        QString locale;
        // The settings window's Helpers page.
        std::function<void()> showSettings;
    };

    static constexpr double collapseDelay = 0.35;
    static constexpr int slack = 8;

    HelperRailModel(Inputs inputs, HelperCardModel& card, QObject* parent = nullptr);
    ~HelperRailModel() override;

    const Inputs& inputs() const { return m_in; }

    bool expanded() const { return m_expanded; }
    std::optional<QUuid> selected() const { return m_selected; }
    Mode mode() const;
    QString modeName() const;
    QVariantList rows() const;
    QString tabLabel() const;
    // Where the panel goes, y-down pixels; none while hidden.
    std::optional<QRect> frame() const { return m_frame; }
    // Where the tab rests on the pointer's screen, whatever the panel now
    // shows; none while the rail is off or has no pins.
    std::optional<QRect> restingFrame() const;

    // The panel's size for n helpers, by state; the card's height follows
    // the helper's runs (`runs`) and its role's length.
    static QSize panelSize(int helpers, bool expanded, const std::optional<Helper>& selected, qsizetype runs);
    // The pinned helper with the id, else any helper with it.
    std::optional<Helper> helper(const QUuid& id) const;
    // The helper's first working job.
    std::optional<Job> activeJob(const Helper& helper) const;
    // The screen whose frame holds the pointer, else the first.
    std::optional<Screen> pointerScreen() const;

    // Shows, hides, sizes and places the panel.
    Q_INVOKABLE void refresh();
    // The card's content needs `height` pixels: the card's panel is never
    // shorter (a refusal under the task row, a long role), nor taller than
    // the screen's usable height.
    void fitCard(int height);
    // The pointer is over the panel's content or left it.
    Q_INVOKABLE void hover(bool inside);
    // Opens a helper's card; an empty id closes it.
    Q_INVOKABLE void select(const QString& id);
    void select(const std::optional<QUuid>& id);
    // "Edit helpers in Settings": the rail itself stays as it is.
    Q_INVOKABLE void editInSettings();
    // The 2 s watch, while there is more than one screen: follows the
    // pointer to another screen in the tab.
    void screenTick();

Q_SIGNALS:
    void changed();
    // The frame or the mode changed; the host moves its windows.
    void placed();

private:
    void collapseCheck();
    bool pointerNear(const QRect& frame) const;
    void updateCard();

    Inputs m_in;
    HelperCardModel& m_card;
    bool m_expanded = false;
    std::optional<QUuid> m_selected;
    std::optional<QRect> m_frame;
    Mode m_placedMode = Mode::hidden;
    int m_cardContent = 0;
    bool m_refreshing = false;
    bool m_refitting = false;
    std::unique_ptr<platform::Clock::Timer> m_collapse;
};

} // namespace vimsel
