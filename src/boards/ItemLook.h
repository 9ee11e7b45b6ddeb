#pragma once

#include "boards/BoardMetrics.h"
#include "boards/BoardMotion.h"
#include "boards/api/Board.h"

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QPainter;

namespace vimsel {

// What every item view's look shares: the board's metrics and motion, its
// width, the height it lays itself out to, and the moment it first showed,
// from which its own entrance animations run.
class ItemLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its board item")
    Q_PROPERTY(double width READ width CONSTANT)
    Q_PROPERTY(double implicitHeight READ implicitHeight NOTIFY changed)
    Q_PROPERTY(double scale READ scale CONSTANT)
    Q_PROPERTY(BoardMotion* motion READ motion CONSTANT)

public:
    ItemLook(BoardMotion& motion, const BoardMetrics& metrics, double width, QObject* parent = nullptr);

    double width() const { return m_width; }
    double scale() const { return m_metrics.scale; }
    const BoardMetrics& metrics() const { return m_metrics; }
    BoardMotion* motion() const { return &m_motion; }
    virtual double implicitHeight() const = 0;

    // The item came on screen: its entrance starts now (once).
    void begin();
    bool begun() const { return bool(m_started); }
    // Seconds since it came on screen (past every end in a still picture).
    double elapsed() const { return m_motion.since(m_started); }

    // Looks that draw themselves (in a LookView) paint here.
    virtual void paint(QPainter& painter) const { (void)painter; }
    // Looks that follow the pointer.
    virtual bool hovers() const { return false; }
    virtual void hover(const QPointF& point) { (void)point; }
    virtual void endHover() {}
    // The same item with new content: looks that keep their view through
    // an update (texts, notes, pages, lists) take it and answer true.
    virtual bool update(const Board::Item& item)
    {
        (void)item;
        return false;
    }

Q_SIGNALS:
    void changed();

protected:
    // How long the entrance moves, for the motion's frames.
    virtual double entranceSeconds() const { return 0; }
    // Runs once, when it came on screen.
    virtual void onBegin() {}

private:
    BoardMotion& m_motion;
    BoardMetrics m_metrics;
    double m_width;
    std::optional<double> m_started;
};

} // namespace vimsel
