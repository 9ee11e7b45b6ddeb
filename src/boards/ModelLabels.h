#pragma once

#include "boards/ModelMotion.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QPainter;

namespace vimsel {

class Preferences;

// The state a model's scene and its item view share: the projected labels,
// the build progress, whether the labels show yet, whether the model moves
// on its own, and what motion it has. Sketches draw their labels with the
// same drawing. Main thread only.
class ModelLabels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its model item")
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(int built READ built NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(bool turning READ turning NOTIFY changed)
    Q_PROPERTY(bool hasMotion READ hasMotion NOTIFY changed)

public:
    struct Placed {
        QString text;
        QPointF point;  // view coordinates, top left origin
        bool operator==(const Placed&) const = default;
    };

    static constexpr const char* turningKey = "modelsMoveByThemselves";

    explicit ModelLabels(Preferences* preferences, QObject* parent = nullptr);

    const QList<Placed>& points() const { return m_points; }
    bool visible() const { return m_visible; }
    int built() const { return m_built; }
    int total() const { return m_total; }
    bool turning() const { return m_turning; }
    const std::optional<ModelMotion>& motion() const { return m_motion; }
    bool hasMotion() const { return bool(m_motion); }

    void setPoints(QList<Placed> points);
    void setVisible(bool visible);
    void setBuilt(int built);
    // A new scene arrived: its motion, its part count, the stored turning.
    void start(ModelMotion motion, int total);
    // Sets the running motions' speed from `turning`.
    void setApplyTurning(std::function<void(bool)> apply);

    Q_INVOKABLE void toggleTurning();

    // Pills joined by leader lines to dots on their anchors; `replaced` moves
    // a label's pill to another height.
    static void draw(const QList<Placed>& labels, QPainter& painter, const QMap<int, double>& replaced, double width,
                     double height, double s);
    // A label's pill in a layer `width` wide, at height `y`.
    static QRectF pill(const Placed& label, double y, double width, double s);
    // Where labels go without a scene: alternately left and right of the
    // middle, going down in pairs, in order of part name.
    static QList<Placed> fallbackPlaces(const QMap<QString, QString>& labels, double width, double height);

Q_SIGNALS:
    void changed();
    void pointsChanged();

private:
    void applyTurning();

    Preferences* m_preferences;
    QList<Placed> m_points;
    bool m_visible = false;
    int m_built = 0;
    int m_total = 0;
    bool m_turning = false;
    std::optional<ModelMotion> m_motion;
    std::function<void(bool)> m_apply;
};

} // namespace vimsel
