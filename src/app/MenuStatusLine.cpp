#include "app/MenuStatusLine.h"

#include "kit/Graphemes.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

QString menuElapsedText(double seconds)
{
    const qint64 total = std::isfinite(seconds) && seconds > 0
                             ? qint64(std::min(seconds, 1e12))
                             : 0;
    const qint64 hours = total / 3600;
    const qint64 minutes = (total / 60) % 60;
    const qint64 secs = total % 60;
    if (total < 3600)
        return QStringLiteral("%1:%2").arg(total / 60).arg(secs, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

QList<MenuStatusLine::Part> MenuStatusLine::parts(const Inputs& in)
{
    if (in.meetingRecording) {
        QString text = in.meetingPaused ? QStringLiteral("Paused \u00b7 ")
                                        : QStringLiteral("Taking notes \u00b7 ");
        text += menuElapsedText(in.meetingElapsed);
        if (in.appHint)
            text += QStringLiteral(" \u00b7 ") + Graphemes::left(*in.appHint, 32);
        return {Part::recordingDot(), Part::ofText(text)};
    }
    if (in.dictationRecording && in.handsFree)
        return {Part::ofText(QStringLiteral("Listening \u00b7 tap")),
                Part::ofKeys(dictationKeyCaps(in.triggerKey)), Part::ofText(QStringLiteral("to stop"))};
    if (in.dictationRecording)
        return {Part::ofText(QStringLiteral("Listening"))};

    QList<Part> line{Part::ofText(QStringLiteral("Hold")), Part::ofKeys(dictationKeyCaps(in.triggerKey)),
                     Part::ofText(QStringLiteral("to dictate"))};
    if (!in.talkKeyCaps.isEmpty()) {
        line.append(Part::ofText(QStringLiteral("\u00b7")));
        line.append(Part::ofKeys(in.talkKeyCaps));
        line.append(Part::ofText(QStringLiteral("to talk")));
    }
    return line;
}

QString MenuStatusLine::plainText(const QList<Part>& parts)
{
    QStringList pieces;
    for (const Part& part : parts) {
        switch (part.kind) {
        case Part::Kind::text:
            pieces.append(part.text);
            break;
        case Part::Kind::keys:
            pieces.append(part.keys.join(QLatin1Char(' ')));
            break;
        case Part::Kind::recording:
            break;
        }
    }
    return pieces.join(QLatin1Char(' '));
}

} // namespace vimsel
