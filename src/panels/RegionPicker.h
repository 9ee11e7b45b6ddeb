#pragma once

#include "platform/Clock.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QScreen;

namespace vimsel {

class NotchCardPanel;

// The overlay that lets the user drag over the part of the screen under
// the pointer to hand off, click for the whole screen, or press Esc. The
// picked rectangle is in global points. Main thread.
class RegionPicker : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool selecting READ selecting NOTIFY changed)
    Q_PROPERTY(QRectF selection READ selection NOTIFY changed)
    Q_PROPERTY(bool wholeScreen READ wholeScreen NOTIFY changed)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)
    Q_PROPERTY(QPointF pointer READ pointer NOTIFY changed)
public:
    using Done = std::function<void(std::optional<QRectF>)>;

    static constexpr double confirmSeconds = 0.35;
    static constexpr double finishSeconds = 0.12;

    struct Services {
        QQmlEngine& engine;
        platform::Clock& clock;
        std::function<bool()> reduceMotion;
    };

    explicit RegionPicker(Services services, QObject* parent = nullptr);
    ~RegionPicker() override;

    // Calls `done` once, later; a pick started over a showing one takes over.
    void start(Done done);
    void finish(std::optional<QRectF> region);

    // The view's pointer, in its own coordinates.
    Q_INVOKABLE void pressed(qreal x, qreal y);
    Q_INVOKABLE void moved(qreal x, qreal y);
    Q_INVOKABLE void released(qreal x, qreal y);
    Q_INVOKABLE QPointF labelOrigin(qreal pillWidth) const;

    bool selecting() const { return m_start.has_value(); }
    QRectF selection() const;
    bool wholeScreen() const { return m_wholeScreen; }
    QString sizeText() const;
    QPointF pointer() const { return m_current.value_or(QPointF()); }
    NotchCardPanel* window() const { return m_window; }

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearGesture();

    Services m_services;
    NotchCardPanel* m_window = nullptr;
    QRectF m_screen;
    Done m_done;
    std::optional<QPointF> m_start;
    std::optional<QPointF> m_current;
    bool m_wholeScreen = false;
    int m_generation = 0;
    std::unique_ptr<platform::Clock::Timer> m_confirm;
    std::unique_ptr<platform::Clock::Timer> m_report;
};

} // namespace vimsel
