#pragma once

#include "library/api/Library.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class BoardManager;
class DrawingExport;

namespace platform {
class Clock;
}

// The boards and sketches Talk drew, kept in the "library" folder: the
// index "index.json" and one "<id>.png" picture per item. A drawing shown
// again within half an hour refreshes its item; beyond 60 unstarred items
// the oldest roll off; a deletion can be undone for 8 seconds. File
// failures leave the list in memory as changed. Main thread.
class SavedDrawings final : public QObject, public Library {
    Q_OBJECT
public:
    static constexpr double mergeSeconds = 1800;
    static constexpr int unstarredLimit = 60;
    static constexpr double undoSeconds = 8;
    static constexpr int pictureSide = 520;
    static constexpr qint64 indexByteLimit = 256 * 1024 * 1024;
    static constexpr qint64 pictureByteLimit = 32 * 1024 * 1024;

    struct Services {
        platform::Clock* clock = nullptr;
        std::function<QDateTime()> now;
        BoardManager* boards = nullptr;
        // A picture of the open board's panel; none when it is not open.
        std::function<QCoro::Task<std::optional<QImage>>(QString boardID)> grabBoardPanel;
        // The board drawn off screen for a display; none when it is no board.
        std::function<std::optional<QImage>(QString json, QRectF display)> boardPreview;
        std::function<QRectF()> displayUnderPointer;
    };

    // `folder` is "<data folder>/library"; `exporter` saves items into Downloads.
    SavedDrawings(QString folder, Services services, std::unique_ptr<DrawingExport> exporter = nullptr,
                  QObject* parent = nullptr);
    ~SavedDrawings() override;

    QString folder() const { return m_folder; }
    const Services& services() const { return m_services; }
    DrawingExport* exporter() const { return m_export.get(); }

    QList<LibraryItem> items() const override { return m_items; }
    void toggleStar(const LibraryItem& item) override;
    void addBoard(const QString& json, const QString& question) override;
    void addSketch(const QString& id, const QString& title, const QString& question, const QString& program,
                   const std::optional<QImage>& picture) override;
    void deleteItem(const QString& id) override;
    void undoDelete() override;
    std::optional<LibraryItem> lastDeleted() const override { return m_lastDeleted; }
    std::optional<QImage> thumbnail(const QString& id) override;
    void exportItem(const LibraryItem& item, bool video) override;

    // Removes the item and its picture file; no undo.
    void remove(const QString& id);
    // Scales the picture to at most 520 points on its longer side, keeps it
    // and writes its file; nothing for an id not in the list.
    void writeThumbnail(const QImage& picture, const QString& id);

    // The number of items of a board JSON text.
    static int boardItemCount(const QString& json);

Q_SIGNALS:
    // The items, the undo offer or a picture changed.
    void changed();

private:
    struct Undo {
        LibraryItem item;
        qsizetype index = 0;
        std::optional<QImage> picture;
    };

    void load();
    void save();
    // The id of the item added or refreshed.
    QString addOrRefresh(const QString& kind, const QString& sourceID, const QString& title, const QString& question,
                         const QString& payload);
    void rollOff();
    QString pictureFile(const QString& id) const;
    QCoro::Task<> takeBoardPicture(QString boardID, QString json, QString itemID, QRectF display, int itemCount);
    QCoro::Task<> endUndoLater(QString id);

    QString m_folder;
    Services m_services;
    std::unique_ptr<DrawingExport> m_export;
    QList<LibraryItem> m_items;
    std::optional<LibraryItem> m_lastDeleted;
    std::optional<Undo> m_undo;
    QHash<QString, QImage> m_thumbnails;
    bool m_keepAside = false;
};

} // namespace vimsel
