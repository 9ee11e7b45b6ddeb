#pragma once

#include "sketches/api/SketchEvent.h"
#include "sketches/api/SketchPose.h"

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace vimsel {

// What the app and the sketch runner say on the runner's pipes: JSON
// objects, each after its length as 4 bytes, little-endian. Whatever the
// runner says is read as untrusted: anything malformed reads as none.
namespace SketchWire {

inline constexpr qsizetype maximumFrame = 8 * 1024 * 1024;
// How a runner ends whose program outgrew the memory budget.
inline constexpr int outOfMemoryExit = 3;

QByteArray frame(const QJsonObject& message);

// Takes bytes as they arrive and hands out whole messages.
class FrameReader {
public:
    void append(const QByteArray& bytes);
    // The next whole message; none while it is incomplete or after a
    // malformed frame (then `failed`).
    std::optional<QJsonObject> next();
    bool failed() const { return m_failed; }

private:
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    bool m_failed = false;
};

QJsonObject encode(const SketchEvent& event);
std::optional<SketchEvent> decodeEvent(const QJsonObject& object);
QJsonObject encode(const SketchPoses& poses);
std::optional<SketchPoses> decodePoses(const QJsonObject& object);

} // namespace SketchWire

} // namespace vimsel
