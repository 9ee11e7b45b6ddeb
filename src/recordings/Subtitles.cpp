#include "recordings/Subtitles.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

QString Subtitles::srtTimestamp(double seconds)
{
    const double bounded = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 1.0e12) : 0.0;
    const qint64 ms = std::llround(bounded * 1000);
    const qint64 hours = ms / 3'600'000;
    const qint64 minutes = ms / 60'000 - hours * 60;
    const qint64 secs = ms / 1000 - (ms / 60'000) * 60;
    return QString::asprintf("%02lld:%02lld:%02lld,%03lld", hours, minutes, secs, ms % 1000);
}

QString Subtitles::srtDocument(const QList<TranscriptSegment>& segments)
{
    QStringList blocks;
    blocks.reserve(segments.size());
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const TranscriptSegment& segment = segments[i];
        blocks.append(QString::number(i + 1) + QLatin1Char('\n') + srtTimestamp(segment.start)
                      + QStringLiteral(" --> ") + srtTimestamp(std::max(segment.end, segment.start + 0.5))
                      + QLatin1Char('\n') + segment.text + QLatin1Char('\n'));
    }
    return blocks.join(QLatin1Char('\n'));
}

} // namespace vimsel
