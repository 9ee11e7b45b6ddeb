#include "library/exports/DrawingExport.h"

#include "kit/Graphemes.h"
#include "library/exports/DownloadsFile.h"
#include "platform/FileLauncher.h"
#include "store/DiagnosticLog.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace vimsel {

DrawingExport::DrawingExport(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {}

QString DrawingExport::fileStem(const QString& title)
{
    QString stem = title;
    stem.replace(u'/', u'-').replace(u':', u'-');
    return Graphemes::left(stem, stemLimit);
}

void DrawingExport::say(const QString& text) const
{
    if (hookFilled(bool(m_services.showBubble), "library: drawing export", "show bubble"))
        m_services.showBubble(text);
}

void DrawingExport::reveal(const QString& path) const
{
    if (hookFilled(bool(m_services.files), "library: drawing export", "files"))
        m_services.files->showInFolder(QFileInfo(path).path(), path);
}

void DrawingExport::exportItem(const LibraryItem& item, const std::optional<QImage>& picture, bool video)
{
    if (video && item.isSketch())
        saveVideo(item);
    else
        savePicture(item, picture);
}

void DrawingExport::savePicture(const LibraryItem& item, std::optional<QImage> picture)
{
    const QString cannot = item.isSketch() ? QStringLiteral("Couldn't save the picture. Export the video instead.")
                                           : QStringLiteral("Couldn't save the picture");
    if (!picture && !item.isSketch()
        && hookFilled(bool(m_services.boardPreview), "library: drawing export", "board preview")) {
        const QRectF display = m_services.displayUnderPointer ? m_services.displayUnderPointer() : QRectF();
        picture = m_services.boardPreview(item.payload, display);
    }
    if (!picture || picture->isNull()) {
        say(cannot);
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture->save(&buffer, "PNG")) {
        say(cannot);
        return;
    }
    const QString folder = m_services.downloadsFolder ? m_services.downloadsFolder() : QString();
    const std::optional<QString> path = folder.isEmpty()
        ? std::nullopt
        : DownloadsFile::write(folder, DownloadsFile::numbered(fileStem(item.title), QStringLiteral("png")), png);
    if (!path) {
        say(QStringLiteral("Couldn't save the picture"));
        return;
    }
    reveal(*path);
}

QCoro::Task<> DrawingExport::saveVideo(LibraryItem item)
{
    // Nothing is claimed nor promised while videos cannot be made.
    if (!hookFilled(bool(m_services.sketchVideo), "library: drawing export", "sketch video")) {
        say(QStringLiteral("Couldn't make the video"));
        co_return;
    }
    say(QStringLiteral("Making the video…"));
    const QString folder = m_services.downloadsFolder ? m_services.downloadsFolder() : QString();
    const std::optional<QString> path = folder.isEmpty()
        ? std::nullopt
        : DownloadsFile::claim(folder, DownloadsFile::numbered(fileStem(item.title), QStringLiteral("mp4")));
    bool written = false;
    if (path) {
        QPointer<DrawingExport> self(this);
        written = co_await m_services.sketchVideo(item.title, item.payload, *path, videoSeconds);
        if (!self)
            co_return;
        written = written && QFileInfo(*path).size() > 0;
    }
    if (!written) {
        if (path)
            QFile::remove(*path);
        say(QStringLiteral("Couldn't make the video"));
        co_return;
    }
    reveal(*path);
    say(QStringLiteral("Video saved to Downloads"));
}

} // namespace vimsel
