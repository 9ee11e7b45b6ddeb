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
class TurntableVideoWriter;

// Pictures and videos of a sketch program, made off screen: the program is
// built again in a hidden sketch that is never shown nor filed, its model
// settled at full size and photographed on its turntable. A video's frames
// are drawn on the GUI thread, one per turn of the event loop, and encoded
// on the writer's own thread. Main thread.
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
    static constexpr double frameLoopSeconds = 120;
    static constexpr int videoWidth = 1280;
    static constexpr int videoHeight = 960;
    static constexpr int framesPerSecond = 30;
    static constexpr double hiddenWidth = 440;
    static constexpr double hiddenHeight = 400;
    static const QColor reviewBackground;
    static const QColor videoBackground;

    explicit SketchOffscreen(Services services, QObject* parent = nullptr);
    ~SketchOffscreen() override;

    // One view per turntable angle (radians), left to right, each `view`
    // points in size; none when the program did not build within 20 s or
    // the views could not be drawn.
    QCoro::Task<std::optional<QImage>> reviewPicture(QString program, QList<double> angles, QSizeF view);
    // An MP4 of the model making one full turn in `seconds` at 30 frames a
    // second, 1280 × 960, at `path`; true only when every frame is in the
    // complete file. A failure keeps what was at `path` and says why in
    // the log.
    QCoro::Task<bool> exportTurntableVideo(QString title, QString program, QString path, double seconds);

private:
    class Camera;

    // The program built in a hidden sketch and settled; none when it did
    // not build in time (the sketch then closed).
    QCoro::Task<std::unique_ptr<StagedSketch>> buildHidden(QString id, QString title, QString program);
    // Draws the turntable's frames into the writer; false when one could
    // not be encoded, or, with `why` set, drawn, or the encoder was still
    // busy 120 s after the first frame.
    QCoro::Task<bool> filmTurntable(Camera& camera, TurntableVideoWriter& writer, int frames, QString& why);
    double now() const;

    Services m_services;
    // Hidden sketches being built or photographed: closed when this goes.
    QList<QPointer<StagedSketch>> m_hidden;
};

} // namespace vimsel
