#pragma once

#include "library/api/LibraryItem.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QPropertyAnimation;
class QQmlEngine;
class QWindow;

namespace vimsel {

class BoardManager;
class NotchCardPanel;
class Sketch;
class SketchManager;

namespace platform {
class Clock;
class OverlayShaping;
class PointerWatch;
} // namespace platform

// Brings a saved board or sketch back on screen: in its ordinary place on
// the display under the pointer, or presented over a dotted backdrop that
// covers that display, enlarged and centred, until Escape (seen whatever
// window has the keyboard) or a click on the backdrop. Sketches are built
// again by feeding their program line by line. Main thread.
class Presenter : public QObject {
    Q_OBJECT
public:
    static constexpr double lineSeconds = 0.035;
    static constexpr double fadeIn = 0.3;
    static constexpr double fadeOut = 0.2;
    static constexpr double bottomGap = 24;

    struct Services {
        QQmlEngine* engine = nullptr;
        BoardManager* boards = nullptr;
        SketchManager* sketches = nullptr;
        platform::PointerWatch* pointer = nullptr;
        platform::OverlayShaping* shaping = nullptr;
        platform::Clock* clock = nullptr;
        std::function<QRectF()> displayUnderPointer;
        // The open panel of a board or sketch ("board" or "sketch", its id).
        std::function<QWindow*(QString kind, QString id)> panel;
        std::function<void(QString id)> closeBoard;
        std::function<void(QString id)> closeSketch;
        // The rebuilt sketch is never filed in the library again.
        std::function<void(Sketch&)> keepOutOfLibrary;
    };

    struct Presented {
        QString kind;
        QString id;
        bool operator==(const Presented&) const = default;
    };

    explicit Presenter(Services services, QObject* parent = nullptr);
    ~Presenter() override;

    const Services& services() const { return m_services; }

    void present(const LibraryItem& item, bool fullScreen);
    Q_INVOKABLE void dismiss();

    std::optional<Presented> presented() const { return m_presented; }
    // The backdrop window while it exists.
    QWindow* backdrop() const;

    // 0.7 of the display's width over the regular board width there,
    // within 1…1.5.
    static double boardZoom(const QRectF& display);
    // The regular board width on a display at zoom 1.
    static double regularBoardWidth(const QRectF& display);
    // Where a presented panel's top-left corner goes: centred, its bottom
    // edge at least 24 points above the display's.
    static QPointF raisedOrigin(const QRectF& display, QSizeF panel);

private:
    void showBackdrop(const QRectF& display);
    void raise(const QString& kind, const QString& id, const QRectF& display);
    void hideBackdrop();
    QPropertyAnimation* fadeBackdrop(double opacity, double seconds);
    QCoro::Task<> replay(QStringList lines, QPointer<Sketch> sketch);

    Services m_services;
    std::unique_ptr<NotchCardPanel> m_backdrop;
    QMetaObject::Connection m_escape;
    std::optional<Presented> m_presented;
    QPointer<QPropertyAnimation> m_fade;
};

} // namespace vimsel
