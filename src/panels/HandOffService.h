#pragma once

#include "panels/HandOffPanelModel.h"
#include "panels/HandOffTarget.h"
#include "panels/api/HandOff.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class HandOffApps;
class HandOffSender;

// The hand-off shortcut from region pick to the hand-off card, the card's
// send, and the hand-offs that Talk replies ask for. Main thread.
class HandOffService : public QObject, public HandOff {
    Q_OBJECT
public:
    // The hand-off card's window.
    class Surface {
    public:
        virtual ~Surface() = default;
        // Shows and focuses the card beside the region (global points).
        virtual void present(const QRectF& region) = 0;
        virtual void dismiss() = 0;
    };

    struct Services {
        HandOffApps& apps;
        HandOffSender& sender;
        // Picks a region; calls back with none when cancelled.
        std::function<void(std::function<void(std::optional<QRectF>)> done)> pickRegion;
        std::function<QCoro::Task<std::optional<QImage>>(QRectF region)> capture;
        std::function<std::unique_ptr<Surface>(HandOffPanelModel& model)> makeSurface;
        // The companion cursor's bubble.
        std::function<void(const QString& text)> showBubble;
        std::function<bool()> sendsDefault;
        std::function<void(bool)> storeSendsDefault;
        std::function<TriggerKey()> triggerKey;
    };

    explicit HandOffService(Services services, QObject* parent = nullptr);
    ~HandOffService() override;

    // HandOff
    void beginRegionPick() override;

    // A Talk reply's hand-off: none when no installed target has the name.
    // A terminal gets nothing pasted: the card opens with it chosen.
    QCoro::Task<std::optional<QString>> handOffFromTalk(QString name, QString text, std::optional<QImage> picture,
                                                       bool sends) override;

    // The card (shown beside `region`).
    void showPanel(const QImage& image, const QRectF& region);
    Q_INVOKABLE void closePanel();
    Q_INVOKABLE void sendFromPanel();

    HandOffPanelModel& model() { return m_model; }

private:
    QCoro::Task<> captureAndShow(QRectF region);
    QCoro::Task<> sendAndTell(std::optional<QImage> picture, QString text, HandOffTarget target, bool sends);
    void tell(const QString& text) const;

    Services m_services;
    HandOffPanelModel m_model;
    std::unique_ptr<Surface> m_surface;
};

} // namespace vimsel
