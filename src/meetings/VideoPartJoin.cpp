#include "meetings/VideoPartJoin.h"

#include "kit/OffMainThread.h"
#include "platform/MediaFiles.h"
#include "store/FileMove.h"

#include <QFile>
#include <QFileInfo>

namespace vimsel {

namespace {

std::optional<CaptureError> joinNow(platform::MediaFiles& media, const QStringList& parts, const QString& destination)
{
    QStringList kept;
    for (const QString& part : parts) {
        if (QFileInfo::exists(part))
            kept.append(part);
    }
    if (kept.isEmpty())
        return CaptureError::failed(QStringLiteral("nothing was recorded"));
    QString error;
    if (kept.size() == 1) {
        if (!FileMove::moveNoReplace(kept.first(), destination, &error))
            return CaptureError::failed(error);
        return std::nullopt;
    }
    if (!media.join(kept, destination, &error))
        return CaptureError::failed(error);
    for (const QString& part : kept)
        QFile::remove(part);
    return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<CaptureError>> VideoPartJoin::join(platform::MediaFiles& media, QStringList parts,
                                                             QString destination)
{
    platform::MediaFiles* files = &media;
    QCoro::Task<std::optional<CaptureError>> joining = offMainThread<std::optional<CaptureError>>(
        files->workers(), [files, parts, destination] { return joinNow(*files, parts, destination); });
    co_return co_await std::move(joining);
}

} // namespace vimsel
