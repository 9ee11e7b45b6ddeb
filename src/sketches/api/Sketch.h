#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

class SketchRuntime;

// One 3-D sketch on screen, built from its program. Main thread; freed
// when its panel goes away.
class Sketch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString id() const = 0;
    virtual QString title() const = 0;
    virtual QString question() const = 0;
    virtual void setQuestion(const QString& question) = 0;
    // None once the program can take no more text.
    virtual SketchRuntime* runtime() const = 0;
    // Runs once when the first part of the model is built.
    virtual void setOnFirstPart(std::function<void()> callback) = 0;
    // Still building: `whenBuilt` callbacks wait for the end.
    virtual bool isBuilding() const = 0;
    // Runs `callback` when built (at once when it already is).
    virtual void whenBuilt(std::function<void()> callback) = 0;
    // Its program was ended.
    virtual bool isFinished() const = 0;
    // Its panel was closed.
    virtual bool isClosed() const = 0;
    // Once only: tells the runtime the program is complete.
    virtual void finish() = 0;
    // Runs `program` off screen and draws one view per turntable angle
    // (radians) side by side, each `view` in size; none when it fails.
    virtual QCoro::Task<std::optional<QImage>> renderViews(QString program, QList<double> angles, QSizeF view) = 0;
};

} // namespace vimsel
