#pragma once

#include <QRectF>
#include <QString>

#include <optional>

namespace vimsel {

class Sketch;

// The open sketches. Main thread.
class SketchManager {
public:
    virtual ~SketchManager() = default;
    // Closes the open boards and starts a new sketch on `display`: an open
    // sketch with the same id gives up its place to it; without `keep` the
    // other sketches close too. None when none could be started.
    virtual Sketch* start(const QString& id, const QString& title, bool keep, const QRectF& display) = 0;
    // The open sketch with that id, or none.
    virtual Sketch* sketch(const QString& id) const = 0;
    // Saves the sketch (the newest without an id) into its folder, waiting
    // for it to be built; false when there is no such sketch.
    virtual bool save(const std::optional<QString>& id) = 0;
};

} // namespace vimsel
