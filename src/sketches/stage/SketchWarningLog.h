#pragma once

#include "platform/Clock.h"

#include <QString>

namespace vimsel {

// One sketch's warnings in the diagnostics log, by kind and length: at most
// `perSecond` lines a second, so that a program that warns in a loop cannot
// flood the log (and rotate away everything before it). The lines left out
// are counted; the count goes to the log before the next line that is let
// through, and when the sketch is built or closed. Main thread.
class SketchWarningLog {
public:
    static constexpr int perSecond = 3;

    SketchWarningLog(QString id, platform::Clock* clock);

    void warn(const QString& kind, qsizetype characters);
    // Logs the count of the lines left out, if any.
    void flush();

private:
    double now() const;

    QString m_id;
    platform::Clock* m_clock;
    double m_windowStart = -1e9;
    int m_inWindow = 0;
    qint64 m_leftOut = 0;
};

} // namespace vimsel
