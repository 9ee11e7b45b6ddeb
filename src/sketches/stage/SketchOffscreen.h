#pragma once

#include "sketches/stage/StagedSketch.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class QQmlEngine;

namespace vimsel {

class OffscreenQuickWindow;

// Pictures of a sketch program, made off screen: the program is built
// again in a hidden sketch that is never shown nor filed, its model
// settled at full size and photographed on its turntable. Main thread.
class SketchOffscreen : public QObject {
    Q_OBJECT
public:
    struct Services {
        QQmlEngine* engine = nullptr;
        // The hidden sketches' needs; nothing is recorded or played.
        StagedSketch::Services sketch;
        platform::Clock* clock = nullptr;
    };

    static constexpr double buildSeconds = 20;
    static constexpr double hiddenWidth = 440;
    static constexpr double hiddenHeight = 400;
    static const QColor reviewBackground;

    explicit SketchOffscreen(Services services, QObject* parent = nullptr);
    ~SketchOffscreen() override;

    // One view per turntable angle (radians), left to right, each `view`
    // points in size; none when the program did not build within 20 s or
    // the views could not be drawn.
    QCoro::Task<std::optional<QImage>> reviewPicture(QString program, QList<double> angles, QSizeF view);

private:
    class Camera;

    // The program built in a hidden sketch and settled; none when it did
    // not build in time (the sketch then closed).
    QCoro::Task<std::unique_ptr<StagedSketch>> buildHidden(QString id, QString program);
    double now() const;

    Services m_services;
    // Hidden sketches being built or photographed: closed when this goes.
    QList<QPointer<StagedSketch>> m_hidden;
};

} // namespace vimsel
