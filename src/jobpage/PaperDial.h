#pragma once

#include "jobs/Job.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The header's progress dial: a ring of step segments on a 20 × 20 grid
// with a status mark on its right.
class PaperDial : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY changed)
    Q_PROPERTY(int done READ done WRITE setDone NOTIFY changed)
    Q_PROPERTY(int total READ total WRITE setTotal NOTIFY changed)

public:
    static constexpr double radius = 5.25;
    static constexpr double lineWidth = 2.2;
    static const QPointF centre;
    // 2π × 5.25.
    static const double circumference;

    // One stroke in grid units: an arc of the ring (clockwise from the top,
    // by arc length) or a polyline.
    struct Stroke {
        bool arc = false;
        double from = 0;
        double to = 0;
        QList<QPointF> points;
        QColor color;
        double opacity = 1;
    };

    explicit PaperDial(QQuickItem* parent = nullptr);

    static QList<Stroke> strokes(Job::Status status, int done, int total);
    // The arc length where step `i` of `n` starts and ends.
    static std::pair<double, double> segment(int i, int n);
    static QString accessibleLabel(Job::Status status, int done, int total);

    QString status() const { return m_status; }
    void setStatus(const QString& status);
    int done() const { return m_done; }
    void setDone(int done);
    int total() const { return m_total; }
    void setTotal(int total);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void changed();

private:
    QString m_status = QStringLiteral("working");
    int m_done = 0;
    int m_total = 0;
};

} // namespace vimsel
