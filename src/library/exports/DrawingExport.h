#pragma once

#include "library/api/LibraryItem.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QRectF>

#include <functional>
#include <optional>

namespace vimsel {

namespace platform {
class FileLauncher;
}

// Saves a library item into Downloads: a PNG of its picture (a board drawn
// afresh when it has none), or a six-second turntable video of a sketch.
// The file is shown in the file manager; failures, and a video's progress,
// are told in the companion cursor's bubble. Main thread.
class DrawingExport : public QObject {
    Q_OBJECT
public:
    static constexpr int stemLimit = 60;
    static constexpr double videoSeconds = 6;

    struct Services {
        std::function<QString()> downloadsFolder;
        platform::FileLauncher* files = nullptr;
        // The bubble for 4 seconds.
        std::function<void(QString)> showBubble;
        std::function<std::optional<QImage>(QString json, QRectF display)> boardPreview;
        std::function<QRectF()> displayUnderPointer;
        // Writes an MP4 turntable of a sketch program to the path; false
        // when it failed.
        std::function<QCoro::Task<bool>(QString title, QString program, QString path, double seconds)> sketchVideo;
    };

    explicit DrawingExport(Services services, QObject* parent = nullptr);

    const Services& services() const { return m_services; }

    // `picture` is the item's stored picture, when it has one.
    void exportItem(const LibraryItem& item, const std::optional<QImage>& picture, bool video);

    // The title with "/" and ":" made "-", cut to 60 characters.
    static QString fileStem(const QString& title);

private:
    void savePicture(const LibraryItem& item, std::optional<QImage> picture);
    QCoro::Task<> saveVideo(LibraryItem item);
    void say(const QString& text) const;
    void reveal(const QString& path) const;

    Services m_services;
};

} // namespace vimsel
