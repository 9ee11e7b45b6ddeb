#pragma once

#include <QString>

namespace vimsel {

// The error of every video-capture step, with the words the user reads.
struct CaptureError {
    enum class Kind { failed, noDisplay };

    Kind kind = Kind::failed;
    QString text;

    static CaptureError failed(const QString& text) { return {Kind::failed, text}; }
    static CaptureError noDisplay() { return {Kind::noDisplay, {}}; }

    QString description() const
    {
        if (kind == Kind::noDisplay)
            return QStringLiteral("No display to record.");
        return QStringLiteral("Recording failed: ") + text;
    }

    bool operator==(const CaptureError&) const = default;
};

} // namespace vimsel
